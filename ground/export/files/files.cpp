/*
 * Chooses the builder for the destination's format and writes the bytes that it returns to the
 * destination's path. The content is complete in memory before the write begins, so a builder that
 * throws leaves nothing half written.
 */
#include "ground/export/files/files.hpp"

#include "ground/export/files/excel.hpp"
#include "ground/export/files/lotus.hpp"
#include "ground/export/files/plain_text.hpp"
#include "ground/export/files/table_file.hpp"
#include "ground/system/files.hpp"

namespace listing {
namespace {

QByteArray contentOf(const Listing& listing, Format format, QDate today) {
    switch (format) {
    case Format::Excel97:
    case Format::Excel5: return excelFile(listing, format);
    case Format::Lotus2:
    case Format::Lotus1: return lotusFile(listing, format);
    case Format::Tabbed: return delimitedText(listing, '\t');
    case Format::Spaced: return delimitedText(listing, ' ');
    case Format::Columnar: return columnarText(listing);
    case Format::TableFile: return tableFile(listing, today);
    // A format that has no builder here ends in a Failure that gives its code, so a new file
    // format needs its own case above.
    default: throw Failure("el formato " + codeOf(format) + " no es de archivo");
    }
}

} // namespace

QString writeFile(const Listing& listing, const Destination& destination, QDate today) {
    const QString path = pathOf(destination);
    if (path.isEmpty())
        throw Failure("falta el nombre del archivo");
    if (!os::writeWholeFile(path, contentOf(listing, destination.format, today)))
        throw Failure("no se puede escribir el archivo " + path);
    return path;
}

} // namespace listing

/*
 * Keeps one table that ties each Format to its code, extension and caption, and answers lookups by
 * code or by format from it. It also turns a typed destination into a path, preferring the
 * spelling of what is already on disk.
 */
#include "ground/export/format.hpp"

#include "ground/system/files.hpp"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <array>

namespace listing {
namespace {

struct Description {
    Format format;
    const char* code;
    const char* extension;
    const char* caption;
};

constexpr auto formats = std::to_array<Description>({
    {Format::Excel97, "XLS", "xls", "Microsoft Excel worksheet"},
    {Format::Excel5, "XL5", "xls", "Microsoft Excel version 5.0 worksheet "},
    {Format::Lotus2, "WK1", "WK1", "Lotus 1-2-3 revision 2.x spreadsheet "},
    {Format::Lotus1, "WKS", "WKS", "Lotus 1-2-3 spreadsheet"},
    {Format::Tabbed, "TXT", "txt", "Texto delimitado por tabulaciones"},
    {Format::Spaced, "TXB", "txt", "Texto delimitado por espacios"},
    {Format::Columnar, "DAT", "dat", "Texto (DAT) sin delimitadores"},
    {Format::TableFile, "DBF", "dbf", "DBF (dBASE)"},
    {Format::Printer, "PRN", "", "Impresora"},
    {Format::Screen, "SCR", "", "Pantalla"},
    {Format::Workbook, "MSE", "", "Microsoft Excel"},
});

// The result of the search is used without a check, so every Format must have an entry in the
// table.
const Description& describe(Format format) {
    return *std::ranges::find(formats, format, &Description::format);
}

} // namespace

// " dbf " gives TableFile. An unknown code gives nullopt, which keeps it apart from a blank one.
std::optional<Format> formatOf(const QString& code) {
    const QString wanted = code.trimmed().toUpper();
    if (wanted.isEmpty())
        return Format::Excel5;
    const auto found = std::ranges::find_if(formats, [&](const Description& known) { return wanted == known.code; });
    return found == formats.end() ? std::nullopt : std::optional(found->format);
}

QString codeOf(Format format) {
    return describe(format).code;
}

QString captionOf(Format format) {
    return describe(format).caption;
}

QString extensionOf(Format format) {
    return describe(format).extension;
}

QString pathOf(const Destination& destination) {
    // Separators are made uniform first, because QFileInfo splits only at "/" on Unix.
    QString path = destination.name.trimmed().replace('\\', '/');
    if (QFileInfo(path).fileName().isEmpty())
        return {};
    // For Tabbed, "informe" becomes "informe.txt", while "informe.v2" already has a suffix and
    // stays.
    if (QFileInfo(path).suffix().isEmpty())
        path += '.' + extensionOf(destination.format);
    if (const QString existing = os::locate(path); !existing.isEmpty())
        return QDir::cleanPath(existing);
    // The file is new, so only its folder is looked up, and the last part stays as typed. When the
    // folder is not found either, the path is returned unresolved.
    const QFileInfo file(path);
    const QString folder = os::locate(file.path());
    return folder.isEmpty() ? path : QDir::cleanPath(QDir(folder).filePath(file.fileName()));
}

} // namespace listing

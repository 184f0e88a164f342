/*
 * Writes each document to one path, settled with its format at construction, as PDF or rich text.
 * The printer's name plays no part, and an empty result means success.
 */
#include "ground/report/output/output_file.hpp"

#include "ground/report/output/drawing.hpp"
#include "ground/report/output/rich_text.hpp"
#include "ground/system/files.hpp"

namespace report {

OutputFile::OutputFile(const QString& name, Format format)
    : format_(format),
      path_(os::withExtension(name.trimmed().isEmpty() ? "dummy" : name, format == Format::Rtf ? "rtf" : "pdf")) {}

std::optional<QString> OutputFile::print(const Document& document, const QString& /*printerName*/) {
    if (format_ == Format::Pdf)
        return writePdf(document, path_);
    if (!os::writeWholeFile(path_, richText(document)))
        return "no se puede escribir el archivo " + path_;
    return std::nullopt;
}

OutputFile outputFileFor(const QString& name, const QString& format) {
    // Blanks around the format are ignored, so " rtf " gives RTF, while an empty format gives PDF.
    return OutputFile(name, format.trimmed().toUpper() == "RTF" ? OutputFile::Format::Rtf : OutputFile::Format::Pdf);
}

} // namespace report

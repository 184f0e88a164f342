#pragma once

#include "ground/report/printer.hpp"

namespace report {

/// Prints into one file. Each document replaces the last.
class OutputFile final : public Printer {
public:
    enum class Format { Pdf, Rtf };

    /// The name gets the format's extension unless it has it. A blank one is "dummy".
    explicit OutputFile(const QString& name, Format format = Format::Pdf);

    std::optional<QString> print(const Document& document, const QString& printerName = {}) override;
    [[nodiscard]] const QString& path() const { return path_; }

private:
    Format format_;
    QString path_;
};

/// The output document of a name and a format: "RTF" in any case, and PDF for anything else.
OutputFile outputFileFor(const QString& name, const QString& format = {});

} // namespace report

#pragma once
#include <QString>

#include <optional>
#include <stdexcept>

namespace listing {

enum class Format {
    Excel97,   ///< "XLS"
    Excel5,    ///< "XL5"
    Lotus2,    ///< "WK1"
    Lotus1,    ///< "WKS"
    Tabbed,    ///< "TXT"
    Spaced,    ///< "TXB"
    Columnar,  ///< "DAT"
    TableFile, ///< "DBF"
    Printer,   ///< "PRN"
    Screen,    ///< "SCR"
    Workbook,  ///< "MSE": opened in the desktop's spreadsheet application
};

/// The format of a code in either case. A blank code is "XL5".
std::optional<Format> formatOf(const QString& code);
QString codeOf(Format format);
/// As the dialogs name it.
QString captionOf(Format format);
/// Without the dot; empty for what is no file.
QString extensionOf(Format format);

struct Destination {
    Format format;
    QString name; ///< of the file, or of a workbook's sheet
};

/// The file that a typed name means: with the format's extension unless it has one, with either separator, and spelt
/// as on disk as far as it exists there. Empty when the name has no last part.
QString pathOf(const Destination& destination);

/// Why a listing could not be written, in words for the operator.
struct Failure : std::runtime_error {
    explicit Failure(const QString& reason) : std::runtime_error(reason.toStdString()) {}
};

} // namespace listing

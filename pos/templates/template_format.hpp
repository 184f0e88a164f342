#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

/// Print templates: text files that lay a document out as a header, a block repeated for each of its lines and a
/// footer. docs/templates.md describes the format.
namespace pos::templates {

/// The width at which a template's lines, and the lines that it prints, wrap.
inline constexpr qsizetype lineWidth = 140;
inline const QByteArray lineBreak = "\r\n";
/// Ends each page.
inline const QByteArray formFeed = "\f";

/// The lines of a template file as the printer reads them: the file is Windows-1252, a line longer than 140 characters
/// wraps onto the next, and only the first 99 lines so counted are read.
QStringList readLines(const QByteArray& file);

/// The name of a section marker, or the key of an entry, in lower case; empty for any other line.
QString item(QStringView line);
/// The text after the first "=" of an entry, blanks after the "=" kept and trailing ones dropped.
QString value(QStringView line);

/// Whether the line's marker or key begins with the keyword: "[Pie de página]" is the footer.
bool names(QStringView line, QStringView keyword);
bool isSectionMarker(QStringView line);
bool isEntry(QStringView line);
/// Empty and comment lines.
bool isIgnored(QStringView line);
/// "[Cabezal]" anywhere in the line, in any case.
bool isHeaderMarker(QStringView line);
bool isLinesMarker(QStringView line);
bool isOneCopyOnly(QStringView line);

/// The bytes of a printer-command value: "\27 \64" gives 27 and 64, "\27 E" gives 27 and the letter E. A number past
/// 255 is no byte, and sends nothing.
QByteArray printerCommandBytes(QStringView value);

/// A row of KAVDEF, as a template prints it.
struct Field {
    QString expression;
    int width = 0;
    bool mayHide = false;
};

/// Turns the value of a template line into the bytes that it prints.
struct Decoder {
    /// Empty for a code that the field table does not hold.
    std::function<std::optional<Field>(int code)> field;
    /// The text that the field's expression gives now.
    std::function<QString(const Field&)> evaluate;
    /// Fields that may hide print as blanks: on delivery notes, which show no amounts.
    bool hiding = false;

    /// Literals go out in code page 437 and field texts in Windows-1252, as stored templates expect; both are text of
    /// the print job, whose control bytes never reach the printer (PrintJob). In the lines part a text of blanks alone,
    /// or of what prints as blanks, is empty.
    QByteArray encodeValue(QStringView value, bool inLinesPart) const;
};

/// How the field picker writes a field into a template: as wide as the field prints, "[12    ]" for code 12 of width 8.
/// A code too long for its width is kept whole, so that the reference still names its own field.
QString fieldReference(int code, int width);

} // namespace pos::templates

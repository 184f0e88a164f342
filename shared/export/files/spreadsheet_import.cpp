/*
 * Reads a spreadsheet into a grid of Values and builds a Listing from it. readSheet() looks at the
 * first bytes of the file and hands it to the reader for .xlsx, .xls or tab-delimited text; all
 * three give the same Cells, rows from the top with their cells from the left. fromexcel() then
 * takes the first row as headings, finds where the data ends, chooses a type and width for each
 * column, and copies the values over. Rows may differ in length, so a cell that is absent has to
 * be read as blank. The caller's Listing is replaced only once everything has succeeded.
 */
#include "shared/export/files/spreadsheet_import.hpp"

#include "shared/core/code_page.hpp"
#include "shared/core/dates.hpp"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <freexl.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <zip.h>

#include <memory>

namespace listing {
namespace {

// Both workbook readers leave out what lies beyond these limits. The tabbed reader stops at the
// row limit only, and fromexcel() looks for headings no further than the column limit.
constexpr int mostColumns = 256;
constexpr int mostRows = 65536;
constexpr int nameLength = 10;
// A starting width: fromexcel() widens a text column to its longest value.
constexpr int narrowestText = 30;
constexpr int numberWidth = 14;
constexpr int numberDecimals = 4;
constexpr int dateWidth = 8;

// An .xlsx workbook: a zip archive of XML parts.

using Archive = std::unique_ptr<zip_t, decltype(&zip_discard)>;
using Document = std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)>;

// Gives a whole part of the archive or nothing: a part that is absent, does not open or comes up
// short is nullopt, and the callers decide whether they can do without it.
std::optional<QByteArray> partOf(zip_t* archive, const QString& name) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(archive, name.toUtf8().constData(), 0, &stat) != 0)
        return std::nullopt;
    const std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(zip_fopen(archive, name.toUtf8().constData(), 0),
                                                                  zip_fclose);
    if (!file)
        return std::nullopt;
    QByteArray bytes(static_cast<qsizetype>(stat.size), Qt::Uninitialized);
    if (zip_fread(file.get(), bytes.data(), stat.size) != static_cast<zip_int64_t>(stat.size))
        return std::nullopt;
    return bytes;
}

/// Entities are left as they are and nothing is fetched from the network.
Document parsed(const QByteArray& xml) {
    return {xmlReadMemory(xml.constData(), static_cast<int>(xml.size()), nullptr, nullptr, XML_PARSE_NONET),
            xmlFreeDoc};
}

// libxml2 keeps the namespace prefix apart from the name, so <x:row> and <row> both give "row".
QString nameOf(const xmlNode* node) {
    return QString::fromUtf8(reinterpret_cast<const char*>(node->name));
}

QString attribute(const xmlNode* node, const char* name) {
    // xmlGetProp ignores namespaces and returns a copy that has to be freed. An attribute that is
    // absent gives a null QString, whose toInt() is 0.
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    const QString text = value ? QString::fromUtf8(reinterpret_cast<const char*>(value)) : QString();
    xmlFree(value);
    return text;
}

QString textOf(const xmlNode* node) {
    xmlChar* content = xmlNodeGetContent(node);
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(content));
    xmlFree(content);
    return text;
}

// Visits the elements of that name at any depth, in document order. It does not look inside a
// match, so a nested element of the same name is not visited by itself. A null node has no
// children, so a document that failed to parse simply gives no visits.
template <class Visit>
void eachElement(const xmlNode* node, const QString& name, const Visit& visit) {
    for (const xmlNode* child = node ? node->children : nullptr; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        if (nameOf(child) == name)
            visit(child);
        else
            eachElement(child, name, visit);
    }
}

/// The runs of a string, without the blanks that lie between them.
QString runsOf(const xmlNode* item) {
    QString text;
    eachElement(item, "t", [&](const xmlNode* run) { text += textOf(run); });
    return text;
}

/// The concatenated runs of each shared string.
QStringList sharedStrings(zip_t* archive) {
    QStringList strings;
    const std::optional<QByteArray> part = partOf(archive, "xl/sharedStrings.xml");
    if (!part)
        return strings;
    const Document document = parsed(*part);
    // Cells refer to these strings by position, so an item without text still adds an empty
    // string: skipping it would shift all that follow.
    eachElement(xmlDocGetRootElement(document.get()), "si", [&](const xmlNode* item) { strings.append(runsOf(item)); });
    return strings;
}

enum class Kind { Number, Date, DateTime };

// Tells whether a number format shows a date. Built-in formats are known by their id alone, since
// a workbook need not list a code for them; the others are judged by the letters of their code.
Kind kindOfFormat(int id, const QString& code) {
    if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58))
        return id == 22 ? Kind::DateTime : Kind::Date;
    QString plain = code;
    // Quoted text, bracketed parts and escaped characters are taken out first, since their letters
    // are not date fields: [Red]0.00 contains a d but is a plain number.
    plain.remove(QRegularExpression(R"("[^"]*"|\[[^\]]*\]|\\.)"));
    // The letter m is not looked for, as it may mean months or minutes. dd/mm/yyyy hh:mm gives
    // DateTime, and hh:mm alone stays a Number.
    if (!plain.contains(QRegularExpression("[dDyY]")))
        return Kind::Number;
    return plain.contains(QRegularExpression("[hH]")) ? Kind::DateTime : Kind::Date;
}

/// What each cell style makes of a number.
std::vector<Kind> styleKinds(zip_t* archive) {
    std::vector<Kind> kinds;
    const std::optional<QByteArray> part = partOf(archive, "xl/styles.xml");
    if (!part)
        return kinds;
    const Document document = parsed(*part);
    const xmlNode* root = xmlDocGetRootElement(document.get());
    // The codes are gathered before the styles that refer to them by id. A built-in id is not
    // found here and gets an empty code.
    QHash<int, QString> codes;
    eachElement(root, "numFmt", [&](const xmlNode* format) {
        codes.insert(attribute(format, "numFmtId").toInt(), attribute(format, "formatCode"));
    });
    // Only the xf elements under cellXfs count: the styles part has others under cellStyleXfs, and
    // a cell's style number is a position in this list alone.
    eachElement(root, "cellXfs", [&](const xmlNode* styles) {
        eachElement(styles, "xf", [&](const xmlNode* style) {
            const int id = attribute(style, "numFmtId").toInt();
            kinds.push_back(kindOfFormat(id, codes.value(id)));
        });
    });
    return kinds;
}

/// The part of the workbook's first sheet.
QString firstSheet(zip_t* archive) {
    const QString fallback = "xl/worksheets/sheet1.xml";
    const std::optional<QByteArray> book = partOf(archive, "xl/workbook.xml");
    const std::optional<QByteArray> relations = partOf(archive, "xl/_rels/workbook.xml.rels");
    if (!book || !relations)
        return fallback;
    QString id;
    const Document bookDocument = parsed(*book);
    eachElement(xmlDocGetRootElement(bookDocument.get()), "sheet", [&](const xmlNode* sheet) {
        // Later sheets find the id already set, so the first one wins. The attribute is written
        // r:id, and its prefix plays no part in the lookup.
        if (id.isEmpty())
            id = attribute(sheet, "id");
    });
    QString target;
    const Document relationDocument = parsed(*relations);
    eachElement(xmlDocGetRootElement(relationDocument.get()), "Relationship", [&](const xmlNode* relation) {
        if (attribute(relation, "Id") == id)
            target = attribute(relation, "Target");
    });
    if (target.isEmpty())
        return fallback;
    // A target is either absolute within the archive or relative to xl/: "/xl/worksheets/a.xml"
    // loses its slash, and "worksheets/a.xml" becomes "xl/worksheets/a.xml".
    return target.startsWith('/') ? target.sliced(1) : "xl/" + target;
}

/// "AB12" gives column 28 and row 12, both from 1.
std::pair<int, int> placeOf(const QString& reference) {
    int column = 0;
    qsizetype at = 0;
    // The letters are digits in base 26 that run from 1 to 26: A gives 1, and B then gives 1 * 26
    // + 2 = 28. An empty reference ends as row 0 and column 0, which readXlsx() skips.
    for (; at < reference.size() && reference[at].isLetter(); ++at)
        column = column * 26 + (reference[at].toUpper().unicode() - 'A' + 1);
    return {reference.sliced(at).toInt(), column};
}

Value fromSerial(double serial, Kind kind) {
    // Serials count a 29 February 1900 that never was, so starting at 30 December 1899 gives the
    // right day from 61, 1 March 1900, onwards.
    const QDate origin(1899, 12, 30);
    const auto days = static_cast<qint64>(std::floor(serial));
    if (kind == Kind::Date)
        return origin.addDays(days);
    // The fraction is the part of the day that has passed: 45000.5 is 2023-03-15, and 0.5 * 86400
    // = 43200 seconds make it 12:00.
    const auto seconds = static_cast<int>(std::lround((serial - static_cast<double>(days)) * 86400.0));
    return Value(origin.addDays(days), QTime(0, 0).addSecs(seconds));
}

Value numberFrom(const QString& text) {
    return Decimal::parse(text).value_or(Decimal());
}

std::optional<Cells> readXlsx(const QString& path) {
    int error = 0;
    // The archive is only read, so zip_discard closes it without trying to write anything back.
    const Archive archive(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error), zip_discard);
    if (!archive)
        return std::nullopt;
    // Only the sheet is indispensable: without shared strings or styles the lists are empty, and
    // reading goes on.
    const std::optional<QByteArray> sheet = partOf(archive.get(), firstSheet(archive.get()));
    if (!sheet)
        return std::nullopt;
    const QStringList strings = sharedStrings(archive.get());
    const std::vector<Kind> kinds = styleKinds(archive.get());
    const Document document = parsed(*sheet);
    if (!document)
        return std::nullopt;

    Cells cells;
    eachElement(xmlDocGetRootElement(document.get()), "c", [&](const xmlNode* cell) {
        const auto [row, column] = placeOf(attribute(cell, "r"));
        // Cells say where they stand, so one without a usable reference, or beyond the limits, can
        // be left out without moving the others.
        if (row < 1 || row > mostRows || column < 1 || column > mostColumns)
            return;
        QString raw;
        bool inline_ = false;
        eachElement(cell, "v", [&](const xmlNode* value) { raw = textOf(value); });
        // Text may be kept in the cell itself rather than among the shared strings; its runs then
        // take the place of any value.
        eachElement(cell, "is", [&](const xmlNode* text) {
            raw = runsOf(text);
            inline_ = true;
        });
        const QString type = attribute(cell, "t");
        Value value;
        // The type says how to read the raw text: "s" is a position among the shared strings, "b"
        // a logical, "d" a written date. With any other type the raw text is a number, which the
        // cell's style may turn into a date; an empty one leaves the cell null.
        if (type == u"s")
            value = strings.value(raw.toInt());
        else if (type == u"str" || type == u"inlineStr" || inline_)
            value = raw;
        else if (type == u"b")
            value = raw == u"1";
        else if (type == u"d")
            value = dates::parseDateTime(raw).value_or(QDateTime());
        else if (!raw.isEmpty()) {
            // A cell without a style attribute uses style 0. A negative number becomes a huge one
            // in the cast, and so counts as a plain number like any style that is not in the list.
            const auto style = static_cast<std::size_t>(attribute(cell, "s").toInt());
            const Kind kind = style < kinds.size() ? kinds[style] : Kind::Number;
            value = kind == Kind::Number ? numberFrom(raw) : fromSerial(raw.toDouble(), kind);
        }
        // The file leaves empty cells out, so rows and cells are added as needed: B3 in an empty
        // grid makes three rows and gives the third two cells, the first of them null.
        if (cells.size() < static_cast<std::size_t>(row))
            cells.resize(row);
        std::vector<Value>& line = cells[row - 1];
        if (line.size() < static_cast<std::size_t>(column))
            line.resize(column);
        line[column - 1] = value;
    });
    return cells;
}

// An .xls workbook, read by FreeXL.

std::optional<Cells> readXls(const QString& path) {
    const void* handle = nullptr;
    if (freexl_open(QFile::encodeName(path).constData(), &handle) != FREEXL_OK)
        return std::nullopt;
    // From here on the workbook is closed on every return, the failed ones included.
    const std::unique_ptr<const void, void (*)(const void*)> book(
        handle, [](const void* open) { freexl_close(const_cast<void*>(open)); });
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK ||
        freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
        return std::nullopt;
    Cells cells(std::min<unsigned int>(rows, mostRows));
    for (unsigned int row = 0; row < cells.size(); ++row) {
        for (unsigned short column = 0; column < std::min<unsigned short>(columns, mostColumns); ++column) {
            FreeXL_CellValue cell;
            if (freexl_get_cell_value(handle, row, column, &cell) != FREEXL_OK)
                return std::nullopt;
            Value value;
            switch (cell.type) {
            case FREEXL_CELL_INT: value = Value(qint64{cell.value.int_value}); break;
            case FREEXL_CELL_DOUBLE:
                // Fifteen significant digits hide the error of binary fractions:
                // 0.30000000000000004 is read as 0.3.
                value = Decimal::parse(QString::number(cell.value.double_value, 'g', 15)).value_or(Decimal());
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT: value = QString::fromUtf8(cell.value.text_value); break;
            case FREEXL_CELL_DATE:
                value = QDate::fromString(QString::fromLatin1(cell.value.text_value), Qt::ISODate);
                break;
            case FREEXL_CELL_DATETIME:
                value = QDateTime::fromString(QString::fromLatin1(cell.value.text_value), "yyyy-MM-dd HH:mm:ss");
                break;
            // An empty cell stays null but is still added below, so that the cells after it keep
            // their column.
            default: break;
            }
            cells[row].push_back(value);
        }
    }
    return cells;
}

// A tab-delimited text, as a spreadsheet exports it: figures with a decimal point, dates as dd/mm/yyyy.

Value guessed(const QString& text) {
    const QString trimmed = text.trimmed();
    if (const std::optional<Decimal> number = Decimal::parse(trimmed); number && !trimmed.isEmpty())
        return *number;
    // Two slashes and at least 8 characters, as in 1/2/2024, are needed before a date is tried;
    // 1/2/24 stays text. A colon means that a time follows.
    if (trimmed.count('/') == 2 && trimmed.size() >= 8) {
        if (trimmed.contains(':')) {
            if (const std::optional<QDateTime> moment = dates::parseDateTime(trimmed); moment && moment->isValid())
                return *moment;
        } else if (const std::optional<QDate> date = dates::parse(trimmed); date && date->isValid()) {
            return *date;
        }
    }
    return text;
}

std::optional<Cells> readTabbed(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    Cells cells;
    // A file that ends in a line break gives one more, empty line; its single blank cell does not
    // count as data in fromexcel().
    for (QByteArray line : file.readAll().split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        std::vector<Value>& row = cells.emplace_back();
        for (const QByteArray& field : line.split('\t')) {
            QString text = text::fromCodePage1252(field);
            // Takes off the quotes around a field and makes doubled ones single: "5"" pipe"
            // becomes 5" pipe. At least two characters are required, so that a lone quote is not
            // taken for both ends.
            if (text.size() >= 2 && text.startsWith('"') && text.endsWith('"'))
                text = text.sliced(1).chopped(1).replace("\"\"", "\"");
            row.push_back(guessed(text));
        }
        if (cells.size() == mostRows)
            break;
    }
    return cells;
}

// Zero and a false logical are values, not blanks; text made only of spaces is blank.
bool isBlankCell(const Value& value) {
    return value.isNull() || (value.type() == Value::Type::Text && value.text().trimmed().isEmpty());
}

Column columnFor(const QString& name, const Value& first) {
    switch (first.type()) {
    case Value::Type::Number: return {name, Value::Type::Number, numberWidth, numberDecimals};
    case Value::Type::Date:
    case Value::Type::DateTime: return {name, Value::Type::Date, dateWidth};
    case Value::Type::Logical: return {name, Value::Type::Logical, 1};
    default: return {name, Value::Type::Text, narrowestText};
    }
}

} // namespace

std::optional<Cells> readSheet(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The content decides, not the extension. Whatever has neither signature is read as
    // tab-delimited text, so any file that opens gets some reading.
    const QByteArray start = file.read(8);
    file.close();
    if (start.startsWith("PK\x03\x04"))
        return readXlsx(path);
    if (start.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return readXls(path);
    return readTabbed(path);
}

bool fromexcel(Context& context, const QString& path, Listing& cursor) {
    if (!QFileInfo(path).isFile()) {
        context.person.tell("No existe el archivo " + path);
        return false;
    }
    const std::optional<Cells> cells = readSheet(path);
    if (!cells) {
        context.person.tell("No se pudo abrir la planilla " + path);
        return false;
    }
    const std::vector<Value> noRow;
    // Gives a blank for any place outside the grid, whose rows may be short or absent. It returns
    // references, so the fallbacks are objects that outlive the call.
    const auto cellAt = [&](std::size_t row, std::size_t column) -> const Value& {
        const std::vector<Value>& line = row < cells->size() ? (*cells)[row] : noRow;
        static const Value blank;
        return column < line.size() ? line[column] : blank;
    };

    // Each headed column, wherever it stands; its type comes from the first value below the heading.
    std::vector<std::size_t> places;
    QStringList names;
    // Columns without a heading are skipped: with headings in A and C, places holds 0 and 2, and
    // names has an entry for each.
    for (std::size_t column = 0; column < mostColumns; ++column) {
        if (const Value& heading = cellAt(0, column); !isBlankCell(heading)) {
            places.push_back(column);
            names.append(xvalatt(heading.toString()).left(nameLength));
        }
    }
    // Done after the cut to ten characters, which can make two different headings equal.
    names = distinctNames(names, nameLength);

    // The rows end at the first whose cells are all blank: a row of zeros is still a row.
    std::size_t end = 1;
    // Only headed columns are looked at, so notes beside the table do not prolong it. Without any
    // heading, end stays at 1 and no row is imported.
    while (end < cells->size() &&
           std::ranges::any_of(places, [&](std::size_t place) { return !isBlankCell(cellAt(end, place)); }))
        ++end;

    std::vector<Column> columns;
    for (std::size_t at = 0; at < places.size(); ++at) {
        Value first;
        int longest = 0;
        for (std::size_t row = 1; row < end; ++row) {
            const Value& value = cellAt(row, places[at]);
            // The first value that is not blank settles the column's type; later values of another
            // type are converted by xcast() when copied.
            if (first.isNull() && !isBlankCell(value))
                first = value;
            // Measured over all the rows, whatever their type, since every one of them may end up
            // as text: a longest value of 12 leaves the width at 30, and one of 45 raises it to
            // 45.
            longest = std::max(longest, static_cast<int>(value.toString().size()));
        }
        Column column = columnFor(names[static_cast<qsizetype>(at)], first);
        if (column.type == Value::Type::Text)
            column.width = std::max(longest, narrowestText);
        columns.push_back(column);
    }

    Listing imported(columns);
    for (std::size_t row = 1; row < end; ++row) {
        imported.xappend();
        for (std::size_t at = 0; at < places.size(); ++at) {
            const Column& column = columns[at];
            // A blank result is not written, and the field keeps what xappend() gave it.
            if (const Value value = xcast(cellAt(row, places[at]), column.type); !value.isBlank())
                imported.xreplace(column.name, value);
        }
    }
    imported.xgoTop();
    // Every failure returns before this point, with the caller's listing as it was.
    cursor = std::move(imported);
    return true;
}

} // namespace listing

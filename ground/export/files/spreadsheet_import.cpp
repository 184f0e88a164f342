#include "ground/export/files/spreadsheet_import.hpp"

#include "ground/core/code_page.hpp"
#include "ground/core/dates.hpp"
#include "ground/core/text.hpp"
#include "ground/system/apart.hpp"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <freexl.h>
#include <libxml/xmlreader.h>
#include <zip.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace listing {
namespace {

constexpr int mostColumns = 256;
constexpr int mostRows = 65536;
constexpr int nameLength = 10;
constexpr int narrowestText = 30;
constexpr int numberWidth = 14;
constexpr int numberDecimals = 4;
constexpr int dateWidth = 8;

// Bounds far above any shop's file, so that a hostile one is refused before it takes the machine's memory or time.
constexpr qint64 megabyte = 1024 * 1024;
constexpr qint64 largestPart = 32 * megabyte; ///< unzipped, each part of a workbook
constexpr qint64 largestRatio = 100;          ///< of a part's unzipped size to its zipped one, past its first megabyte
constexpr qint64 mostCells = 2'000'000;       ///< the room that the cells take, up to the last one of each row
constexpr qsizetype mostStrings = 1'000'000;
/// Of the texts of all cells together, a shared text counted in each cell that shows it: a cell holds its own copy once
/// it is trimmed or cut, and a few shared texts in many cells would otherwise take any memory.
constexpr qint64 mostLetters = 64'000'000;
constexpr qsizetype mostFields = 1024; ///< of a line of a text file
constexpr qint64 largestText = 32 * megabyte;
constexpr int lettersOfLastColumn = 3; ///< "XFD", the format's last column
const os::Confinement xlsReading{
    .memory = 1024 * megabyte, .time = std::chrono::seconds(20), .largestOutput = 256 * megabyte};

/// Why a file is not read, as what follows its name.
struct Refusal {
    QString reason;
};

const QString damaged = "está dañado: su lectura se interrumpió";

/// With a point between each three digits, as Spanish writes them.
QString counted(qint64 number) {
    QString digits = QString::number(number);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, '.');
    return digits;
}

const QString tooMuchText = "pasa de " + counted(mostLetters) + " letras en el texto de sus celdas";

/// The cells of a sheet as they are read, within the bounds of their room and of their texts.
class SheetCells {
public:
    explicit SheetCells(std::size_t rows = 0) : cells_(rows) {}

    /// Row and column from 1. A text that another cell shows is kept once.
    void put(std::size_t row, std::size_t column, Value value) {
        if (cells_.size() < row)
            cells_.resize(row);
        std::vector<Value>& line = cells_[row - 1];
        if (line.size() < column) {
            spend(static_cast<qint64>(column - line.size()));
            line.resize(column);
        }
        spendLetters(value);
        line[column - 1] = std::move(value);
    }

    std::vector<Value>& newRow() { return cells_.emplace_back(); }
    void append(std::vector<Value>& row, Value value) {
        spend(1);
        spendLetters(value);
        row.push_back(std::move(value));
    }

    Cells take() { return std::move(cells_); }

private:
    void spend(qint64 count) {
        if ((room_ += count) > mostCells)
            throw Refusal{"pasa de " + counted(mostCells) + " celdas"};
    }

    void spendLetters(const Value& value) {
        if (value.type() == Value::Type::Text && (letters_ += value.text().size()) > mostLetters)
            throw Refusal{tooMuchText};
    }

    Cells cells_;
    qint64 room_ = 0;
    qint64 letters_ = 0;
};

// An .xlsx workbook: a zip archive of XML parts.

using Archive = std::unique_ptr<zip_t, decltype(&zip_discard)>;

std::optional<QByteArray> partOf(zip_t* archive, const QString& name) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(archive, name.toUtf8().constData(), 0, &stat) != 0)
        return std::nullopt;
    const auto unzipped = static_cast<qint64>(stat.size);
    if (unzipped > largestPart)
        throw Refusal{"tiene una parte que descomprimida pasa de " + counted(largestPart / megabyte) + " MB"};
    if (unzipped > megabyte && unzipped / std::max<qint64>(static_cast<qint64>(stat.comp_size), 1) > largestRatio)
        throw Refusal{"tiene una parte que se descomprime a más de " + counted(largestRatio) + " veces su tamaño"};
    const std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(zip_fopen(archive, name.toUtf8().constData(), 0),
                                                                  zip_fclose);
    if (!file)
        return std::nullopt;
    QByteArray bytes(static_cast<qsizetype>(stat.size), Qt::Uninitialized);
    if (zip_fread(file.get(), bytes.data(), stat.size) != static_cast<zip_int64_t>(stat.size))
        return std::nullopt;
    return bytes;
}

/// A part read as a stream of its nodes, never as a tree: a tree of a part within its bound took some thirty times its
/// size in memory. Entities are left as they are and nothing is fetched from the network.
class PartStream {
public:
    explicit PartStream(const QByteArray& xml)
        : reader_(xmlReaderForMemory(xml.constData(), static_cast<int>(xml.size()), nullptr, nullptr, XML_PARSE_NONET),
                  xmlFreeTextReader) {}

    /// False at the end of the part, and where it stops being well formed.
    bool next() {
        outcome_ = reader_ ? xmlTextReaderRead(reader_.get()) : -1;
        return outcome_ == 1;
    }
    /// Whether the reader stopped at the end of the part rather than at a fault.
    [[nodiscard]] bool ended() const { return outcome_ == 0; }

    [[nodiscard]] bool opens(const char* name) const { return isNamed(XML_READER_TYPE_ELEMENT, name); }
    /// The end of an element, which an empty one is at once.
    [[nodiscard]] bool closes(const char* name) const {
        return isNamed(XML_READER_TYPE_END_ELEMENT, name) ||
               (opens(name) && xmlTextReaderIsEmptyElement(reader_.get()) == 1);
    }
    [[nodiscard]] bool isText() const {
        switch (xmlTextReaderNodeType(reader_.get())) {
        case XML_READER_TYPE_TEXT:
        case XML_READER_TYPE_CDATA:
        case XML_READER_TYPE_WHITESPACE:
        case XML_READER_TYPE_SIGNIFICANT_WHITESPACE: return true;
        default: return false;
        }
    }
    [[nodiscard]] QString text() const {
        return QString::fromUtf8(reinterpret_cast<const char*>(xmlTextReaderConstValue(reader_.get())));
    }
    /// The attribute of the element at hand of that local name, whatever its namespace.
    [[nodiscard]] QString attribute(const char* name) const {
        QString found;
        for (int more = xmlTextReaderMoveToFirstAttribute(reader_.get()); more == 1;
             more = xmlTextReaderMoveToNextAttribute(reader_.get())) {
            if (std::strcmp(reinterpret_cast<const char*>(xmlTextReaderConstLocalName(reader_.get())), name) == 0) {
                found = QString::fromUtf8(reinterpret_cast<const char*>(xmlTextReaderConstValue(reader_.get())));
                break;
            }
        }
        xmlTextReaderMoveToElement(reader_.get());
        return found;
    }

private:
    [[nodiscard]] bool isNamed(int type, const char* name) const {
        return xmlTextReaderNodeType(reader_.get()) == type &&
               std::strcmp(reinterpret_cast<const char*>(xmlTextReaderConstLocalName(reader_.get())), name) == 0;
    }

    std::unique_ptr<xmlTextReader, decltype(&xmlFreeTextReader)> reader_;
    int outcome_ = 1;
};

/// The concatenated runs of each shared string, without the blanks that lie between them.
QStringList sharedStrings(zip_t* archive) {
    QStringList strings;
    const std::optional<QByteArray> part = partOf(archive, "xl/sharedStrings.xml");
    if (!part)
        return strings;
    PartStream stream(*part);
    QString* item = nullptr;
    bool inRun = false;
    while (stream.next()) {
        if (stream.opens("si")) {
            if (strings.size() == mostStrings)
                throw Refusal{"pasa de " + counted(mostStrings) + " textos"};
            item = &strings.emplace_back();
        }
        if (stream.closes("si"))
            item = nullptr;
        else if (item && stream.closes("t"))
            inRun = false;
        else if (item && stream.opens("t"))
            inRun = true;
        else if (inRun && stream.isText())
            *item += stream.text();
    }
    return strings;
}

enum class Kind { Number, Date, DateTime };

Kind kindOfFormat(int id, const QString& code) {
    if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58))
        return id == 22 ? Kind::DateTime : Kind::Date;
    QString plain = code;
    plain.remove(QRegularExpression(R"("[^"]*"|\[[^\]]*\]|\\.)"));
    if (!plain.contains(QRegularExpression("[dDyY]")))
        return Kind::Number;
    return plain.contains(QRegularExpression("[hH]")) ? Kind::DateTime : Kind::Date;
}

/// What each cell style makes of a number.
std::vector<Kind> styleKinds(zip_t* archive) {
    const std::optional<QByteArray> part = partOf(archive, "xl/styles.xml");
    if (!part)
        return {};
    QHash<int, QString> codes;
    std::vector<int> formats;
    bool inCellStyles = false;
    for (PartStream stream(*part); stream.next();) {
        if (stream.opens("numFmt"))
            codes.insert(stream.attribute("numFmtId").toInt(), stream.attribute("formatCode"));
        else if (stream.closes("cellXfs"))
            inCellStyles = false;
        else if (stream.opens("cellXfs"))
            inCellStyles = true;
        else if (inCellStyles && stream.opens("xf"))
            formats.push_back(stream.attribute("numFmtId").toInt());
    }
    std::vector<Kind> kinds;
    for (const int id : formats)
        kinds.push_back(kindOfFormat(id, codes.value(id)));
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
    for (PartStream stream(*book); id.isEmpty() && stream.next();) {
        if (stream.opens("sheet"))
            id = stream.attribute("id");
    }
    QString target;
    for (PartStream stream(*relations); stream.next();) {
        if (stream.opens("Relationship") && stream.attribute("Id") == id)
            target = stream.attribute("Target");
    }
    if (target.isEmpty())
        return fallback;
    return target.startsWith('/') ? target.sliced(1) : "xl/" + target;
}

/// "AB12" gives column 28 and row 12, both from 1. A reference past the format's last column is refused.
std::pair<int, int> placeOf(const QString& reference) {
    int column = 0;
    qsizetype at = 0;
    for (; at < reference.size() && reference[at].isLetter(); ++at) {
        if (at == lettersOfLastColumn)
            throw Refusal{"nombra la celda «" + reference.left(30) + "», que no existe"};
        column = column * 26 + (reference[at].toUpper().unicode() - 'A' + 1);
    }
    return {reference.sliced(at).toInt(), column};
}

Value fromSerial(double serial, Kind kind) {
    const QDate origin(1899, 12, 30);
    const auto days = static_cast<qint64>(std::floor(serial));
    if (kind == Kind::Date)
        return origin.addDays(days);
    const auto seconds = static_cast<int>(std::lround((serial - static_cast<double>(days)) * 86400.0));
    return Value(origin.addDays(days), QTime(0, 0).addSecs(seconds));
}

Value numberFrom(const QString& text) {
    return Decimal::parse(text).value_or(Decimal());
}

/// A cell of a sheet as it is read: its place, its type and style, and the text of its value or of its inline string.
struct SheetCell {
    QString place, type, style, raw;
    bool inlineString = false;
};

void put(SheetCells& cells, const SheetCell& cell, const QStringList& strings, const std::vector<Kind>& kinds) {
    const auto [row, column] = placeOf(cell.place);
    if (row < 1 || row > mostRows || column < 1 || column > mostColumns)
        return;
    Value value;
    if (cell.type == u"s")
        value = strings.value(cell.raw.toInt());
    else if (cell.type == u"str" || cell.type == u"inlineStr" || cell.inlineString)
        value = cell.raw;
    else if (cell.type == u"b")
        value = cell.raw == u"1";
    else if (cell.type == u"d")
        value = dates::parseDateTime(cell.raw).value_or(QDateTime());
    else if (!cell.raw.isEmpty()) {
        const auto style = static_cast<std::size_t>(cell.style.toInt());
        const Kind kind = style < kinds.size() ? kinds[style] : Kind::Number;
        value = kind == Kind::Number ? numberFrom(cell.raw) : fromSerial(cell.raw.toDouble(), kind);
    }
    cells.put(row, column, value);
}

std::optional<Cells> readXlsx(const QString& path) {
    int error = 0;
    const Archive archive(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error), zip_discard);
    if (!archive)
        return std::nullopt;
    const std::optional<QByteArray> sheet = partOf(archive.get(), firstSheet(archive.get()));
    if (!sheet)
        return std::nullopt;
    const QStringList strings = sharedStrings(archive.get());
    const std::vector<Kind> kinds = styleKinds(archive.get());

    std::optional<SheetCell> cell;
    enum class Reading { Nothing, Value, Run } reading = Reading::Nothing;
    bool inInlineString = false;
    SheetCells cells;
    PartStream stream(*sheet);
    while (stream.next()) {
        if (!cell) {
            if (!stream.opens("c"))
                continue;
            cell = SheetCell{stream.attribute("r"), stream.attribute("t"), stream.attribute("s")};
        }
        if (stream.closes("c")) {
            put(cells, *cell, strings, kinds);
            cell.reset();
            reading = Reading::Nothing;
            inInlineString = false;
        } else if (stream.opens("v")) {
            cell->raw.clear(); // the last value of the cell counts
            reading = stream.closes("v") ? Reading::Nothing : Reading::Value;
        } else if (stream.opens("is")) {
            cell->raw.clear();
            cell->inlineString = true;
            inInlineString = !stream.closes("is");
        } else if (stream.closes("v") || stream.closes("t")) {
            reading = Reading::Nothing;
        } else if (stream.closes("is")) {
            inInlineString = false;
        } else if (inInlineString && stream.opens("t")) {
            reading = stream.closes("t") ? Reading::Nothing : Reading::Run;
        } else if (reading != Reading::Nothing && stream.isText()) {
            cell->raw += stream.text();
        }
    }
    if (!stream.ended())
        return std::nullopt;
    return cells.take();
}

// An .xls workbook, read by FreeXL in a process of its own: a hostile file has been seen to make it free a wild pointer
// and write outside its buffers. The child writes each cell to a pipe, and this side trusts nothing of what comes.

/// A shared text goes once, as SharedText, and then by its number, as SharedAgain. A child that meets more text than
/// the bound sends TooMuchText and stops.
enum class XlsValue : char { Integer, Real, Text, Date, DateTime, SharedText, SharedAgain, TooMuchText, End };

/// The child's side of the pipe: records, written out a megabyte at a time.
class XlsCellWriter {
public:
    explicit XlsCellWriter(int output) : output_(output) {}

    template <class Number>
    void number(Number value) {
        out_.append(reinterpret_cast<const char*>(&value), sizeof(value));
    }

    void record(unsigned int row, unsigned short column, XlsValue kind) {
        number(row);
        number(column);
        out_ += static_cast<char>(kind);
    }

    void text(unsigned int row, unsigned short column, XlsValue kind, const char* characters) {
        const std::string_view bytes = characters ? characters : "";
        record(row, column, kind);
        number(static_cast<quint32>(bytes.size()));
        out_ += bytes;
    }

    /// False when the cell is text past the bound, which ends the stream.
    bool cell(unsigned int row, unsigned short column, const FreeXL_CellValue& cell) {
        if (cell.type == FREEXL_CELL_TEXT || cell.type == FREEXL_CELL_SST_TEXT) {
            const char* characters = cell.value.text_value ? cell.value.text_value : "";
            // Counted as the parent counts them, a letter past the first 65,536 as two.
            for (const char* at = characters; *at != '\0'; ++at)
                letters_ += ((*at & 0xC0) != 0x80 ? 1 : 0) + ((*at & 0xF8) == 0xF0 ? 1 : 0);
            if (letters_ > mostLetters) {
                record(row, column, XlsValue::TooMuchText);
                return false;
            }
        }
        switch (cell.type) {
        case FREEXL_CELL_INT: record(row, column, XlsValue::Integer), number(qint64{cell.value.int_value}); break;
        case FREEXL_CELL_DOUBLE: record(row, column, XlsValue::Real), number(cell.value.double_value); break;
        case FREEXL_CELL_TEXT: text(row, column, XlsValue::Text, cell.value.text_value); break;
        case FREEXL_CELL_SST_TEXT:
            // The library hands every cell of one shared text the same characters.
            if (const auto known = shared_.find(cell.value.text_value); known != shared_.end()) {
                record(row, column, XlsValue::SharedAgain), number(known->second);
            } else {
                shared_.emplace(cell.value.text_value, static_cast<quint32>(shared_.size()));
                text(row, column, XlsValue::SharedText, cell.value.text_value);
            }
            break;
        case FREEXL_CELL_DATE: text(row, column, XlsValue::Date, cell.value.text_value); break;
        case FREEXL_CELL_DATETIME: text(row, column, XlsValue::DateTime, cell.value.text_value); break;
        default: break;
        }
        return true;
    }

    void end() {
        number(0U);
        number(static_cast<unsigned short>(0));
        out_ += static_cast<char>(XlsValue::End);
    }

    /// What is written so far, once a megabyte has gathered, or `always`. False when the pipe takes it no more.
    bool flush(bool always = false) {
        if (!always && out_.size() <= static_cast<std::size_t>(megabyte))
            return true;
        for (std::size_t sent = 0; sent < out_.size();) {
            const ssize_t count = write(output_, out_.data() + sent, out_.size() - sent);
            if (count <= 0)
                return false;
            sent += static_cast<std::size_t>(count);
        }
        out_.clear();
        return true;
    }

private:
    int output_;
    std::string out_;
    std::unordered_map<const char*, quint32> shared_;
    qint64 letters_ = 0;
};

/// The child's side: the cells in the order that they are read, as a stream of records.
bool writeXlsCells(const QString& path, int output) {
    const void* handle = nullptr;
    if (freexl_open(QFile::encodeName(path).constData(), &handle) != FREEXL_OK)
        return false;
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK ||
        freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
        return false;
    rows = std::min<unsigned int>(rows, mostRows);
    columns = std::min<unsigned short>(columns, mostColumns);
    XlsCellWriter out(output);
    out.number(rows);
    for (unsigned int row = 0; row < rows; ++row) {
        for (unsigned short column = 0; column < columns; ++column) {
            FreeXL_CellValue cell;
            if (freexl_get_cell_value(handle, row, column, &cell) != FREEXL_OK)
                return false;
            if (!out.cell(row, column, cell))
                return out.flush(true);
            if (!out.flush())
                return false;
        }
    }
    out.end();
    return out.flush(true);
}

/// Reads the records back, each of them checked.
class XlsRecords {
public:
    explicit XlsRecords(const QByteArray& bytes) : bytes_(bytes) {}

    template <class Number>
    std::optional<Number> number() {
        Number value{};
        if (bytes_.size() - at_ < static_cast<qsizetype>(sizeof(value)))
            return std::nullopt;
        std::memcpy(&value, bytes_.constData() + at_, sizeof(value));
        at_ += sizeof(value);
        return value;
    }

    std::optional<QByteArray> text() {
        const std::optional<quint32> length = number<quint32>();
        if (!length || bytes_.size() - at_ < static_cast<qsizetype>(*length))
            return std::nullopt;
        const QByteArray text = bytes_.mid(at_, *length);
        at_ += *length;
        return text;
    }

    bool atEnd() const { return at_ == bytes_.size(); }

private:
    const QByteArray& bytes_;
    qsizetype at_ = 0;
};

Value xlsValue(XlsValue kind, XlsRecords& records) {
    switch (kind) {
    case XlsValue::Integer: return records.number<qint64>().value_or(0);
    case XlsValue::Real:
        return Decimal::parse(QString::number(records.number<double>().value_or(0), 'g', 15)).value_or(Decimal());
    case XlsValue::Text: return QString::fromUtf8(records.text().value_or(QByteArray()));
    case XlsValue::Date: return QDate::fromString(QString::fromLatin1(records.text().value_or("")), Qt::ISODate);
    case XlsValue::DateTime:
        return QDateTime::fromString(QString::fromLatin1(records.text().value_or("")), "yyyy-MM-dd HH:mm:ss");
    case XlsValue::SharedText:
    case XlsValue::SharedAgain:
    case XlsValue::TooMuchText:
    case XlsValue::End: break;
    }
    return {};
}

std::optional<Cells> readXls(const QString& path) {
    const os::Apart apart = os::runApart([&](int output) { return writeXlsCells(path, output); }, xlsReading);
    switch (apart.end) {
    case os::Apart::End::Finished: break;
    case os::Apart::End::Refused: return std::nullopt;
    case os::Apart::End::OutOfTime:
        throw Refusal{"no se terminó de leer en " + counted(xlsReading.time.count()) + " segundos"};
    case os::Apart::End::TooLong:
    case os::Apart::End::Broke: throw Refusal{damaged};
    }

    XlsRecords records(apart.output);
    const std::optional<unsigned int> rows = records.number<unsigned int>();
    if (!rows || *rows > mostRows)
        throw Refusal{damaged};
    SheetCells cells(*rows);
    std::vector<Value> shared;
    for (;;) {
        const std::optional<unsigned int> row = records.number<unsigned int>();
        const std::optional<unsigned short> column = records.number<unsigned short>();
        const std::optional<char> kind = records.number<char>();
        const bool ended = kind == static_cast<char>(XlsValue::End) && records.atEnd();
        if (ended)
            break;
        if (kind == static_cast<char>(XlsValue::TooMuchText) && records.atEnd())
            throw Refusal{tooMuchText};
        if (!row || !column || !kind || *row >= *rows || *column >= mostColumns ||
            static_cast<unsigned char>(*kind) >= static_cast<unsigned char>(XlsValue::TooMuchText))
            throw Refusal{damaged};
        const auto type = static_cast<XlsValue>(*kind);
        if (type == XlsValue::SharedText) {
            shared.emplace_back(QString::fromUtf8(records.text().value_or(QByteArray())));
            cells.put(*row + 1, *column + 1, shared.back());
        } else if (type == XlsValue::SharedAgain) {
            const std::optional<quint32> which = records.number<quint32>();
            if (!which || *which >= shared.size())
                throw Refusal{damaged};
            cells.put(*row + 1, *column + 1, shared[*which]);
        } else {
            cells.put(*row + 1, *column + 1, xlsValue(type, records));
        }
    }
    return cells.take();
}

// A tab-delimited text, as a spreadsheet exports it: figures with a decimal point, dates as dd/mm/yyyy.

Value guessed(const QString& text) {
    const QString trimmed = text.trimmed();
    if (const std::optional<Decimal> number = Decimal::parse(trimmed); number && !trimmed.isEmpty())
        return *number;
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
    if (file.size() > largestText)
        throw Refusal{"pasa de " + counted(largestText / megabyte) + " MB"};
    SheetCells cells;
    int number = 0;
    for (QByteArray line : file.readAll().split('\n')) {
        ++number;
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.count('\t') >= mostFields)
            throw Refusal{"tiene en su línea " + counted(number) + " más de " + counted(mostFields) + " columnas"};
        std::vector<Value>& row = cells.newRow();
        for (const QByteArray& field : line.split('\t')) {
            QString text = text::fromCodePage1252(field);
            if (text.size() >= 2 && text.startsWith('"') && text.endsWith('"'))
                text = text.sliced(1).chopped(1).replace("\"\"", "\"");
            cells.append(row, guessed(text));
        }
        if (number == mostRows)
            break;
    }
    return cells.take();
}

/// Without a copy of the text, which may be a shared one of millions of letters.
bool isBlankCell(const Value& value) {
    if (value.isNull())
        return true;
    if (value.type() != Value::Type::Text)
        return false;
    const QString& text = value.text();
    return std::all_of(text.cbegin(), text.cend(), [](QChar letter) { return letter.isSpace(); });
}

/// The value that a listing's column keeps of a cell, made once for each long text that several cells share: cut or
/// trimmed, each would be a copy of its own.
class ImportedValues {
public:
    Value of(const Value& cell, const Column& column) {
        constexpr qsizetype longText = 256;
        if (cell.type() != Value::Type::Text || column.type != Value::Type::Text)
            return convertedTo(cell, column.type);
        const QString text = cell.text();
        if (text.size() < longText)
            return text;
        const auto [place, isNew] = made_.try_emplace(text.constData());
        if (isNew)
            place->second = Value(text::withoutTrailingBlanks(text::cut(text, column.width)));
        return place->second;
    }

private:
    std::unordered_map<const QChar*, Value> made_;
};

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

Sheet readSheet(const QString& path) {
    const QString unreadable = "No se pudo abrir la planilla " + path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, unreadable};
    const QByteArray start = file.read(8);
    file.close();
    try {
        std::optional<Cells> cells;
        if (start.startsWith("PK\x03\x04"))
            cells = readXlsx(path);
        else if (start.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
            cells = readXls(path);
        else
            cells = readTabbed(path);
        const QString failure = cells ? QString() : unreadable;
        return {std::move(cells), failure};
    } catch (const Refusal& refusal) {
        return {std::nullopt, "El archivo " + path + ' ' + refusal.reason};
    }
}

bool importSheet(Context& context, const QString& path, Listing& cursor) {
    if (!QFileInfo(path).isFile()) {
        context.person.tell("No existe el archivo " + path);
        return false;
    }
    const Sheet sheet = readSheet(path);
    if (!sheet.cells) {
        context.person.tell(sheet.failure);
        return false;
    }
    const std::optional<Cells>& cells = sheet.cells;
    const std::vector<Value> noRow;
    const auto cellAt = [&](std::size_t row, std::size_t column) -> const Value& {
        const std::vector<Value>& line = row < cells->size() ? (*cells)[row] : noRow;
        static const Value blank;
        return column < line.size() ? line[column] : blank;
    };

    // Each headed column, wherever it stands; its type comes from the first value below the heading.
    std::vector<std::size_t> places;
    QStringList names;
    for (std::size_t column = 0; column < mostColumns; ++column) {
        if (const Value& heading = cellAt(0, column); !isBlankCell(heading)) {
            places.push_back(column);
            names.append(columnNameOf(heading.toString()).left(nameLength));
        }
    }
    names = distinctNames(names, nameLength);

    // The rows end at the first whose cells are all blank: a row of zeros is still a row.
    std::size_t end = 1;
    while (end < cells->size() &&
           std::ranges::any_of(places, [&](std::size_t place) { return !isBlankCell(cellAt(end, place)); }))
        ++end;

    std::vector<Column> columns;
    for (std::size_t at = 0; at < places.size(); ++at) {
        Value first;
        int longest = 0;
        for (std::size_t row = 1; row < end; ++row) {
            const Value& value = cellAt(row, places[at]);
            if (first.isNull() && !isBlankCell(value))
                first = value;
            longest = std::max(longest, static_cast<int>(value.toString().size()));
        }
        Column column = columnFor(names[static_cast<qsizetype>(at)], first);
        if (column.type == Value::Type::Text)
            column.width = std::max(longest, narrowestText);
        columns.push_back(column);
    }

    Listing imported(columns);
    std::vector<ImportedValues> values(columns.size());
    for (std::size_t row = 1; row < end; ++row) {
        imported.appendRow();
        for (std::size_t at = 0; at < places.size(); ++at) {
            const Column& column = columns[at];
            if (const Value value = values[at].of(cellAt(row, places[at]), column); !value.isBlank())
                imported.setCurrentValue(column.name, value);
        }
    }
    imported.goToFirst();
    cursor = std::move(imported);
    return true;
}

} // namespace listing

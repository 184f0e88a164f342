/*
 * Turns a listing into the bytes of a DBF table and reads such a table back, both through
 * shapelib. Writing declares the fields, writes each row as one raw record to a temporary file,
 * and loads that file once it is closed. Reading derives columns from the field descriptions, cuts
 * each record by their widths, and keeps the rows that meet a condition. Writing reports trouble
 * by throwing Failure, reading by returning nothing.
 */
#include "ground/export/files/table_file.hpp"

#include "ground/core/code_page.hpp"
#include "ground/export/files/cells.hpp"
#include "ground/export/files/plain_text.hpp"
#include "ground/export/format.hpp"
#include "ground/expression/expression.hpp"
#include "ground/system/files.hpp"

#include <QFile>
#include <QScopeGuard>

#include <shapefil.h>

#include <algorithm>
#include <array>
#include <limits>
#include <memory>

namespace listing {
namespace {

constexpr int longestName = 10;
constexpr int widestField = 254;
constexpr int mostColumns = 255;
constexpr auto windows1252 = "LDID/3";
constexpr auto unwritable = "no se puede armar la tabla en la carpeta temporal";

using Table = std::unique_ptr<DBFInfo, decltype(&DBFClose)>;

/// Returns the widths that the fields were given.
std::vector<int> declareFields(DBFHandle table, const Listing& listing) {
    QStringList names;
    for (const Column& column : listing.columns())
        names << columnNameOf(column.name);
    names = distinctNames(names, longestName);

    std::vector<int> widths = fieldWidths(listing);
    for (int index = 0; index < names.size(); ++index) {
        const Column& column = listing.columns()[index];
        // The values of Type double as the field letters stored in the table, so changing them
        // changes the files. A date-time goes out under the letter of text, and so is read back as
        // text.
        const auto letter = static_cast<char>(column.type == Type::DateTime ? Type::Text : column.type);
        const int decimals = column.type == Type::Number ? column.decimals.value_or(0) : 0;
        // The narrowed width goes back to the caller, which must format the cells exactly as
        // declared: a width of 300 becomes 254 in both places.
        widths[index] = std::min(widths[index], widestField);
        if (DBFAddNativeFieldType(table, qPrintable(names[index]), letter, widths[index], decimals) < 0)
            throw Failure("la tabla no admite la columna " + column.name);
    }
    return widths;
}

/// Returns the size that the file must have.
qint64 writeTable(const QString& path, const Listing& listing, QDate today) {
    const Table table(DBFCreateEx(QFile::encodeName(path), windows1252), DBFClose);
    if (!table)
        throw Failure(unwritable);
    // The library counts years from 1900, so 2024 is passed as 124.
    DBFSetLastModifiedDate(table.get(), today.year() - 1900, today.month(), today.day());
    const std::vector<int> widths = declareFields(table.get(), listing);
    for (int record = 0; const Row* row : listing.rows()) {
        // The library copies a whole record from these bytes, so the mark and the fields must fill
        // it exactly: widths of 30 and 8 make 1 + 30 + 8 = 39 bytes.
        QByteArray bytes = " "; // not deleted
        for (std::size_t index = 0; index < widths.size(); ++index)
            bytes += fixedField((*row)[index], listing.columns()[index], widths[index]);
        if (!DBFWriteTuple(table.get(), record++, bytes.data()))
            throw Failure(unwritable);
    }
    // Computed while the table is still open; leaving the function closes it. The product is taken
    // in 64 bits, as 1,000,000 records of 4,000 bytes already exceed an int.
    return table->nHeaderLength + qint64{table->nRecordLength} * listing.count();
}

Column columnOf(DBFHandle table, int field) {
    std::array<char, XBASE_FLDNAME_LEN_READ + 1> name{};
    int width = 0;
    int decimals = 0;
    DBFGetFieldInfo(table, field, name.data(), &width, &decimals);
    switch (DBFGetNativeFieldType(table, field)) {
    case 'N':
    case 'F': return {name.data(), Type::Number, width, decimals};
    case 'D': return {name.data(), Type::Date, width};
    case 'L': return {name.data(), Type::Logical, width};
    default: return {name.data(), Type::Text, width};
    }
}

// A number that cannot be parsed becomes 0, a blank date an invalid QDate, and a logical other
// than T or Y, in either case, false.
Value valueOf(const QString& field, Type type) {
    switch (type) {
    case Type::Number: return Decimal::parse(field).value_or(0);
    case Type::Date: return QDate::fromString(field, u"yyyyMMdd");
    case Type::Logical: return field.toUpper() == "T" || field.toUpper() == "Y";
    default: return field;
    }
}

// Fields follow the one-byte deletion mark with nothing between them: with widths 30 and 8 they
// start at bytes 1 and 31. The widths must fit in the record, which readTableFile checks
// beforehand.
Row rowOf(const char* record, const std::vector<Column>& columns, bool fromDos) {
    Row row;
    const char* next = record + 1;
    for (const Column& column : columns) {
        const QByteArrayView field(std::exchange(next, next + column.width), column.width);
        row.push_back(valueOf(fromDos ? text::fromCodePage850(field) : text::fromCodePage1252(field), column.type));
    }
    return row;
}

// A blank condition accepts every row. A name that matches no column gives the expression no
// value.
std::optional<Value> evaluate(const TableFileRows& wanted, const std::vector<Column>& columns, const Row& row) {
    if (wanted.condition.trimmed().isEmpty())
        return true;
    const auto cell = [&](const QString& name, expression::Arguments) -> std::optional<Value> {
        const auto found = std::ranges::find(columns, name.toUpper(), &Column::name);
        return found == columns.end() ? std::nullopt : std::optional(row[found - columns.begin()]);
    };
    return expression::evaluate(wanted.condition, {wanted.today, cell});
}

} // namespace

QByteArray tableFile(const Listing& listing, QDate today) {
    requireRoom(listing, std::numeric_limits<int>::max(), mostColumns);
    const QString path = os::getTempFile("dbf");
    if (path.isEmpty())
        throw Failure(unwritable);
    // Also removes the file when writeTable throws.
    const auto tidy = qScopeGuard([&] { QFile::remove(path); });
    const qint64 size = writeTable(path, listing, today);
    // The library does not tell of a write that fails while it closes the file.
    QByteArray content = os::readWholeFile(path);
    // Only a shorter file is refused, since an end mark may follow the last record.
    if (content.size() < size)
        throw Failure(unwritable);
    return content;
}

// One record that cannot be read, or for which the condition gives no logical value, discards the
// whole result; if no row passes, the listing is merely empty.
std::optional<Listing> readTableFile(const QString& path, const TableFileRows& wanted) {
    const Table table(DBFOpen(QFile::encodeName(pathOf({Format::TableFile, path})), "rb"), DBFClose);
    if (!table)
        return std::nullopt;
    Listing listing;
    int recordLength = 1;
    for (int field = 0; field < DBFGetFieldCount(table.get()); ++field) {
        listing.addColumn(columnOf(table.get(), field));
        recordLength += listing.columns().back().width;
    }
    // Keeps rowOf inside the record: fields of 200 and 100 need 301 bytes, so a header that
    // declares 250 is refused.
    if (recordLength > table->nRecordLength)
        return std::nullopt;

    const QByteArray codePage = DBFGetCodePage(table.get());
    // Any other code page, or none, is read as Windows-1252.
    const bool fromDos = codePage == "LDID/1" || codePage == "LDID/2";
    const int records = wanted.structureOnly ? 0 : DBFGetRecordCount(table.get());
    for (int index = 0; index < records; ++index) {
        const char* record = DBFReadTuple(table.get(), index);
        if (!record)
            return std::nullopt;
        // Skipped before the condition is evaluated, so a deleted record cannot make the reading
        // fail through it.
        if (*record == '*') // deleted
            continue;
        const Row row = rowOf(record, listing.columns(), fromDos);
        const std::optional<Value> passes = evaluate(wanted, listing.columns(), row);
        if (!passes || passes->type() != Type::Logical)
            return std::nullopt;
        if (passes->logical())
            listing.appendRow(row);
    }
    listing.goToFirst();
    return listing;
}

} // namespace listing

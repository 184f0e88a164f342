/*
 * Turns each value into bytes in one place, then joins them with a separator or pads them to fixed
 * widths. Widths are measured on the same bytes that are later padded, so a change to how a value
 * is written reaches both.
 */
#include "ground/export/files/plain_text.hpp"

#include "ground/core/code_page.hpp"
#include "ground/export/files/cells.hpp"

#include <algorithm>

namespace listing {
namespace {

constexpr auto lineEnd = "\r\n";
constexpr QStringView dateForm = u"yyyyMMdd";
constexpr QStringView timeForm = u"HHmmss";

QByteArray plain(const Value& value, const Column& column) {
    switch (column.type) {
    case Type::Number: return value.number().format(column.decimals.value_or(0)).toLatin1();
    case Type::Logical: return value.logical() ? "T" : "F";
    case Type::Date: return value.date().toString(dateForm).toLatin1();
    case Type::DateTime:
        return value.isBlank() ? QByteArray()
                               : (value.date().toString(dateForm) + value.time().toString(timeForm)).toLatin1();
    default: return text::toCodePage1252(onOneLine(value.text()));
    }
}

// A declared width below 1 counts as 1. Logicals and dates ignore the declared width, and a date
// with its time takes 8 + 6 = 14.
qsizetype leastWidth(const Column& column) {
    switch (column.type) {
    case Type::Logical: return 1;
    case Type::Date: return dateForm.size();
    case Type::DateTime: return dateForm.size() + timeForm.size();
    default: return std::max(column.width, 1);
    }
}

} // namespace

QByteArray delimitedText(const Listing& listing, char separator) {
    QByteArray file;
    for (const Row* row : listing.rows()) {
        QByteArrayList fields;
        for (const Column& column : listing.columns()) {
            // The number of fields gathered so far is also the index of the column at hand.
            QByteArray field = plain((*row)[fields.size()], column);
            fields << (column.type == Type::Text ? '"' + field.replace('"', "\"\"") + '"' : field);
        }
        file += fields.join(separator) + lineEnd;
    }
    return file;
}

QByteArray columnarText(const Listing& listing) {
    const std::vector<int> widths = fieldWidths(listing);
    QByteArray file;
    for (const Row* row : listing.rows()) {
        for (std::size_t index = 0; index < widths.size(); ++index)
            file += fixedField((*row)[index], listing.columns()[index], widths[index]);
        file += lineEnd;
    }
    return file;
}

std::vector<int> fieldWidths(const Listing& listing) {
    const std::vector<const Row*> rows = listing.rows();
    std::vector<int> widths;
    for (const Column& column : listing.columns()) {
        qsizetype width = leastWidth(column);
        if (column.type == Type::Number) {
            // Numbers widen their column: 1234.50 in a declared width of 5 makes it 7. Texts
            // don't, and are cut to it.
            for (const Row* row : rows)
                width = std::max(width, plain((*row)[widths.size()], column).size());
        }
        widths.push_back(static_cast<int>(width));
    }
    return widths;
}

QByteArray fixedField(const Value& value, const Column& column, int width) {
    const QByteArray field = plain(value, column);
    // A number longer than the width is not cut, since lost digits would change it, so the width
    // should come from fieldWidths to keep the columns aligned.
    return column.type == Type::Number ? field.rightJustified(width) : field.leftJustified(width, ' ', true);
}

} // namespace listing

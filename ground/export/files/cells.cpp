/*
 * Turns a listing's values into what a spreadsheet cell can hold, and works out the widths,
 * one-line texts and size limits that the file formats share. Dates become day counts and numbers
 * become doubles, except where the result would not be exact, when they go as text. No state is
 * kept between calls.
 */
#include "ground/export/files/cells.hpp"

#include "ground/core/dates.hpp"
#include "ground/export/format.hpp"

#include <algorithm>

namespace listing {
namespace {

constexpr int exactDigits = 15;
constexpr int widestColumn = 80;

SheetCell dayCount(const Value& value) {
    constexpr double millisecondsPerDay = 86'400'000;
    // Spreadsheets take 1900 for a leap year, so their count is right only from its March on.
    if (value.date() < QDate(1900, 3, 1))
        return dates::formatLong(value.date());
    // Day 0 is 30 December 1899, so 1 March 1900 is 61, and noon of that day is 61.5.
    const auto days = static_cast<double>(QDate(1899, 12, 30).daysTo(value.date()));
    return days + value.time().msecsSinceStartOfDay() / millisecondsPerDay;
}

qsizetype shownWidth(const Value& value, const Column& column) {
    switch (column.type) {
    case Type::Text: return value.text().size() * 13 / 10; // a width counts digits, and capitals are wider
    case Type::Number: return value.number().format(column.decimals.value_or(0), tillNumbers).size();
    case Type::Logical: return QStringView(u"VERDADERO").size();
    default: return column.sheetFormat().size();
    }
}

} // namespace

SheetCell sheetCell(const Value& value) {
    // Logical values and numbers return before the blank test, so a false or a zero still fills
    // its cell.
    if (value.type() == Type::Logical)
        return value.logical();
    if (value.type() == Type::Number) {
        const QString digits = value.number().toString();
        return value.number().fitsDigits(exactDigits) ? SheetCell(digits.toDouble()) : SheetCell(digits);
    }
    if (value.isBlank())
        return {};
    return value.type() == Type::Text ? SheetCell(value.text()) : dayCount(value);
}

std::vector<int> sheetWidths(const Listing& listing) {
    constexpr int margin = 3;
    const std::vector<const Row*> rows = listing.rows();
    std::vector<int> widths;
    for (const Column& column : listing.columns()) {
        qsizetype widest = column.name.size() + margin; // bold, and beside the filter's button
        // The size of widths is the index of the column being measured, so the push must stay
        // after this loop.
        for (const Row* row : rows)
            widest = std::max(widest, shownWidth((*row)[widths.size()], column));
        // The cap comes before the last margin: a widest text of 200 gives 80 + 3 = 83.
        widths.push_back(std::min(static_cast<int>(widest), widestColumn) + margin);
    }
    return widths;
}

QString onOneLine(QString text) {
    const auto isControl = [](QChar character) { return character < u' '; };
    // Searching through a const reference does not detach the shared text, so one without control
    // characters is returned uncopied.
    if (std::ranges::any_of(std::as_const(text), isControl))
        std::ranges::replace_if(text, isControl, QChar(u' '));
    return text;
}

void requireRoom(const Listing& listing, int mostRows, int mostColumns) {
    if (listing.count() > mostRows)
        throw Failure(QString("el formato admite hasta %1 filas, y hay %2").arg(mostRows).arg(listing.count()));
    if (std::ssize(listing.columns()) > mostColumns)
        throw Failure(QString("el formato admite hasta %1 columnas").arg(mostColumns));
}

} // namespace listing

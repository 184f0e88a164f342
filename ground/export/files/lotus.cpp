/*
 * Builds the worksheet as a flat run of records in one buffer: the start, the range in use, the
 * column widths, the cells row by row and the end. Rows and columns count from 0, and the headings
 * take row 0, so the listing's rows begin at 1.
 */
#include "ground/export/files/lotus.hpp"

#include "ground/core/code_page.hpp"
#include "ground/export/files/bytes.hpp"
#include "ground/export/files/cells.hpp"

#include <algorithm>

namespace listing {
namespace {

enum Record { Begin = 0x00, End = 0x01, Range = 0x06, ColumnWidth = 0x08, NumberCell = 0x0e, TextCell = 0x0f };

/// The byte that says how a cell is shown. The first two carry the decimals in their low half.
enum Display { Fixed = 0x00, Grouped = 0x40, DayMonthYear = 0x72, Usual = 0x7f };

constexpr int longestText = 239;
// Row numbers are written in 16 bits. With the headings in row 0, this many rows end at row
// 65,535, the last number that fits.
constexpr int mostRows = 65'535;
constexpr int mostColumns = 256;

int displayOf(const Column& column) {
    constexpr int mostDecimals = 15;
    switch (column.type) {
    // Two decimals give 0x42. Twenty are held to 15 and give 0x4f, since 16 would carry into the
    // high half and change the kind of display.
    case Type::Number: return column.decimals ? Grouped + std::min(*column.decimals, mostDecimals) : Fixed;
    case Type::Date:
    case Type::DateTime: return DayMonthYear;
    default: return Usual;
    }
}

// A cell that holds no text, number or logical adds no record, which leaves its place empty in the
// sheet.
void writeCell(Bytes& out, int row, int column, int display, const SheetCell& cell) {
    constexpr char leftAligned = '\'';
    Bytes body;
    body.u8(display).u16(column).u16(row);
    if (const auto* label = std::get_if<QString>(&cell))
        out.record(TextCell, body.u8(leftAligned).raw(text::toCodePage850(onOneLine(label->left(longestText)))).u8(0));
    else if (const auto* number = std::get_if<double>(&cell))
        out.record(NumberCell, body.real(*number));
    else if (const auto* logical = std::get_if<bool>(&cell))
        out.record(NumberCell, body.real(*logical ? 1 : 0));
}

} // namespace

QByteArray lotusFile(const Listing& listing, Format format) {
    requireRoom(listing, mostRows, mostColumns);
    const std::vector<Column>& columns = listing.columns();
    const int count = static_cast<int>(columns.size());

    Bytes out;
    out.record(Begin, Bytes().u16(format == Format::Lotus2 ? 0x0406 : 0x0404));
    out.record(Range, Bytes().u16(0).u16(0).u16(count - 1).u16(listing.count()));
    for (int column = 0; const int width : sheetWidths(listing))
        out.record(ColumnWidth, Bytes().u16(column++).u8(width));
    for (int column = 0; column < count; ++column)
        writeCell(out, 0, column, Usual, columns[column].name);
    for (int row = 1; const Row* values : listing.rows()) {
        for (int column = 0; column < count; ++column)
            writeCell(out, row, column, displayOf(columns[column]), sheetCell((*values)[column]));
        ++row;
    }
    return out.record(End, {}).data();
}

} // namespace listing

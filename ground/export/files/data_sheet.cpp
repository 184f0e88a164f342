/*
 * Lays a listing out on a workbook's sheet, adds a sheet for each pivot table when there are rows,
 * and opens the result in the spreadsheet application. The sheet is written from top to bottom,
 * and the number of rows that the opening texts take decides where everything below them goes. The
 * heading's row and the last row are therefore settled first, and the later steps read them from
 * the object.
 */
#include "ground/export/files/data_sheet.hpp"

#include "ground/core/context.hpp"
#include "ground/export/files/cells.hpp"
#include "ground/export/files/pivot_sheet.hpp"

#include <QRegularExpression>
#include <QScopeGuard>

#include <algorithm>

namespace listing {
namespace {

using Style = Workbook::Style;

/// The functions of SUBTOTAL, which unlike SUM follows the filter.
enum Subtotal { AverageOfShown = 1, SumOfShown = 9 };

Style styleOf(const Column& column) {
    return {.align = column.type == Type::Number ? Style::Align::Right : Style::Align::Left,
            .numberFormat = column.sheetFormat()};
}

// Writes one listing to one sheet, in a single call of write(). It keeps references to the
// workbook and the listing and pointers to the rows, so both must outlive it. Rows and columns of
// the sheet count from 1, indexes into the listing from 0.
class DataSheet {
public:
    DataSheet(Workbook& workbook, const Listing& listing)
        : workbook_(workbook), listing_(listing), layout_(listing.layout), columns_(listing.columns()),
          rows_(listing.rows()), merged_(layout_.mergesValues && columns_.size() >= 2),
          width_(static_cast<int>(columns_.size()) - (merged_ ? 1 : 0)) {}

    void write() {
        const int above = writeOpeningTexts();
        const bool totalsAbove = layout_.totals == Layout::Totals::Above;
        const bool totalsBelow = layout_.totals == Layout::Totals::Below;
        // Totals above take row above + 1 and leave an empty row before the heading. With a title
        // of one line and ten rows, above is 2: the heading is row 3 and the last row 13, or 5 and
        // 15 with totals above.
        heading_ = above + (totalsAbove ? 3 : 1);
        last_ = heading_ + listing_.count();

        writeHeadings();
        for (int row = heading_; const Row* values : rows_)
            writeRow(++row, *values);
        // Without rows the range of the formulas would end above its start. Merged columns get no
        // totals either, though the rows set aside for them stay empty.
        if ((totalsAbove || totalsBelow) && !merged_ && !rows_.empty())
            writeTotals(totalsAbove ? above + 1 : last_ + 1);
        writeLines(layout_.footer, last_ + (totalsBelow ? 3 : 1), 1, {});

        const auto frozen = std::ranges::find_if(columns_, &Column::frozen);
        // The columns up to and including the first one marked as frozen stay in view; 0 freezes
        // none.
        workbook_.freeze(heading_, frozen == columns_.end() ? 0 : static_cast<int>(frozen - columns_.begin()) + 1);
        if (!rows_.empty())
            workbook_.declareTable("rango_tabla", heading_, last_, width_);
        fitColumns();
    }

private:
    /// Returns the number of lines.
    int writeLines(const QString& text, int row, int column, const Style& style) {
        // The pair comes first in the pattern, so that a line end of two characters does not count
        // as two and leave an empty row.
        static const QRegularExpression lineEnd("\r\n|\r|\n");
        const QStringList lines = text.trimmed().isEmpty() ? QStringList() : text.trimmed().split(lineEnd);
        for (const QString& line : lines)
            workbook_.write(row++, column, line.trimmed(), style);
        return static_cast<int>(lines.size());
    }

    /// Returns the number of rows that they take, with the empty one after each.
    int writeOpeningTexts() {
        int taken = 0;
        const auto writeBlock = [&](const QString& text, const Style& style) {
            if (const int lines = writeLines(text, taken + 1, 1, style))
                taken += lines + 1;
        };
        writeBlock(layout_.header, {});
        writeBlock(layout_.title, {.points = 11, .bold = true});
        writeBlock(layout_.comment, {.points = 9});

        // This text goes to a cell of its own choosing, so it adds rows only where it reaches
        // below the other texts: with 4 rows taken, three lines from row 5 on make it 7.
        const Layout::PlacedText& placed = layout_.commentOnCell;
        const int lines = writeLines(placed.text, placed.row, placed.column, {.points = 9, .bold = true});
        return lines == 0 ? taken : std::max(taken, placed.row + lines - 1);
    }

    // With merged values the last two columns of the listing share the last one of the sheet: of
    // five columns four are shown, and index 3 stands for both 3 and 4.
    [[nodiscard]] bool isMergedColumn(int index) const { return merged_ && index == width_ - 1; }

    void writeHeadings() {
        for (int index = 0; index < width_; ++index)
            workbook_.write(heading_, index + 1, isMergedColumn(index) ? "Valor" : columns_[index].name,
                            {.bold = true, .whiteOnBlack = true, .heavyTop = true});
    }

    void writeRow(int row, const Row& values) {
        for (int index = 0; index < width_; ++index) {
            // The shared column shows the first of its two values, or the second where the first
            // is blank. The style follows the column that the value came from.
            const int source = isMergedColumn(index) && values[index].isBlank() ? index + 1 : index;
            Value value = values[source];
            Style style = styleOf(columns_[source]);
            style.heavyBottom = row == last_;
            // When values are merged, numbers in every column drop the column's number format, and
            // texts are trimmed.
            if (merged_ && value.type() == Type::Number)
                style.numberFormat.clear();
            if (merged_ && (value.type() == Type::Text || (isMergedColumn(index) && value.isBlank())))
                value = value.text().trimmed();
            workbook_.write(row, index + 1, value, style);
        }
    }

    void writeTotals(int row) {
        for (int index = 0; index < width_; ++index) {
            const Total total = columns_[index].total;
            Style style = styleOf(columns_[index]);
            style.bold = style.whiteOnBlack = true;
            if (total == Total::None) {
                // An empty cell in the same style keeps the black band unbroken across columns
                // that have no total.
                workbook_.write(row, index + 1, {}, style);
                continue;
            }
            const QString formula =
                QString("=SUBTOTAL(%1,%2:%3)")
                    .arg(total == Total::Average ? AverageOfShown : SumOfShown)
                    .arg(Workbook::cellName(heading_ + 1, index + 1), Workbook::cellName(last_, index + 1));
            // The formula covers only the rows of data, from heading_ + 1 to last_. The result is
            // worked out here too and handed over with it, over all the rows, since no filter is
            // set yet.
            Decimal sum;
            for (const Row* values : rows_)
                sum += (*values)[index].number();
            workbook_.writeFormula(row, index + 1, formula, total == Total::Average ? sum / listing_.count() : sum,
                                   style);
        }
    }

    void fitColumns() {
        constexpr int roomForTheTotal = 4;
        // There is a width for each column of the listing, even the one that merging hides, so the
        // last width belongs to the second of the merged pair and the shared column fits both.
        const std::vector<int> widths = sheetWidths(listing_);
        for (int index = 0; index < width_; ++index) {
            const int width = isMergedColumn(index) ? std::max(widths[index], widths.back()) : widths[index];
            // A sum can be longer than any of the values in its column; an average is never larger
            // than the largest of them.
            workbook_.setWidth(index + 1, width + (columns_[index].total == Total::Sum ? roomForTheTotal : 0));
        }
    }

    Workbook& workbook_;
    const Listing& listing_;
    const Layout& layout_;
    const std::vector<Column>& columns_;
    std::vector<const Row*> rows_;
    // Members are initialised in the order of their declaration: this one reads layout_ and
    // columns_, and width_ reads this one, so the order must stay.
    bool merged_;
    int width_; ///< in columns of the sheet
    // The row of the column names; the data starts on the next one, and last_ equals it when there
    // are no rows.
    int heading_ = 0;
    int last_ = 0;
};

} // namespace

void writeDataSheet(Workbook& workbook, const Listing& listing) {
    DataSheet(workbook, listing).write();
}

bool toExcel(Context& context, const Listing& listing, const QString& sheetName) {
    // The guard clears the status on every way out, also when writing the workbook throws.
    const auto clearStatus = qScopeGuard([&] { context.person.showStatus({}); });
    context.person.showStatus("Enviando información a Microsoft Excel...");
    Workbook workbook(sheetName);
    writeDataSheet(workbook, listing);
    for (int built = 1; const PivotTable& table : listing.layout.pivotTables) {
        // An empty listing gets no pivot sheets, just as its data sheet declares no table.
        if (listing.count() == 0)
            break;
        context.person.showStatus(
            QString("Creando tabla dinámica %1/%2").arg(built++).arg(listing.layout.pivotTables.size()));
        writePivotSheet(workbook, listing, table);
    }
    context.person.showStatus("Intentando abrir Microsoft Excel...");
    const bool opened = workbook.saveAndOpen();
    if (!opened)
        context.person.tell("Imposible abrir aplicación Microsoft Excel", "Kav");
    return opened;
}

} // namespace listing

/*
 * Works out a pivot table from the rows of a listing and writes the result to a workbook as plain
 * cells. A first pass over the rows adds each value to running figures, kept by row key, column
 * key and data field. A second step reads those figures back in display order, line by line. The
 * writer then puts the lines below the listing's own texts and formats the figures by their
 * position, so it relies on the order in which the lines were built.
 */
#include "ground/export/files/pivot_sheet.hpp"

#include <algorithm>
#include <map>

namespace listing {
namespace {

using Role = PivotTable::Role;
using Function = PivotTable::Function;
using Field = PivotTable::Field;
using Key = std::vector<Value>;

/// The running figure of one cell.
struct Tally {
    Decimal sum;
    int count = 0;
    std::optional<Decimal> maximum;
    std::optional<Decimal> minimum;

    // A null adds nothing, not even to the count: 10, 20 and a null average 15, not 10.
    void add(const Value& value) {
        if (value.isNull())
            return;
        ++count;
        const Decimal number = value.number();
        sum += number;
        maximum = maximum ? std::max(*maximum, number) : number;
        minimum = minimum ? std::min(*minimum, number) : number;
    }

    // With no values added, an average, a maximum or a minimum is null and its cell stays blank,
    // while a count is 0. The check on the count also keeps the average from dividing by zero.
    Value result(Function function) const {
        switch (function) {
        case Function::Sum: return sum;
        case Function::Count: return count;
        case Function::Average: return count == 0 ? Value() : Value(sum / count);
        case Function::Maximum: return maximum ? Value(*maximum) : Value();
        case Function::Minimum: return minimum ? Value(*minimum) : Value();
        }
        return {};
    }
};

QString captionOf(const Field& field) {
    return field.caption.isEmpty() ? field.column : field.caption;
}

QString functionName(Function function) {
    switch (function) {
    case Function::Sum: return "Suma de ";
    case Function::Average: return "Promedio de ";
    case Function::Count: return "Cuenta de ";
    case Function::Maximum: return "Máx. de ";
    case Function::Minimum: return "Mín. de ";
    }
    return {};
}

// Captions are looked up by the value's trimmed text. Without a caption the value comes back as it
// was, so a number or a date keeps its type.
Value shown(const Field& field, const Value& value) {
    const auto caption = field.itemCaptions.find(value.toString().trimmed());
    return caption == field.itemCaptions.end() ? value : Value(caption->second);
}

// Keeps references to the listing and the table, and pointers to the table's fields, so both must
// outlive it. It is good for one call of cells(): another would add every row to the same figures
// again.
class Summary {
public:
    Summary(const Listing& listing, const PivotTable& table) : listing_(listing), table_(table) {
        for (const Field& field : table.fields) {
            const bool known = std::ranges::any_of(listing.columns(), [&](const Column& column) {
                return column.name.compare(field.column, Qt::CaseInsensitive) == 0;
            });
            if (!known || field.hidden) // a field that the rows lack is passed over, as a spreadsheet does
                continue;
            (field.role == Role::Row      ? rows_
             : field.role == Role::Column ? columns_
             : field.role == Role::Page   ? pages_
                                          : data_)
                .push_back(&field);
        }
    }

    std::vector<std::vector<Value>> cells() {
        tally();
        std::vector<std::vector<Value>> sheet;
        for (const Field* page : pages_)
            sheet.push_back({captionOf(*page), "(Todas)"});
        if (!pages_.empty())
            sheet.emplace_back();
        sheet.push_back(headings());
        for (const Key& row : rowKeys()) {
            // The empty key stands for the grand total, which is added last and when the table
            // asks for it. Without row fields it is the key of the one line of figures, so it is
            // kept.
            if (row.empty() && !rows_.empty())
                continue;
            sheet.push_back(line(row, row));
        }
        if (showsColumnGrandTotals())
            sheet.push_back(line({}, {Value("Total general")}));
        return sheet;
    }

private:
    // The field lists hold just the fields that the constructor found among the columns, so the
    // index is never -1 here. The constructor and indexOf must go on comparing names in the same
    // way.
    Key keyOf(const Row& row, const std::vector<const Field*>& fields) const {
        Key key;
        for (const Field* field : fields)
            key.push_back(row.at(static_cast<std::size_t>(indexOf(field->column))));
        return key;
    }

    int indexOf(const QString& name) const {
        const std::vector<Column>& columns = listing_.columns();
        for (std::size_t at = 0; at < columns.size(); ++at) {
            if (columns[at].name.compare(name, Qt::CaseInsensitive) == 0)
                return static_cast<int>(at);
        }
        return -1;
    }

    // Looks through every field of the table, the page fields and the hidden ones too. One hidden
    // item is enough to keep the row out of all cells, subtotals and grand totals.
    bool hiddenIn(const Row& row) const {
        return std::ranges::any_of(table_.fields, [&](const Field& field) {
            const int at = indexOf(field.column);
            return at >= 0 && field.hiddenItems.contains(row.at(static_cast<std::size_t>(at)).toString().trimmed());
        });
    }

    /// Each row adds to its own cell, to the subtotals of its outer row fields and to the grand totals.
    void tally() {
        for (const Row* row : listing_.rows()) {
            if (hiddenIn(*row))
                continue;
            const Key rowKey = keyOf(*row, rows_);
            const Key columnKey = keyOf(*row, columns_);
            // Without column fields this key is empty, and the set then holds that one key, which
            // gives a single group of figures.
            columnKeys_.insert(columnKey);
            // A row of North and Bread adds to the keys {}, {North} and {North, Bread}: the grand
            // total, the subtotal of North and the row's own line.
            for (std::size_t depth = 0; depth <= rowKey.size(); ++depth) {
                const Key partial(rowKey.begin(), rowKey.begin() + static_cast<std::ptrdiff_t>(depth));
                // Decides which lines are shown. The figures below are added at each depth
                // regardless, so a subtotal that is switched off is worked out but has no key
                // here.
                if (depth == 0 || depth == rowKey.size() || rows_[depth - 1]->subtotals)
                    rowKeys_.insert(partial);
                for (std::size_t at = 0; at < data_.size(); ++at) {
                    const Value& value = row->at(static_cast<std::size_t>(indexOf(data_[at]->column)));
                    cells_[{partial, columnKey, at}].add(value);
                    // Without column fields the column key is already empty, and a second addition
                    // would double the figure.
                    if (!columns_.empty()) // the row's own total, across its columns
                        cells_[{partial, {}, at}].add(value);
                }
            }
        }
    }

    std::vector<Key> rowKeys() const {
        // Subtotal rows follow the rows that they add up.
        std::vector<Key> keys(rowKeys_.begin(), rowKeys_.end());
        // Keys are compared over the length they share, and the longer goes first when that part
        // is equal: {North, Bread}, {North, Milk}, {North}, {South, Bread}, {South}, {}. The set's
        // own order would put {North} ahead of its details.
        std::ranges::stable_sort(keys, [](const Key& a, const Key& b) {
            const std::size_t common = std::min(a.size(), b.size());
            for (std::size_t at = 0; at < common; ++at) {
                if (a[at] != b[at])
                    return a[at] < b[at];
            }
            return a.size() > b.size();
        });
        return keys;
    }

    std::vector<Key> orderedColumns() const {
        std::vector<Key> keys(columnKeys_.begin(), columnKeys_.end());
        // Whole keys are reversed, so the inner column fields turn round together with the first.
        if (!columns_.empty() && columns_.front()->descending)
            std::ranges::reverse(keys);
        return keys;
    }

    bool showsColumnGrandTotals() const {
        return table_.totals == PivotTable::GrandTotals::Columns || table_.totals == PivotTable::GrandTotals::Both;
    }
    bool showsRowGrandTotals() const {
        return !columns_.empty() &&
               (table_.totals == PivotTable::GrandTotals::Rows || table_.totals == PivotTable::GrandTotals::Both);
    }

    // Goes through the columns and data fields in the same order as line(), with the row totals at
    // the end. A change of order in one needs the same change in the other, or figures would stand
    // under the wrong heading.
    std::vector<Value> headings() const {
        std::vector<Value> cells;
        for (const Field* row : rows_)
            cells.push_back(captionOf(*row));
        for (const Key& column : orderedColumns()) {
            for (const Field* data : data_) {
                QStringList names;
                for (std::size_t at = 0; at < column.size(); ++at)
                    names.append(shown(*columns_[at], column[at]).toString().trimmed());
                // The data field is named where the column's items can't tell the figures apart:
                // "Enero" is enough for one data field, while two give "Enero - Suma de Importe"
                // and "Enero - Cuenta de Importe".
                if (data_.size() > 1 || columns_.empty())
                    names.append(functionName(data->function) + captionOf(*data));
                cells.push_back(names.join(" - "));
            }
        }
        if (showsRowGrandTotals()) {
            for (const Field* data : data_)
                cells.push_back("Total " + functionName(data->function) + captionOf(*data));
        }
        return cells;
    }

    /// One row of the table: its labels, and a figure for each column and data field.
    std::vector<Value> line(const Key& key, const Key& labels) const {
        std::vector<Value> cells;
        for (std::size_t at = 0; at < std::max<std::size_t>(rows_.size(), labels.empty() ? 0 : 1); ++at) {
            if (at < labels.size())
                cells.push_back(at < rows_.size() ? shown(*rows_[at], labels[at]) : labels[at]);
            else
                cells.emplace_back();
        }
        // A key shorter than the row fields is a subtotal, and its last label is replaced: with
        // two row fields, {North} shows "North Total" and then a blank.
        if (key.size() < rows_.size() && !key.empty())
            cells[key.size() - 1] = shown(*rows_[key.size() - 1], key.back()).toString().trimmed() + " Total";
        // A combination that no row had is absent from the map and gives a null, not a zero. An
        // empty column key finds the line's total across the columns.
        const auto figure = [&](const Key& columnKey, std::size_t at) {
            const auto found = cells_.find({key, columnKey, at});
            return found == cells_.end() ? Value() : found->second.result(data_[at]->function);
        };
        for (const Key& column : orderedColumns()) {
            for (std::size_t at = 0; at < data_.size(); ++at)
                cells.push_back(figure(column, at));
        }
        if (showsRowGrandTotals()) {
            for (std::size_t at = 0; at < data_.size(); ++at)
                cells.push_back(figure({}, at));
        }
        return cells;
    }

    // The key of one figure. The data field is part of it, by its position in data_, because each
    // one keeps its own tally.
    struct Place {
        Key row;
        Key column;
        std::size_t data;
        auto operator<=>(const Place&) const = default;
    };

    const Listing& listing_;
    const PivotTable& table_;
    std::vector<const Field*> rows_, columns_, pages_, data_;
    std::set<Key> rowKeys_;
    std::set<Key> columnKeys_;
    std::map<Place, Tally> cells_;
};

} // namespace

std::vector<std::vector<Value>> pivotCells(const Listing& listing, const PivotTable& table) {
    return Summary(listing, table).cells();
}

void writePivotSheet(Workbook& workbook, const Listing& listing, const PivotTable& table) {
    workbook.addSheet(table.name.isEmpty() ? "Tabla dinámica" : table.name);
    int rowFields = 0;
    std::vector<const Field*> data;
    for (const Field& field : table.fields) {
        rowFields += field.role == Role::Row && !field.hidden ? 1 : 0;
        if (field.role == Role::Data && !field.hidden)
            data.push_back(&field);
    }

    // Above the table, the listing's own texts and the table's name, each block followed by an empty row.
    int row = 1;
    // Blank text takes no rows at all. Two lines that start at row 1 fill rows 1 and 2, and the
    // next block starts at row 4.
    const auto block = [&](const QString& text, const Workbook::Style& style) {
        const QStringList lines = text.trimmed().isEmpty() ? QStringList() : text.trimmed().split('\n');
        for (const QString& line : lines)
            workbook.write(row++, 1, line.trimmed(), style);
        row += lines.isEmpty() ? 0 : 1;
    };
    const Layout& layout = listing.layout;
    block(layout.header, {});
    // The outer trim drops the line break that is left when the title or the name is empty, so one
    // of them alone takes one row.
    block(QStringList{layout.title.trimmed(), table.name.trimmed()}.join('\n').trimmed(), {.points = 11, .bold = true});
    block(layout.comment, {.points = 9});

    const std::vector<std::vector<Value>> cells = pivotCells(listing, table);
    const int pages = static_cast<int>(std::ranges::count_if(
        table.fields, [](const Field& field) { return field.role == Role::Page && !field.hidden; }));
    const int headingRow = row + (pages > 0 ? pages + 1 : 0);
    int widest = 0;
    for (const std::vector<Value>& line : cells) {
        widest = std::max(widest, static_cast<int>(line.size()));
        for (int column = 0; column < static_cast<int>(line.size()); ++column) {
            const Value& value = line[static_cast<std::size_t>(column)];
            Workbook::Style style{.bold = row == headingRow};
            const int dataAt = column - rowFields;
            if (value.type() == Type::Number && dataAt >= 0 && !data.empty()) {
                // Figures repeat the data fields in order for each column key and again in the
                // totals, so the remainder finds the field. With two row fields and two data
                // fields, column 5 gives 3, and 3 % 2 is the second data field. Labels give a
                // negative position and keep no number format.
                const Field& field = *data[static_cast<std::size_t>(dataAt) % data.size()];
                style.numberFormat = field.numberFormat.isEmpty() ? "#,##0.00" : field.numberFormat;
            }
            if (!value.isNull())
                workbook.write(row, column + 1, value, style);
        }
        ++row;
    }
    constexpr int columnWidth = 16;
    for (int column = 1; column <= widest; ++column)
        workbook.setWidth(column, columnWidth);
    // A table of few row fields keeps its headings and labels in view.
    constexpr int mostRowFieldsFrozen = 3;
    if (rowFields <= mostRowFieldsFrozen)
        workbook.freeze(headingRow, rowFields);
}

} // namespace listing

/*
 * Keeps the rows, sorting, cached cells and in-place editing of a list whose records live in the
 * derived class. Loading fetches records, numbers them in order_ and empties the cache; sorting
 * then only rearranges order_, so a row must go through recordOf to reach its record. Cells are
 * read on first use, and moving to a row copies its edited cell into the editor field. A changed
 * cell has to pass storeEdit before the current row moves or the sorting changes.
 */
#include "ground/ui/model/list_model.hpp"

#include "ground/db/table.hpp"

#include <algorithm>
#include <numeric>

namespace ui {
namespace {

/// What a paged source is asked for at first, and how near its end the operator may come before the rest is read.
constexpr int firstPage = 200;
constexpr int pageMargin = 40;

// Texts that differ only in case count as equal, so the stable sort leaves them in the order they
// had.
bool comesBefore(const Value& left, const Value& right) {
    if (left.type() == Value::Type::Text && right.type() == Value::Type::Text)
        return left.text().compare(right.text(), Qt::CaseInsensitive) < 0;
    return left < right;
}

} // namespace

ListColumn& ListColumn::width(int wanted) {
    characters = wanted;
    return *this;
}

// This also sets the grouping, on for 2 decimals and off for 0, so a call to grouped() has to come
// after it to prevail.
ListColumn& ListColumn::decimals(int decimals) {
    format.decimals = decimals;
    return grouped(decimals > 0);
}

ListColumn& ListColumn::grouped(bool grouped) {
    format.grouped = grouped;
    return *this;
}

ListColumn& ListColumn::upperCase() {
    format.upperCase = true;
    return *this;
}

ListColumn& ListColumn::fullYear() {
    format.fullYear = true;
    return *this;
}

ListColumn& ListColumn::blankZero() {
    format.blankZero = true;
    return *this;
}

ListColumn& ListColumn::alignRight() {
    figure = true;
    return *this;
}

ListColumn& ListModel::addColumn(ListColumn column) {
    column.heading = column.heading.trimmed();
    // The deque keeps this reference valid when further columns are added at the end, so setters
    // can still be chained on it.
    return columns_.emplace_back(std::move(column));
}

void ListModel::describe(ListColumn& column, const db::Column& stored) {
    column.decimals(stored.scale());
    column.figure = stored.blank().type() == Value::Type::Number;
}

void ListModel::filters(std::initializer_list<Field*> fields) {
    for (Field* field : fields)
        filters_.emplace_back(field, field->cell());
}

void ListModel::reload() {
    for (auto& filter : filters_)
        filter.second = filter.first->cell();
    ++loads_;
    // A sorted list needs all its rows up to the limit, since the first page alone could lack
    // those that sort to the top.
    load(sorting_.column < 0 ? firstPage : listRowLimit);
    arriveAt(0);
}

void ListModel::reloadKeepingRow() {
    const int row = row_;
    reload();
    // The first page may end before the old row, so the rest is read before deciding whether that
    // row still exists.
    if (row + pageMargin >= count())
        loadAll();
    if (row < count())
        arriveAt(row);
}

void ListModel::loadAll() {
    if (loads_ == 0)
        reload();
    if (complete_)
        return;
    load(listRowLimit);
    row_ = std::clamp(row_, 0, std::max(count() - 1, 0));
}

void ListModel::load(int limit) {
    bool whole = false;
    // One record more than wanted is requested, to learn whether others follow: 201 back for a
    // limit of 200 means that the list is not complete.
    const int records = fetch(limit + 1, whole);
    complete_ = whole || records <= limit || limit == listRowLimit;
    cutAtLimit_ = records > listRowLimit;
    // At the limit the extra record stays in the cache but gets no row, so 10,001 records give
    // 10,000 rows.
    order_.resize(std::min(records, listRowLimit));
    std::iota(order_.begin(), order_.end(), 0);
    cells_.assign(records, {});
    applySorting();
}

void ListModel::sortBy(int column) {
    if (!sortable_ || !storeEdit())
        return;
    loadAll();
    // Another column starts ascending; the same column again flips the direction.
    sorting_ = {column, sorting_.column != column || !sorting_.ascending};
    applySorting();
    arriveAt(0);
}

void ListModel::applySorting() {
    if (sorting_.column < 0)
        return;
    std::ranges::stable_sort(order_, [this](int left, int right) {
        // Swapping the operands, rather than negating the result, keeps the comparison strict, so
        // equal cells keep their order when descending too.
        if (!sorting_.ascending)
            std::swap(left, right);
        return comesBefore(recordCell(left, sorting_.column), recordCell(right, sorting_.column));
    });
}

void ListModel::moveTo(int row) {
    if (!storeEdit())
        return;
    // With 201 rows loaded, a move to row 161 is the first to fetch the rest, as 161 + 40 reaches
    // 201.
    if (!complete_ && row + pageMargin >= count())
        loadAll();
    // The inner max keeps the upper bound from falling below 0 in an empty list, which std::clamp
    // does not allow.
    row = std::clamp(row, 0, std::max(count() - 1, 0));
    if (row != row_)
        arriveAt(row);
}

void ListModel::moveToLast() {
    loadAll();
    moveTo(count() - 1);
}

void ListModel::arriveAt(int row) {
    row_ = row;
    fillEditor();
}

const Value& ListModel::cell(int row, int column) const {
    return recordCell(recordOf(row), column);
}

ListModel::Cell& ListModel::recordCellOf(int record, int column) const {
    auto& cells = cells_[record];
    // The cells of a record are allocated on first use, one for each column.
    cells.resize(columns_.size());
    Cell& cell = cells[column];
    if (!cell.value)
        cell.value = columns_[column].read(record);
    return cell;
}

const Value& ListModel::recordCell(int record, int column) const {
    return *recordCellOf(record, column).value;
}

QString ListModel::text(int row, int column, NumberStyle style) const {
    Cell& cell = recordCellOf(recordOf(row), column);
    const CellFormat& format = columns_[column].format;
    const auto sameStyle = [&](const NumberStyle& written) {
        return written.decimalSign == style.decimalSign && written.thousandsSign == style.thousandsSign;
    };
    // The text is written again when the column's format or the number signs have changed since,
    // so setters still take effect after a load.
    if (!cell.writtenAs || cell.writtenAs->first != format || !sameStyle(cell.writtenAs->second)) {
        cell.text = format(*cell.value, style);
        cell.writtenAs.emplace(format, style);
    }
    return cell.text;
}

void ListModel::recordAdded(bool onTop) {
    // The derived class has already appended the record, so its index is the cache's old size. The
    // row goes to the top or the end whatever the sorting.
    const int record = static_cast<int>(cells_.size());
    cells_.emplace_back();
    order_.insert(onTop ? order_.begin() : order_.end(), record);
    arriveAt(onTop ? 0 : count() - 1);
}

void ListModel::recordRemoved(int record) {
    cells_.erase(cells_.begin() + record);
    std::erase(order_, record);
    // Records after the removed one move down by one: taking record 2 out of the order 3, 0, 2, 1
    // leaves 2, 0, 1.
    for (int& other : order_)
        other -= other > record ? 1 : 0;
    arriveAt(std::clamp(row_, 0, std::max(count() - 1, 0)));
}

void ListModel::recordChanged(int record) {
    cells_[record].clear();
    if (record == recordOf(row_))
        fillEditor();
}

bool ListModel::filtersChanged(const Control* focused) const {
    return std::ranges::any_of(filters_, [focused](const auto& filter) {
        // The focused field may be half typed and a flawed one has no usable value, so both wait.
        return filter.first != focused && filter.first->flaw().isEmpty() && filter.first->cell() != filter.second;
    });
}

void ListModel::settle(const Control* focused) {
    const bool firstLoadDue = loads_ == 0 && (!onDemand_ || focused == this);
    if (firstLoadDue || (loads_ > 0 && filtersChanged(focused)))
        reload();
}

bool ListModel::takeLimitWarning() {
    // The flag is cleared only on the last permitted row, so reaching other rows does not use up
    // the warning.
    return currentRow() == listRowLimit - 1 && std::exchange(cutAtLimit_, false);
}

bool ListModel::choose() {
    if (onChoose_ && !empty())
        onChoose_();
    // An empty list with an action still answers true, though nothing was run.
    return static_cast<bool>(onChoose_);
}

int ListModel::editedColumn() const {
    return empty() ? -1 : editedColumn_;
}

Field* ListModel::editor() const {
    return editedColumn() < 0 ? nullptr : columns_[editedColumn()].editor;
}

void ListModel::fillEditor() {
    // The first editable column is picked once; later rows and reloads keep the column the
    // operator was in.
    if (editedColumn_ < 0) {
        const auto first = std::ranges::find_if(columns_, &ListColumn::editor);
        editedColumn_ = first == columns_.end() ? -1 : static_cast<int>(first - columns_.begin());
    }
    if (Field* field = editor())
        field->setCell(cell(row_, editedColumn_));
}

QString ListModel::flaw() const {
    return editor() ? editor()->flaw() : QString();
}

bool ListModel::storeEdit() {
    Field* field = editor();
    if (!field || !field->changed())
        return true;
    if (!field->flaw().isEmpty())
        return false;
    // The store may move or reload the list, which must not try to store the cell again.
    field->forgetChange();
    // The record is noted before the store runs, because the store may change row_ or the order.
    const int record = recordOf(row_);
    const bool stored = columns_[editedColumn_].store(record);
    // A reload inside the store may have left fewer records than this index.
    if (record < static_cast<int>(cells_.size()))
        cells_[record].clear();
    fillEditor();
    return stored;
}

// Nothing is stored here, so a pending change must go through storeEdit first.
void ListModel::editColumn(int column) {
    if (editedColumn() < 0)
        return;
    editedColumn_ = column;
    fillEditor();
}

bool ListModel::stepEditor(int direction) {
    if (editedColumn() < 0)
        return false;
    const int columnCount = static_cast<int>(columns_.size());
    // Columns without an editor are skipped, and at either end the edited column stays as it was.
    for (int column = editedColumn_ + direction; column >= 0 && column < columnCount; column += direction) {
        if (columns_[column].editor) {
            editedColumn_ = column;
            fillEditor();
            return true;
        }
    }
    return false;
}

} // namespace ui

/*
 * Keeps a row as a vector of cells, which a shared Layout finds by column or expression. Every
 * later change of a cell goes through setValue(), which notes in originals_ what the column held
 * before. From those notes changes() gives an update its assignments, and storedKey() and
 * asStored() find the row under its old values until markStored() clears them.
 */
#include "ground/db/row.hpp"

#include "ground/db/layout.hpp"

#include <algorithm>
#include <mutex>
#include <unordered_map>

namespace db {
namespace {

/// Every column of a table, made once for each table: a posting makes dozens of new rows a sale, and working out the
/// layout costs more than filling the row. Tables are constants, so their addresses do not change.
std::shared_ptr<const Layout> wholeRowOf(const Table& table) {
    // The lock covers the lookup and the making, so threads that ask for a new table at once share
    // one layout; the pointer is copied out before the lock ends.
    static std::mutex guard;
    static std::unordered_map<const Table*, std::shared_ptr<const Layout>> layouts;
    const std::scoped_lock lock(guard);
    std::shared_ptr<const Layout>& layout = layouts[&table];
    if (!layout)
        layout = std::make_shared<const Layout>(table);
    return layout;
}

/// Long texts are kept to the last character, so for them a trailing blank is a change: two texts differ unless they
/// are the same to the last character.
bool differ(const Value& a, const Value& b) {
    return !a.isSameAs(b);
}

} // namespace

// layout_ is declared before cells_ and so is ready when blanks() is called. The blanks count as
// the originals, so changes() on a new row leaves out a column set to blank.
Row::Row(const Table& table, const std::vector<Assignment>& values)
    : layout_(wholeRowOf(table)), cells_(layout_->blanks()) {
    originals_.reserve(values.size());
    set(values);
}

Row::Row(std::shared_ptr<const Layout> layout, std::vector<Value> cells)
    : layout_(std::move(layout)), cells_(std::move(cells)) {}

Row& Row::set(const std::vector<Assignment>& values) {
    for (const Assignment& assignment : values) {
        if (assignment.expression)
            throw std::logic_error("a row in memory takes values, not expressions");
        setValue(*assignment.column, assignment.value);
    }
    return *this;
}

const Value* Row::find(const Column& column) const {
    const std::optional<std::size_t> cell = layout_->cellOf(column);
    return cell ? &cells_[*cell] : nullptr;
}

const Value& Row::value(const Column& column) const {
    if (const Value* found = find(column))
        return *found;
    throw std::logic_error("the query did not read " + column.fullName().toStdString());
}

const Value& Row::value(const Expression& expression) const {
    if (const std::optional<std::size_t> cell = layout_->cellOf(expression))
        return cells_[*cell];
    throw std::logic_error(std::string("the query on ") + table().tableName() + " did not read that expression");
}

Row& Row::setValue(const Column& column, const Value& value) {
    const std::optional<std::size_t> cell = layout_->cellOf(column);
    // A joined table's column may have a cell here too, yet asStored() finds a row of table()
    // alone, so such a column is refused.
    if (!cell || &column.table() != &table())
        throw std::logic_error("this row cannot set " + column.fullName().toStdString());

    // Compared in its stored form, so a value that the column stores alike is no change. With 5
    // read, setting 7 notes 5, setting 9 keeps that note, and setting 5 erases it, so changes() is
    // empty again.
    Value stored = column.stored(value);
    const auto original = std::ranges::find(originals_, &column, &Original::column);
    if (original == originals_.end()) {
        if (differ(cells_[*cell], stored))
            originals_.push_back({&column, cells_[*cell]});
    } else if (!differ(original->value, stored)) {
        originals_.erase(original);
    }
    cells_[*cell] = std::move(stored);
    return *this;
}

Row& Row::rewrite(const Column& column) {
    if (!layout_->cellOf(column))
        throw std::logic_error("this row cannot set " + column.fullName().toStdString());
    // A note already there holds the older value that storedKey() needs, so it is kept. Setting
    // the column back to that value later takes the mark off.
    if (std::ranges::find(originals_, &column, &Original::column) == originals_.end())
        originals_.push_back({&column, value(column)});
    return *this;
}

const Table& Row::table() const {
    return layout_->table();
}

bool Row::has(const Column& column) const {
    return layout_->cellOf(column).has_value();
}

std::vector<Value> Row::key() const {
    std::vector<Value> parts;
    for (const Column* column : table().keyColumns())
        parts.push_back(value(*column));
    return parts;
}

std::vector<Assignment> Row::changes() const {
    std::vector<Assignment> changed;
    changed.reserve(originals_.size());
    for (const Original& original : originals_)
        changed.emplace_back(original.column, value(*original.column));
    // In the table's order, so that the same changes always make the same statement.
    std::ranges::sort(changed, {}, [](const Assignment& each) { return each.column->position(); });
    return changed;
}

const Value& Row::storedValue(const Column& column) const {
    const auto original = std::ranges::find(originals_, &column, &Original::column);
    return original == originals_.end() ? value(column) : original->value;
}

// For a key read as 10 and set to 12, key() gives 12 and this gives 10, the value to look for in
// the table.
std::vector<Value> Row::storedKey() const {
    std::vector<Value> parts;
    for (const Column* column : table().keyColumns())
        parts.push_back(storedValue(*column));
    return parts;
}

Row& Row::writeOnlyWhileStored(const Column& column) {
    if (!layout_->cellOf(column) || &column.table() != &table())
        throw std::logic_error("this row cannot be written on " + column.fullName().toStdString());
    if (std::ranges::find(writtenWhileStored_, &column) == writtenWhileStored_.end())
        writtenWhileStored_.push_back(&column);
    return *this;
}

Condition Row::asStored() const {
    Condition found = hasKey(table(), storedKey());
    // The values are looked up now, not when the column was named, so after markStored() the test
    // is for what was last written.
    for (const Column* column : writtenWhileStored_)
        found = found && equals(*column, storedValue(*column));
    return found;
}

} // namespace db

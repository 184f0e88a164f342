#include "ground/db/layout.hpp"

#include "ground/db/driver.hpp"
#include "ground/db/node.hpp"
#include "ground/db/query.hpp"

#include <algorithm>

namespace db {
namespace {

/// Whether two expressions were built alike. Bound values do not count: a layout serves every run of its statement.
/// Two subqueries are told apart by the table that they read and by what they read of it, so that one statement can
/// read several.
bool sameShape(const Expression& a, const Expression& b) {
    const Node& x = a.node();
    const Node& y = b.node();
    const auto sameSubquery = [&] {
        return x.subquery->table == y.subquery->table &&
               std::ranges::equal(x.subquery->columns, y.subquery->columns, sameShape);
    };
    return x.form == y.form && x.kind == y.kind && x.column == y.column && x.function == y.function &&
           (x.form != Node::Form::Constant || x.value == y.value) &&
           (x.form != Node::Form::Subquery || sameSubquery()) &&
           std::ranges::equal(x.arguments, y.arguments, sameShape);
}

} // namespace

Layout::Layout(const Selection& selection) : table_(selection.table) {
    if (selection.columns.empty()) {
        for (const Column* column : usualColumns(*table_))
            add(*column);
        for (const Selection::Join& join : selection.joins) {
            for (const Column* column : usualColumns(*join.table))
                add(*column);
        }
    }
    for (const Expression& expression : selection.columns)
        add(expression);
    for (const Expression& expression : selection.extras)
        add(expression);
}

Layout::Layout(const Table& table) : table_(&table) {
    for (const Column* column : table.columns())
        add(*column);
    // A new row starts as a copy of these: the posting makes dozens of rows a sale, some of a hundred columns.
    blanks_.reserve(kinds_.size());
    for (const Kind kind : kinds_)
        blanks_.push_back(blankOf(kind));
}

std::optional<std::size_t> Layout::cellOf(const Expression& expression) const {
    if (expression.node().form == Node::Form::Column)
        return cellOf(*expression.node().column);
    for (const auto& [computed, cell] : computed_) {
        if (sameShape(computed, expression))
            return cell;
    }
    return std::nullopt;
}

std::vector<const Column*> Layout::usualColumns(const Table& table) {
    std::vector<const Column*> columns = table.columns();
    std::erase_if(columns, [](const Column* column) { return column->kind() == Kind::LongText; });
    return columns;
}

void Layout::add(const Column& column) {
    const Table& table = column.table();
    auto cells = std::ranges::find(tables_, &table, &Cells::table);
    if (cells == tables_.end())
        cells = tables_.insert(cells, {&table, std::vector<std::uint32_t>(table.columnCount(), absent)});
    cells->byPosition[column.position()] = static_cast<std::uint32_t>(kinds_.size());
    kinds_.push_back(column.kind());
}

void Layout::add(const Expression& expression) {
    if (expression.node().form == Node::Form::Column)
        return add(*expression.node().column);
    if (cellOf(expression))
        throw std::logic_error("two expressions of one query are alike but for their values, and a row cannot tell "
                               "them apart");
    computed_.emplace_back(expression, kinds_.size());
    kinds_.push_back(expression.node().kind);
}

} // namespace db

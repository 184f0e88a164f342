#pragma once

#include "ground/db/query.hpp"

namespace db {

/// Which cell of a row holds which column. All the rows of one statement share one.
class Layout {
public:
    /// The cells that a query reads.
    explicit Layout(const Selection& selection);
    /// Every column of a table, long texts included.
    explicit Layout(const Table& table);

    [[nodiscard]] const Table& table() const { return *table_; }
    [[nodiscard]] const std::vector<Kind>& kinds() const { return kinds_; }
    /// Each cell blank, for a new row of the whole table.
    [[nodiscard]] const std::vector<Value>& blanks() const { return blanks_; }
    /// Asked for at every cell that a row reads or sets, so it stays in the header, a look at one small table.
    [[nodiscard]] std::optional<std::size_t> cellOf(const Column& column) const {
        for (const Cells& cells : tables_) {
            if (cells.table == &column.table()) {
                const std::uint32_t cell = cells.byPosition[column.position()];
                return cell == absent ? std::nullopt : std::optional<std::size_t>(cell);
            }
        }
        return std::nullopt;
    }
    [[nodiscard]] std::optional<std::size_t> cellOf(const Expression& expression) const;

    /// The columns that a query without select() reads from a table.
    static std::vector<const Column*> usualColumns(const Table& table);

private:
    static constexpr std::uint32_t absent = UINT32_MAX;

    struct Cells {
        const Table* table;
        /// The cell of each column by its position, or `absent`.
        std::vector<std::uint32_t> byPosition;
    };

    void add(const Column& column);
    void add(const Expression& expression);

    const Table* table_;
    std::vector<Kind> kinds_;
    std::vector<Value> blanks_;
    std::vector<Cells> tables_;
    std::vector<std::pair<Expression, std::size_t>> computed_;
};

} // namespace db

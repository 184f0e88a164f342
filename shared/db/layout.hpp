#pragma once

#include "shared/db/query.hpp"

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
    [[nodiscard]] std::optional<std::size_t> cellOf(const Column& column) const;
    [[nodiscard]] std::optional<std::size_t> cellOf(const Expression& expression) const;

    /// The columns that a query without select() reads from a table.
    static std::vector<const Column*> usualColumns(const Table& table);

private:
    struct Cells {
        const Table* table;
        std::vector<std::optional<std::size_t>> byPosition;
    };

    void add(const Column& column);
    void add(const Expression& expression);

    const Table* table_;
    std::vector<Kind> kinds_;
    std::vector<Cells> tables_;
    std::vector<std::pair<Expression, std::size_t>> computed_;
};

} // namespace db

#pragma once

#include "ground/core/value.hpp"

#include <vector>

/// A two-dimensional array of any values that grows by rows as it is written. Rows and columns count from 1, and a
/// cell never written holds false. New logic uses the standard containers instead.
class GrowableArray {
public:
    /// The message gives the fault, the dimensions and the first rows.
    struct Error : std::out_of_range {
        using std::out_of_range::out_of_range;
    };
    using Cells = std::vector<std::vector<Value>>;

    explicit GrowableArray(int rows = 1, int columns = 1);

    [[nodiscard]] int rows() const { return static_cast<int>(cells_.size()); }
    [[nodiscard]] int columns() const { return static_cast<int>(cells_.front().size()); }
    /// The highest row written.
    [[nodiscard]] int highestRow() const { return highestRow_; }
    /// Sets what counts as written, and nothing else: so a search without a limit sees the rows that copyCells() took.
    void setHighestRow(int row) { highestRow_ = row; }

    [[nodiscard]] const Value& valueAt(int row, int column = 1) const;
    void setCell(int row, int column, const Value& value);
    /// Fills a row from its first column; the columns that get no value become false.
    void assignRow(int row, const std::vector<Value>& values);
    /// Adds to a number, appends to a text, or moves a date by days.
    void addToCell(int row, int column, const Value& value);

    /// The first row up to `limit` (else up to highestRow()) that holds the value, or 0.
    [[nodiscard]] int findRow(const Value& value, int column = 1, std::optional<int> limit = {}) const;
    /// Orders the first `count` rows, or all of them.
    void sortRows(int column = 1, std::optional<int> count = {}, Qt::SortOrder order = Qt::AscendingOrder);

    /// Takes the cells and dimensions of a rectangular table; highestRow() stays.
    void copyCells(const Cells& cells);
    void copyRow(int source, int destination);
    void insertColumn(int before);
    void deleteColumn(int column);
    /// The same cells, with highestRow() 0.
    [[nodiscard]] GrowableArray withNoRowsWritten() const;
    /// The first ten rows as text.
    [[nodiscard]] QString dump() const;

private:
    Value& cellForWriting(int row, int column);
    void check(int row, int column) const;
    [[noreturn]] void fail(const QString& fault, int row, int column) const;

    Cells cells_;
    int highestRow_ = 0;
};

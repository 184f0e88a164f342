#include "ground/core/growable_array.hpp"

#include "ground/core/text.hpp"

#include <algorithm>

namespace {

constexpr int growthStep = 10;
constexpr int assignableColumns = 18;
constexpr int dumpedRows = 10;
constexpr auto outsideFault = "Subíndice fuera de rango";
constexpr auto typeFault = "Los tipos no coinciden";

} // namespace

GrowableArray::GrowableArray(int rows, int columns)
    : cells_(std::max(rows, 1), std::vector<Value>(std::max(columns, 1), false)) {}

const Value& GrowableArray::valueAt(int row, int column) const {
    check(row, column);
    return cells_[row - 1][column - 1];
}

void GrowableArray::setCell(int row, int column, const Value& value) {
    cellForWriting(row, column) = value;
}

void GrowableArray::assignRow(int row, const std::vector<Value>& values) {
    for (int column = 1; column <= std::min(columns(), assignableColumns); ++column)
        setCell(row, column, column <= std::ssize(values) ? values[column - 1] : Value(false));
}

void GrowableArray::addToCell(int row, int column, const Value& value) {
    using enum Value::Type;
    Value& cell = cellForWriting(row, column);
    if (cell.type() == Number && value.type() == Number)
        cell = cell.number() + value.number();
    else if (cell.type() == Text && value.type() == Text)
        cell = cell.text() + value.text();
    else if (cell.type() == Date && value.type() == Number)
        cell = cell.date().addDays(value.number().toInt());
    else
        fail(typeFault, row, column);
}

int GrowableArray::findRow(const Value& value, int column, std::optional<int> limit) const {
    for (int row = 1; row <= limit.value_or(highestRow_); ++row) {
        const Value& cell = valueAt(row, column);
        if (cell.type() != value.type())
            fail(typeFault, row, column);
        if (cell == value)
            return row;
    }
    return 0;
}

void GrowableArray::sortRows(int column, std::optional<int> count, Qt::SortOrder order) {
    const int last = count.value_or(rows());
    if (last == 0)
        return;
    check(last, column);
    std::stable_sort(cells_.begin(), cells_.begin() + last, [&](const auto& a, const auto& b) {
        return order == Qt::AscendingOrder ? a[column - 1] < b[column - 1] : b[column - 1] < a[column - 1];
    });
}

void GrowableArray::copyCells(const Cells& cells) {
    const auto isRagged = [&](const auto& row) { return row.empty() || row.size() != cells.front().size(); };
    if (cells.empty() || std::ranges::any_of(cells, isRagged))
        fail(outsideFault, 1, 1);
    cells_ = cells;
}

void GrowableArray::copyRow(int source, int destination) {
    cellForWriting(destination, 1);
    check(source, 1);
    cells_[destination - 1] = cells_[source - 1];
}

void GrowableArray::insertColumn(int before) {
    check(1, before);
    for (std::vector<Value>& row : cells_)
        row.insert(row.begin() + before - 1, false);
}

void GrowableArray::deleteColumn(int column) {
    check(1, column);
    if (columns() == 1)
        fail(outsideFault, 1, column);
    for (std::vector<Value>& row : cells_)
        row.erase(row.begin() + column - 1);
}

GrowableArray GrowableArray::withNoRowsWritten() const {
    GrowableArray clone;
    clone.copyCells(cells_);
    return clone;
}

QString GrowableArray::dump() const {
    QString dump;
    for (int row = 1; row <= std::min(rows(), dumpedRows); ++row) {
        dump += text::zeroPadded(row, 2) + ": ";
        for (const Value& cell : cells_[row - 1])
            dump += cell.toString() + "; ";
        dump += u'\n';
    }
    return dump;
}

Value& GrowableArray::cellForWriting(int row, int column) {
    while (rows() < row)
        cells_.resize(cells_.size() + growthStep, std::vector<Value>(columns(), false));
    highestRow_ = std::max(highestRow_, row);
    check(row, column);
    return cells_[row - 1][column - 1];
}

void GrowableArray::check(int row, int column) const {
    if (row < 1 || row > rows() || column < 1 || column > columns())
        fail(outsideFault, row, column);
}

void GrowableArray::fail(const QString& fault, int row, int column) const {
    const QString place = QString("Array dimensions: %1 x %2\nArray parameters: fila = %3 columna = %4")
                              .arg(rows())
                              .arg(columns())
                              .arg(row)
                              .arg(column);
    throw Error((fault + "\n\n" + place + "\n\nArray dump:\n" + dump()).toStdString());
}

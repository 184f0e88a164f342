/*
 * Holds rows in rows_ in the order they were appended, and beside them order_, a sorted set of row
 * numbers with copies of their key values. Walking, seeking and rows() follow order_, while
 * current_ is an index into rows_. Values enter through fitted, so each cell agrees with its
 * column. Because order_ copies the keys, a cell may change only between taking its row out of the
 * set and putting it back.
 */
#include "ground/export/listing.hpp"

#include "ground/core/growable_array.hpp"
#include "ground/core/text.hpp"

#include <QRegularExpression>

#include <algorithm>
#include <stdexcept>

namespace listing {
namespace {

// Conversion to the column's type comes first, and the limits follow. With 2 decimals 12.347 is
// kept as 12.35; without decimals a number is rounded to a whole one. Other types stay as
// converted.
Value fitted(const Value& value, const Column& column) {
    Value typed = convertedTo(value, column.type);
    if (column.type == Type::Text)
        return text::withoutTrailingBlanks(text::cut(typed.text(), column.width));
    if (column.type == Type::Number)
        return typed.number().rounded(column.decimals.value_or(0));
    return typed;
}

bool isNamed(const Column& column, const QString& name) {
    return column.name.compare(name, Qt::CaseInsensitive) == 0;
}

} // namespace

// Two decimals give "#,##0.00", none after the point gives "#,##0", and a number whose decimals
// are unset gives "0".
QString Column::sheetFormat() const {
    switch (type) {
    case Type::Date: return "dd/mm/yyyy";
    case Type::DateTime: return "dd/mm/yyyy hh:mm:ss";
    case Type::Number: break;
    default: return {};
    }
    if (!decimals)
        return "0";
    return *decimals == 0 ? QString("#,##0") : "#,##0." + QString(*decimals, u'0');
}

Listing::Listing(const std::vector<Column>& columns) {
    for (const Column& column : columns)
        addColumn(column);
}

void Listing::addColumn(Column column) {
    column.name = column.name.trimmed().toUpper();
    // Old rows are extended before the column is moved away, so each row keeps one value per
    // column, at the column's index.
    for (Row& row : rows_)
        row.push_back(fitted({}, column));
    columns_.push_back(std::move(column));
}

QString Listing::findColumn(const QString& pattern) const {
    const auto found = std::ranges::find_if(
        columns_, [&](const Column& column) { return column.name.contains(pattern, Qt::CaseInsensitive); });
    return found == columns_.end() ? QString() : found->name;
}

bool Listing::hasColumn(const QString& name, Type type) const {
    const auto found = std::ranges::find_if(columns_, [&](const Column& column) { return isNamed(column, name); });
    return found != columns_.end() && found->type == type;
}

void Listing::appendRow(const Row& values) {
    Row& row = rows_.emplace_back();
    row.reserve(columns_.size());
    // row.size() grows with each value, so it is also the index of the column being filled. Values
    // beyond the last column are ignored.
    for (const Column& column : columns_)
        row.push_back(fitted(row.size() < values.size() ? values[row.size()] : Value(), column));
    current_ = count() - 1;
    // The end is a hint only. It is the exact place when there are no key columns, since the new
    // row has the highest number; otherwise the set finds the right one.
    order_.insert(order_.end(), placeOf(*current_));
}

void Listing::appendRowsOf(const GrowableArray& array) {
    for (int row = 1; row <= array.highestRow(); ++row) {
        Row values;
        for (int column = 1; column <= array.columns(); ++column)
            values.push_back(array.valueAt(row, column));
        appendRow(values);
    }
}

const Value& Listing::currentValue(const QString& column) const {
    return rows_[current()][indexOf(column)];
}

void Listing::setCurrentValue(const QString& column, const Value& value) {
    const int row = current();
    // Looked up before the set is touched, so an unknown column throws with the listing unchanged.
    const int index = indexOf(column);
    // The place is found by the key the row has now, so it must go before the value changes. The
    // row stays current even if its place moves, and goToNext continues from the new one.
    order_.erase(placeOf(row));
    rows_[row][index] = fitted(value, columns_[index]);
    order_.insert(placeOf(row));
}

void Listing::addToCurrentValue(const QString& column, const Value& value) {
    // Text in the cell has already lost its trailing blanks: "Ana " followed by "Ruiz" gives
    // "AnaRuiz". The joined text is cut to the column's width again.
    const Value& held = currentValue(column);
    setCurrentValue(column, held.type() == Type::Number ? Value(held.number() + value.number())
                                                        : Value(held.text() + value.text()));
}

void Listing::orderBy(const QStringList& columns, Qt::SortOrder direction) {
    // All names are resolved before any member changes, so an unknown one leaves the old order
    // standing.
    std::vector<int> keyColumns;
    for (const QString& name : columns)
        keyColumns.push_back(indexOf(name));
    keyColumns_ = keyColumns;
    // The direction lives in the comparator, so a new set is needed. placeOf reads keyColumns_,
    // which must be in place before the rows are inserted.
    order_ = std::set<Place, Order>(Order{direction == Qt::DescendingOrder});
    for (int row = 0; row < count(); ++row)
        order_.insert(placeOf(row));
    goToFirst();
}

bool Listing::seek(const Row& key) {
    // Row -1 sorts before every real row with an equal key, so this lands on the first of them in
    // either direction. The key may be shorter than the ordering: with two key columns, one value
    // finds the first row that has it in the first column.
    const auto place = order_.lower_bound({key, -1});
    const bool found = place != order_.end() && std::ranges::mismatch(key, place->key).in1 == key.end();
    moveTo(found ? place : order_.end());
    return found;
}

void Listing::goToFirst() {
    moveTo(order_.begin());
}

void Listing::goToNext() {
    // The place is worked out afresh from the current row, so rows added or moved since the last
    // step are respected. Past the end, current() throws.
    moveTo(order_.upper_bound(placeOf(current())));
}

std::vector<const Row*> Listing::rows() const {
    std::vector<const Row*> ordered;
    ordered.reserve(rows_.size());
    for (const Place& place : order_)
        ordered.push_back(&rows_[place.row]);
    return ordered;
}

Listing Listing::only(const QStringList& names) const {
    Listing narrow;
    narrow.layout = layout;
    std::vector<int> kept;
    // emplace_back returns the index it has just stored, which picks the column to copy.
    for (const QString& name : names)
        narrow.addColumn(columns_[kept.emplace_back(indexOf(name.trimmed()))]);
    // The new listing has no key columns. Appending in the sorted order is what preserves that
    // order, and the last row ends up current.
    for (const Row* row : rows()) {
        Row values;
        for (const int index : kept)
            values.push_back((*row)[index]);
        narrow.appendRow(values);
    }
    return narrow;
}

bool Listing::Order::operator()(const Place& a, const Place& b) const {
    const auto differing = std::ranges::mismatch(a.key, b.key);
    // Keys that agree over the shorter length count as equal, which seek relies on for partial
    // keys. The row number then decides, ascending even in a descending order.
    if (differing.in1 == a.key.end() || differing.in2 == b.key.end())
        return a.row < b.row;
    return (*differing.in1 < *differing.in2) != descending;
}

int Listing::indexOf(const QString& name) const {
    const auto found = std::ranges::find_if(columns_, [&](const Column& column) { return isNamed(column, name); });
    if (found == columns_.end())
        throw std::out_of_range("El listado no tiene la columna " + name.toStdString());
    return static_cast<int>(found - columns_.begin());
}

int Listing::current() const {
    if (!current_)
        throw std::out_of_range("El listado no está sobre una fila");
    return *current_;
}

Listing::Place Listing::placeOf(int row) const {
    Place place{{}, row};
    for (const int index : keyColumns_)
        place.key.push_back(rows_[row][index]);
    return place;
}

void Listing::moveTo(std::set<Place, Order>::const_iterator place) {
    current_ = place == order_.end() ? std::nullopt : std::optional(place->row);
}

// Accented letters are replaced as well: "Año 1" gives "A_O_1". An empty heading gives "X".
QString columnNameOf(const QString& heading) {
    static const QRegularExpression foreign("[^A-Za-z0-9_]");
    const QString name = heading.trimmed().replace(foreign, "_").toUpper();
    return !name.isEmpty() && name.front().isLetter() ? name : 'X' + name;
}

// The number takes its room from the name. With longest 10, "IMPORTE_TOTAL" twice gives
// "IMPORTE_TO" and "IMPORTE__2". Result and input have the same length and order, so they can be
// paired by index.
QStringList distinctNames(const QStringList& names, int longest) {
    QStringList distinct;
    for (const QString& name : names) {
        QString candidate = name.left(longest);
        for (int copy = 2; distinct.contains(candidate); ++copy) {
            const QString ending = '_' + QString::number(copy);
            candidate = name.left(longest - ending.size()) + ending;
        }
        distinct << candidate;
    }
    return distinct;
}

} // namespace listing

/*
 * Appends fields to a pivot table's definition, each call setting the properties that suit its
 * role and leaving the rest at their defaults. The returned reference points into the vector, so
 * finish adjusting a field before adding the next.
 */
#include "ground/export/pivot.hpp"

namespace listing {

PivotTable::Field& PivotTable::addRowField(const QString& column, bool subtotals) {
    return fields.emplace_back(Field{.column = column, .role = Role::Row, .subtotals = subtotals});
}

PivotTable::Field& PivotTable::addColumnField(const QString& column, bool subtotals, bool descending) {
    return fields.emplace_back(
        Field{.column = column, .role = Role::Column, .subtotals = subtotals, .descending = descending});
}

PivotTable::Field& PivotTable::addPageField(const QString& column) {
    return fields.emplace_back(Field{.column = column, .role = Role::Page});
}

PivotTable::Field& PivotTable::addDataField(const QString& column, Function function) {
    return fields.emplace_back(Field{.column = column, .role = Role::Data, .function = function});
}

// The first match wins whatever its role, so a column used both as row and as data yields the
// field added earlier.
PivotTable::Field& PivotTable::field(const QString& column) {
    for (Field& field : fields) {
        if (field.column.compare(column, Qt::CaseInsensitive) == 0)
            return field;
    }
    return addRowField(column);
}

} // namespace listing

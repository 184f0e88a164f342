#include "ground/export/pivot.hpp"

namespace listing {

PivotTable::Field& PivotTable::xRowField(const QString& column, bool subtotals) {
    return fields.emplace_back(Field{.column = column, .role = Role::Row, .subtotals = subtotals});
}

PivotTable::Field& PivotTable::xColField(const QString& column, bool subtotals, bool descending) {
    return fields.emplace_back(
        Field{.column = column, .role = Role::Column, .subtotals = subtotals, .descending = descending});
}

PivotTable::Field& PivotTable::xPageField(const QString& column) {
    return fields.emplace_back(Field{.column = column, .role = Role::Page});
}

PivotTable::Field& PivotTable::xDataField(const QString& column, Function function) {
    return fields.emplace_back(Field{.column = column, .role = Role::Data, .function = function});
}

PivotTable::Field& PivotTable::field(const QString& column) {
    for (Field& field : fields) {
        if (field.column.compare(column, Qt::CaseInsensitive) == 0)
            return field;
    }
    return xRowField(column);
}

} // namespace listing

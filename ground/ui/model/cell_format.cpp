/*
 * Writes a value as text by the value's own type, so a flag of the format acts only on the types
 * that it concerns. Null is empty whatever the flags.
 */
#include "ground/ui/model/cell_format.hpp"

#include "ground/core/dates.hpp"

namespace ui {

QString CellFormat::operator()(const Value& value, NumberStyle style) const {
    switch (value.type()) {
    case Value::Type::Null: return {};
    case Value::Type::Logical: return value.logical() ? "S" : "N";
    case Value::Type::Text: return upperCase ? value.text().toUpper() : value.text();
    case Value::Type::Date: return fullYear ? dates::formatLong(value.date()) : dates::format(value.date());
    case Value::Type::DateTime:
        if (toTheMinute)
            return value.dateTime().toString(fullYear ? u"dd/MM/yyyy HH:mm" : u"dd/MM/yy HH:mm");
        return fullYear ? dates::formatLong(value.dateTime()) : dates::format(value.dateTime());
    // Only numbers get past the switch, so `blankZero` never empties a logical or a date.
    case Value::Type::Number: break;
    }
    if (blankZero && value.isBlank())
        return {};
    return value.number().format(decimals, grouped ? style : style.ungrouped());
}

} // namespace ui

#pragma once
#include "ground/core/value.hpp"

namespace ui {

/// How the value of a field or of a list's cell is written.
struct CellFormat {
    int decimals = 0;
    bool grouped = false; ///< with a sign between thousands
    bool upperCase = false;
    bool fullYear = false;
    bool blankZero = false;
    bool toTheMinute = false; ///< a moment without its seconds

    QString operator()(const Value& value, NumberStyle style) const;
    bool operator==(const CellFormat&) const = default;
};

} // namespace ui

#pragma once

#include "ground/core/value.hpp"

#include <vector>

/// A list of values and intervals, such as "1-5,8,10-12" or "08:00-12:30".
class ValueRange {
public:
    /// `type` is Number or Text. A blank `code` means that no range was named, which admits every value of the type.
    static ValueRange parseRange(const Value& code, Value::Type type, const QString& text);

    [[nodiscard]] bool isValid() const { return extent_ != Extent::Malformed; }
    /// A malformed range contains nothing.
    [[nodiscard]] bool isElement(const Value& value) const;

private:
    enum class Extent { Listed, Everything, Malformed };
    struct Interval {
        Value lowest;
        Value highest;
    };

    ValueRange(Value::Type type, Extent extent) : type_(type), extent_(extent) {}

    Value::Type type_;
    Extent extent_;
    std::vector<Interval> intervals_;
};

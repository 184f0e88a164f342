#pragma once
#include "ground/core/decimal.hpp"

namespace costs {

/// What one unit of a product costs, in the three currencies that costs are kept in.
struct UnitCost {
    Decimal national;
    Decimal own; ///< in the currency of the product's purchase account
    Decimal dollars;

    UnitCost operator*(Decimal factor) const { return {national * factor, own * factor, dollars * factor}; }
    UnitCost operator/(Decimal divisor) const { return {national / divisor, own / divisor, dollars / divisor}; }
    UnitCost operator+(const UnitCost& other) const {
        return {national + other.national, own + other.own, dollars + other.dollars};
    }
    bool operator==(const UnitCost&) const = default;
};

} // namespace costs

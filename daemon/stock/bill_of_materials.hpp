#pragma once
#include "ground/core/context.hpp"
#include "ground/core/decimal.hpp"
#include "shop/costs/criterion.hpp"

#include <vector>

namespace noctar {

/// The type of the processes that are costed.
inline constexpr char costedProcess[] = "X";

struct BillLine {
    qint64 material = 0;
    qint64 parent = 0; ///< the product whose process lists it
    Decimal consumed;  ///< a material listed more than once has it all on its first line
    Decimal made;      ///< takes the place of `consumed` for a material that was opened into its own
    QDate revision;    ///< the version of the material's own process, when the line fixes it
    std::optional<costs::CostCriterion> criterion;
    int priceList = 0;
    Decimal costFactor = 1; ///< the line's discounts and surcharge
};

struct BillOfMaterials {
    enum class Fault { None, NoProcess, ContainsItself, Cycle };

    Fault fault = Fault::None;
    QDate version; ///< the start of the process that it was read from
    std::vector<BillLine> lines;
};

enum class BillDepth { OneLevel, AllLevels };

/// The materials that a quantity of a product takes under the process in force at a date, level by level.
BillOfMaterials billOfMaterialsFor(Context& context, qint64 product, Decimal quantity, QDate date, BillDepth depth);

/// How much `quantity` of a product takes of something that `reference` of it takes `amount` of.
/// Without a reference quantity the amount is fixed.
inline Decimal scaledTo(Decimal quantity, Decimal amount, Decimal reference) {
    return reference > 0 ? quantity * amount / reference : amount;
}

} // namespace noctar

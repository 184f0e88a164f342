#pragma once
#include <QString>

#include <optional>

namespace costs {

/// Where the cost of a product comes from.
enum class CostCriterion {
    LastPurchase,
    LastImport, ///< as LastPurchase, but a goods entry counts only when its folder is an import's
    Average,
    Fifo,
    ListPrice,
    Production,
    Replacement,
    Unknown, ///< costs nothing
};

/// The criterion that four stored letters stand for; empty when they are blank.
std::optional<CostCriterion> costCriterion(QStringView letters);

} // namespace costs

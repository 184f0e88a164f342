#pragma once
#include "backoffice/office/office.hpp"

#include <optional>

namespace backoffice {

/// What wselprod() gives when the operator searched and then left without choosing.
inline constexpr qint64 noChoice = -1;

/// Asks what to look for and then picks a product from a list in the order of codes or of alternative codes.
/// `area` says which products are listed at first: those of "VEN", "COM", "STK" or "PDX", or all when it is blank.
/// Empty when the operator left without searching; noChoice after a search without a choice.
std::optional<qint64> wselprod(Office& office, const QString& area);

} // namespace backoffice

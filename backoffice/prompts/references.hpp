#pragma once
#include "backoffice/office/office.hpp"

#include <optional>

// The prompts of the codes that a creditor refers to. Each gives the key of the row chosen, or nothing when the
// operator leaves it; confirming an empty list gives the key's blank.
namespace backoffice {

/// Picks a supplier's purchase price list, of either currency.
std::optional<int> pickPurchaseList(Office& office);
/// Picks a line of business.
std::optional<int> pickLineOfBusiness(Office& office);
/// Picks a zone.
std::optional<QString> pickZone(Office& office);
/// Picks a locality.
std::optional<int> pickLocality(Office& office);
/// Picks a department among the first thirty.
std::optional<int> pickDepartment(Office& office);
/// Picks a country.
std::optional<int> pickCountry(Office& office);
/// Picks an account status.
std::optional<int> pickAccountStatus(Office& office);

} // namespace backoffice

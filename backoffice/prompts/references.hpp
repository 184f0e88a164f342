#pragma once
#include "backoffice/office/office.hpp"

#include <optional>

// The prompts of the codes that a creditor refers to. Each gives the key of the row chosen, or nothing when the
// operator leaves it; confirming an empty list gives the key's blank.
namespace backoffice {

/// Picks a supplier's purchase price list, of either currency.
std::optional<int> wselcpre(Office& office);
/// Picks a line of business.
std::optional<int> wselramo(Office& office);
/// Picks a zone.
std::optional<QString> wselzona(Office& office);
/// Picks a locality.
std::optional<int> wselloc(Office& office);
/// Picks a department among the first thirty.
std::optional<int> wseldpto(Office& office);
/// Picks a country.
std::optional<int> wselpais(Office& office);
/// Picks an account status.
std::optional<int> wselcust(Office& office);

} // namespace backoffice

#pragma once
#include "backoffice/office/office.hpp"
#include "schema/credit_terms.hpp"

#include <optional>

// Each prompt gives the key of the row chosen, or nothing when the operator leaves it.
namespace backoffice {

/// Picks a commercial policy.
std::optional<int> pickPolicy(Office& office);
/// Picks a due-date profile.
std::optional<int> pickProfile(Office& office);
/// Picks a payment mode.
std::optional<int> pickPaymentMode(Office& office);
/// Picks a currency.
std::optional<int> pickCurrency(Office& office);

/// How a profile's type reads on the screens; blank for a stored letter outside the list.
QString termTypeName(TermType type);

} // namespace backoffice

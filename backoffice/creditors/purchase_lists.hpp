#pragma once
#include "ground/core/context.hpp"

#include <optional>

namespace backoffice {

/// A supplier's two purchase price lists; 0 for none.
struct PurchaseLists {
    int national = 0; ///< in currency 1
    int dollar = 0;   ///< in currency 2
    bool operator==(const PurchaseLists&) const = default;
};

/// Whether each code that is not 0 names a purchase list in its own currency.
bool purchaseListsValid(Context& context, PurchaseLists lists);

/// Creates the two lists of a supplier that opens lists and has none, and commits them at once. When no free code is
/// left below 999999 it tells so and gives nothing; a national list already created then stays.
std::optional<PurchaseLists> createPurchaseLists(Context& context, int creditor);

/// Offers to delete the lists of a supplier that no longer opens them, unless another creditor has one of them. True
/// when the operator agrees: the codes are then to be cleared, and the lists deleted with the creditor's next write.
bool offerToDeletePurchaseLists(Context& context, int creditor, PurchaseLists lists);

} // namespace backoffice

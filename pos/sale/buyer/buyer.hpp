#pragma once
#include "pos/sale/customer/recognition.hpp"
#include "pos/sale/document/sale.hpp"

namespace pos {

struct Till;

bool isGeneralPublic(int customer);

Buyer buyerOn(const Account& account, int subCustomer);

/// Somebody who gives no name. A `priceList` above 0 takes the place of the account's.
Buyer publicBuyer(int priceList);

/// The general public paying at once, on the user's own account. `priceList` holds only if that account is missing.
Buyer quickBuyer(int user, int priceList);

/// The list associated with a price list, or else the list itself. No list counts as list 1.
int alternateList(Context& context, int priceList);

/// Completes the buyer whom the cashier has named: settles the policy and the price list, and writes the info text.
Buyer settled(Till& till, Buyer buyer);

} // namespace pos

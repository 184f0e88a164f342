#pragma once
#include "tools/shop/catalogue.hpp"
#include "tools/shop/company.hpp"
#include "tools/shop/customers.hpp"
#include "tools/shop/ledger.hpp"
#include "tools/shop/money.hpp"
#include "tools/shop/numbering.hpp"
#include "tools/shop/promotions.hpp"
#include "tools/shop/sessions.hpp"

namespace seed {

/// The builders of every area, on one database. A new area is a file of its own and one more base here.
struct Shop : Catalogue, Company, Customers, Ledger, Money, Numbering, Promotions, Sessions {
    explicit Shop(Context& context) : Area(context) {}
};

/// Stores the least that a till needs to sell and the daemon to post, apart from users, products and exchange rates:
/// the company and its main branch, pesos, dollars and the indexed unit, VAT at 22, 10 and 0 (codes 1, 2 and 3), a
/// price list in each currency, every document type with a range, the kinds of payment, the general public
/// and the chart of accounts.
void addEssentials(const Shop& shop);

} // namespace seed

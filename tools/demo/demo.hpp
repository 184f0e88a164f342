#pragma once
#include "tools/shop/shop.hpp"

#include <QDir>

/// A chain of two grocery shops with everything that the programs can do something with. The company, its people,
/// brands and tax numbers are made up.
namespace demo {

inline constexpr int coastBranch = 2;

/// Fills an empty database. Files that go with it, such as the certificate, are written into `folder`.
void create(const seed::Shop& shop, const QDir& folder);

/// Whether a database holds the demo's company. Made-up rates must never reach a real one.
bool isDemo(const seed::Shop& shop);

/// Gives the shop what the days since it was last used would have brought: rates, number ranges and orders.
void bringUpToDate(const seed::Shop& shop);

/// The settings files of a till and of the daemon, for a shop kept in `folder`, where the till keeps its own files too:
/// the till's name the demo's own file there, and the daemon's the database that the till's settings name.
QString tillSettings(const QDir& folder);
QString daemonSettings(const QDir& folder, const db::Source& source);

// The steps of create(), one file each, in the order in which they run.
void addBranches(const seed::Shop& shop);
void addStaff(const seed::Shop& shop);
void addCatalogue(const seed::Shop& shop);
void addPromotions(const seed::Shop& shop);
void addCodeTables(const seed::Shop& shop);
void addCreditors(const seed::Shop& shop);
void addCustomers(const seed::Shop& shop);
void addOpeningStock(const seed::Shop& shop);

/// The morning before the shop was made, of sales at both shops, already posted and its sessions closed, for the
/// supervisor's summary, exports and audit trail to show.
/// Only a new shop gets it, apart from create(), whose rows the books of a simulated day must be able to account for.
void addSalesHistory(const seed::Shop& shop);

/// Stands in for the program that bills the customers: an order for each customer and currency that owes instalments of
/// invoices on credit, naming each instalment and what it collects of it, in the rows of VENCIM that a shop's billing
/// writes. An instalment that an order names already is left alone. Returns how many orders it issued.
int issueCollectionOrders(const seed::Shop& shop);

} // namespace demo

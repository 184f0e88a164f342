#pragma once
#include "ground/core/context.hpp"
#include "ground/db/row.hpp"
#include "schema/sales.hpp"

// An account's credit window is what may still fall due on it within a month. The daemon keeps it in DEUDOR, and a till
// takes from that figure what has been sold since. It is in national currency, unrounded, and may be negative.
namespace pos {

bool isQuickSaleAccount(int customer);

/// Whether the account, a row of DEUDOR, may buy on the house's credit at all.
bool buysOnCredit(const db::Row& account);

/// The account's stored window less its share of the confirmed tickets that the daemon has not counted yet.
Decimal windowLeft(Context& context, const db::Row& account);

/// What one sale takes from its buyer's window.
Decimal windowTakenBySale(Context& context, const DocumentKey& sale);

/// The window to be printed on a document of `ticket`, which counts although it is not confirmed yet.
/// 0 for an account that does not exist or has no credit.
Decimal printableCreditWindow(Context& context, int customer, const DocumentKey& ticket, SaleStatus printedStatus);

} // namespace pos

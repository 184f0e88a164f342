#pragma once
#include "pos/admin/reports/reading.hpp"

namespace pos {

/// One payment means of a day: sales and returns in pesos and in dollars, VAT included, unrounded.
struct DaySummaryRow {
    int means = 0;
    QString name;
    Decimal salesNational;
    Decimal returnsNational;
    Decimal salesDollars;
    Decimal returnsDollars;
};

/// Totals the lines of the day's confirmed tickets and invoices at the branches, by payment means and by the currency
/// of each line. Each means stands where its first line was met, documents in the order of their time.
std::vector<DaySummaryRow> daySalesByMeans(db::Database& database, QDate day, Branches branches);

} // namespace pos

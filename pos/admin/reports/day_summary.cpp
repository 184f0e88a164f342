/*
 * Queries the day's counted lines, lets `MeansTotals` add them up, and folds its sums, kept by
 * means and currency, into one row per means. The rows keep the order in which `byMeans` first
 * gives each means.
 */
#include "pos/admin/reports/day_summary.hpp"

#include "pos/sale/document/conditions.hpp"
#include "schema/money.hpp"
#include "schema/sales.hpp"

namespace pos {

std::vector<DaySummaryRow> daySalesByMeans(db::Database& database, QDate day, Branches branches) {
    MeansTotals totals;
    // The branch is that of each line, not of its document.
    db::Query lines = database.from(KVENTA)
                          .join(KVENTA1, lineOfHeader())
                          .where(confirmedSaleRows() && within(KVENTA.kvenTimeSt, Days{day, day}))
                          .where(countedLineRows() && within(KVENTA1.kvensuculi, branches))
                          .orderBy(KVENTA.kvenTimeSt, KVENTA.kventip, KVENTA.kvennro, KVENTA1.kvennrolin);
    for (const db::Row& line : valuing(lines).all())
        totals.add(line);

    std::vector<DaySummaryRow> rows;
    for (const MeansSums& sums : totals.byMeans(knownMeansOfProfile(database))) {
        // A means can come back once for each of its currencies, so the row made for the first is
        // found again: its sums in pesos and in dollars end side by side.
        auto row = std::ranges::find(rows, sums.means, &DaySummaryRow::means);
        if (row == rows.end())
            row = rows.insert(rows.end(), DaySummaryRow{.means = sums.means, .name = sums.name});
        // A line in any other currency still gives its means a row, of zeros.
        if (sums.currency == nationalCurrency) {
            row->salesNational += sums.sales;
            row->returnsNational += sums.returns;
        } else if (sums.currency == dollarCurrency) {
            row->salesDollars += sums.sales;
            row->returnsDollars += sums.returns;
        }
    }
    return rows;
}

} // namespace pos

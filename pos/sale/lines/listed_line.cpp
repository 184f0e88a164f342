/*
 * Reads the lines of a sale for display and works out their prices and amounts in a requested
 * currency. The same amounts feed the subtotals and the test of whether a sale's total columns can
 * hold another line.
 */
#include "pos/sale/lines/listed_line.hpp"

#include "ground/db/database.hpp"
#include "pos/sale/pricing/conversion.hpp"
#include "schema/money.hpp"
#include "schema/products.hpp"

namespace pos {

std::vector<ListedLine> listedLines(Context& context, const DocumentKey& sale) {
    // The left join keeps a line whose product row is gone.
    const auto rows = linesQuery(context, sale)
                          .leftJoin(PRODUC, PRODUC.Cod_prod == KVENTA1.Cod_prod)
                          .where(KVENTA1.kvenflag != LineKind::Voided && KVENTA1.kvenflag != LineKind::Gift)
                          .all();
    std::vector<ListedLine> lines;
    lines.reserve(rows.size());
    for (const db::Row& row : rows)
        lines.push_back({saleLineFrom(row), row[PRODUC.Des_prod]});
    return lines;
}

namespace {

// Conversion applies between national currency and dollars; a line in a third currency is shown
// with its own figure.
bool isOtherCurrency(const SaleLine& line, int currency) {
    return (line.currency == nationalCurrency && currency == dollarCurrency) ||
           (line.currency == dollarCurrency && currency == nationalCurrency);
}

} // namespace

Decimal shownPrice(Context& context, const SaleLine& line, int currency) {
    const Decimal price = line.value().unitAmount();
    return isOtherCurrency(line, currency) ? convertedToday(context, price, line.currency, currency) : price;
}

Decimal shownAmount(Context& context, const SaleLine& line, int currency) {
    if (!isOtherCurrency(line, currency))
        return line.value().amount();
    // The unit price is rounded before it is multiplied, so the amount follows from a rounded
    // price.
    return roundedForPrices(shownPrice(context, line, currency)) * line.quantity;
}

bool saleCanHold(Context& context, const SaleLine& line, Decimal others) {
    SaleLine stored = line;
    stored.price = stored.price.rounded(KVENTA1.kvenprecio.scale());
    const Decimal amount = shownAmount(context, stored, nationalCurrency);
    // Both tests are needed: with room for up to 999, a line of 1000 beside a return of -900
    // totals a fitting 100, yet does not fit by itself.
    return KVENTA.kvenpagomn.holds(amount) && KVENTA.kvenpagomn.holds(others + amount);
}

} // namespace pos

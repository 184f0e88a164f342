/*
 * Adds up the part of a ticket that counts towards a prize promotion. The promotion's four ranges
 * are loaded once, then each counted line is tested against them, converted to national currency
 * and added.
 */
#include "pos/sale/promotions/qualifying_total.hpp"

#include "ground/db/database.hpp"
#include "pos/sale/document/conditions.hpp"
#include "pos/sale/document/sale_line.hpp"
#include "pos/sale/promotions/prize_promotions.hpp"
#include "schema/products.hpp"
#include "shop/prices/currency.hpp"

namespace pos {
namespace {

std::vector<db::Row> countedLines(Context& context, const DocumentKey& ticket) {
    // The order by key makes the first family the same on each run. The left join keeps a line
    // from being dropped just for having no product row.
    return linesQuery(context, ticket)
        .leftJoin(PRODUC, PRODUC.Cod_prod == KVENTA1.Cod_prod)
        .where(countedLineRows())
        .orderByKey()
        .all();
}

} // namespace

Qualifying qualifyingTotal(Context& context, const db::Row& promotion, const SaleHeader& ticket) {
    // An empty result means a total of 0 and no family, so the ticket neither wins nor accrues.
    if (!ticket.key.isTicket() || ticket.owner != ticket.key)
        return {};

    const ValueRange families = namedRange(context, promotion[PROPOS.PromFami]);
    const ValueRange subfamilies = namedRange(context, promotion[PROPOS.PromSFam]);
    const ValueRange products = namedRange(context, promotion[PROPOS.PromProd]);
    const ValueRange profiles = namedRange(context, promotion[PROPOS.PromPlaz]);
    const QDate today = context.clock.today();
    prices::Exchange exchange(context);

    Qualifying qualifying;
    for (const db::Row& row : countedLines(context, ticket.key)) {
        const SaleLine line = saleLineFrom(row);
        const int family = row[PRODUC.Cod_famili];
        if (!families.isElement(family) || !subfamilies.isElement(row[PRODUC.SFamCod]) ||
            !products.isElement(line.product) || !profiles.isElement(line.profile))
            continue;
        qualifying.total +=
            exchange.convert(line.value().amount(), line.currency, nationalCurrency, today, prices::sameDaySelling);
        // Only the first family sticks: lines of families 12 and then 30 leave 12.
        qualifying.firstFamily = qualifying.firstFamily.value_or(family);
    }
    return qualifying;
}

} // namespace pos

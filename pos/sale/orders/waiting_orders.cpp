#include "pos/sale/orders/waiting_orders.hpp"

#include "ground/core/text.hpp"
#include "ground/db/database.hpp"
#include "pos/sale/document/sale_line.hpp"
#include "pos/till/till.hpp"
#include "schema/products.hpp"

namespace pos {

std::vector<SaleHeader> waitingOrders(Context& context, const OrderFilter& filter, int limit) {
    db::Query query = context.db.from(KVENTA)
                          .where(KVENTA.Nro_deudor == filter.customer && KVENTA.kvenstatus == SaleStatus::OrderWaiting)
                          .where(KVENTA.kvenTimeSt >= filter.since.startOfDay())
                          .orderBy(db::descending(KVENTA.kventip), db::descending(KVENTA.kvennro))
                          .limit(limit);
    if (filter.number != 0)
        query.where(KVENTA.kvennro == filter.number);

    std::vector<SaleHeader> orders;
    for (const db::Row& row : query.all())
        orders.push_back(saleHeaderFrom(row));
    return orders;
}

QString orderSummary(Context& context, const SaleHeader& order) {
    constexpr int width = 60;
    const std::vector<QString> products = linesQuery(context, order.key)
                                              .leftJoin(PRODUC, PRODUC.Cod_prod == KVENTA1.Cod_prod)
                                              .where(KVENTA1.kvennrolin >= 1)
                                              .orderByKey()
                                              .limit(width)
                                              .values(PRODUC.Des_prod);
    QString summary = order.observation.trimmed();
    for (const QString& product : products)
        summary += ' ' + product.trimmed();
    return text::cut(summary, width).trimmed();
}

int orderCurrency(Context& context, const SaleHeader& order) {
    if (order.key.isCollectionOrder()) // it has no lines
        return order.currency;
    int currency = 0;
    for (const SaleLine& line : linesOf(context, order.key)) {
        if (!line.isVoided() && currency != nationalCurrency)
            currency = line.currency;
    }
    return currency;
}

bool isTooOldToPickUp(const Till& till, const SaleHeader& order) {
    const std::optional<int> days = till.options.orderLifeDays();
    return days && order.stamp.date() < till.clock.today().addDays(-*days);
}

} // namespace pos

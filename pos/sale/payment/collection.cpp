#include "pos/sale/payment/collection.hpp"

#include "pos/sale/codes/collection_order.hpp"
#include "pos/sale/document/numbering.hpp"
#include "pos/sale/document/sale_line.hpp"
#include "pos/till/till.hpp"
#include "shared/db/database.hpp"
#include "shared/prices/currency.hpp"

#include <variant>

namespace pos {
namespace {

/// Blank when there is none.
QString objectionTo(Till& till, const SaleHeader& order) {
    if (order.status >= SaleStatus::Confirmed)
        return "La orden de cobranza ya fue levantada";
    if (isTooOldToCollect(till, order.stamp.date()))
        return "La orden de cobranza debería ser de hoy";
    if (order.currency != nationalCurrency && order.currency != dollarCurrency)
        return "No se soportan órdenes de cobranza que no sean moneda nacional o dólares";
    return {};
}

/// The ticket, or why there is none.
std::variant<DocumentKey, QString> takeOrder(Till& till, const DocumentKey& key, const QString& session) {
    std::optional<db::Row> row = till.db.findForUpdate(KVENTA, key.type, key.number);
    if (!row)
        return refusalText(Refusal::NoSuchOrder);
    const SaleHeader order = saleHeaderFrom(*row);
    if (const QString objection = objectionTo(till, order); !objection.isEmpty())
        return objection;

    OpenDocument ticket{{"TICK"}, till.branch};
    const SaleLine line{.kind = LineKind::OrderCollection,
                        .product = till.options.ProdCobr(),
                        .currency = order.currency,
                        .price = order.amount,
                        .profile = cashProfile,
                        .source = key};
    if (!pikvent6(till, ticket, line))
        return numberingFailure;
    pikventa(till, {.key = ticket.key,
                    .customer = order.customer,
                    .session = session,
                    .workstation = till.workstation,
                    .branch = till.branch,
                    .currency = order.currency,
                    .observation = order.observation,
                    .owner = key,
                    .amount = prices::pround(till, order.amount, order.currency)});
    pkfinish2(till, ticket.key, SaleStatus::Pending);
    till.db.update(row->set(KVENTA.kvenstatus, SaleStatus::Confirmed));
    return ticket.key;
}

} // namespace

std::optional<DocumentKey> openCollectionTicket(Till& till, const DocumentKey& order, const QString& session) {
    std::variant<DocumentKey, QString> outcome;
    till.db.transact([&] { outcome = takeOrder(till, order, session); });
    if (const auto* ticket = std::get_if<DocumentKey>(&outcome))
        return *ticket;
    till.person.warn(std::get<QString>(outcome));
    return std::nullopt;
}

std::optional<SaleHeader> pbuscaocob(Context& context, const DocumentKey& order) {
    const std::optional<db::Row> ticket =
        context.db.from(KVENTA1)
            .join(KVENTA, KVENTA.kventip == KVENTA1.kventip && KVENTA.kvennro == KVENTA1.kvennro)
            .where(KVENTA1.kvenasotip == order.type && KVENTA1.kvenasonro == order.number)
            .where(KVENTA1.kvenflag == LineKind::OrderCollection && db::hasPrefix(KVENTA1.kventip, "TICK"))
            .where(KVENTA.kvenstatus != SaleStatus::Voided)
            .orderByKey()
            .first();
    return ticket ? std::optional(saleHeaderFrom(*ticket)) : std::nullopt;
}

} // namespace pos

#include "pos/sale/payment/collection.hpp"

#include "ground/db/database.hpp"
#include "pos/sale/codes/collection_order.hpp"
#include "pos/sale/document/conditions.hpp"
#include "pos/sale/document/numbering.hpp"
#include "pos/sale/document/order_claim.hpp"
#include "pos/sale/document/sale_line.hpp"
#include "pos/till/till.hpp"
#include "shop/prices/currency.hpp"

#include <variant>

namespace pos {
namespace {

const QString alreadyCollected = QStringLiteral("La orden de cobranza ya fue levantada");

/// Blank when there is none.
QString objectionTo(Till& till, const SaleHeader& order) {
    if (!isClaimable(order.key, order.status))
        return alreadyCollected;
    if (isTooOldToCollect(till, order.stamp.date()))
        return "La orden de cobranza debería ser de hoy";
    if (order.currency != nationalCurrency && order.currency != dollarCurrency)
        return "No se soportan órdenes de cobranza que no sean moneda nacional o dólares";
    return {};
}

/// Claims the order and opens its ticket in `ticket`, or gives why not: then what it wrote is to be taken back.
QString openTicketFor(Till& till, const SaleHeader& order, const DocumentKey& key, const QString& session,
                      OpenDocument& ticket) {
    if (!claimOrder(till, key, SaleStatus::Confirmed))
        return alreadyCollected;

    const SaleLine line{.kind = LineKind::OrderCollection,
                        .product = till.options.collectionProduct(),
                        .currency = order.currency,
                        .price = order.amount,
                        .profile = cashProfile,
                        .source = key};
    if (!appendLine(till, ticket, line))
        return numberingFailure;
    storeHeader(till, {.key = ticket.key,
                       .customer = order.customer,
                       .session = session,
                       .workstation = till.workstation,
                       .branch = till.branch,
                       .currency = order.currency,
                       .observation = order.observation,
                       .owner = key,
                       .amount = prices::roundedToCurrency(till, order.amount, order.currency)});
    finishDocument(till, ticket.key, {SaleStatus::Recorded, SaleStatus::Pending});
    return {};
}

/// The ticket, or why there is none.
std::variant<DocumentKey, QString> takeOrder(Till& till, const DocumentKey& key, const QString& session) {
    const std::optional<db::Row> row = till.db.find(KVENTA, key.type, key.number);
    if (!row)
        return refusalText(Refusal::NoSuchOrder);
    const SaleHeader order = saleHeaderFrom(*row);
    if (const QString objection = objectionTo(till, order); !objection.isEmpty())
        return objection;

    QString refusal;
    OpenDocument ticket;
    const bool taken = till.db.transactIf([&] {
        ticket = {{ticketType.toString()}, till.branch};
        refusal = openTicketFor(till, order, key, session, ticket);
        return refusal.isEmpty();
    });
    if (!taken)
        return refusal;
    return ticket.key;
}

} // namespace

std::optional<DocumentKey> openCollectionTicket(Till& till, const DocumentKey& order, const QString& session) {
    const std::variant<DocumentKey, QString> outcome = takeOrder(till, order, session);
    if (const auto* ticket = std::get_if<DocumentKey>(&outcome))
        return *ticket;
    till.person.warn(std::get<QString>(outcome));
    return std::nullopt;
}

std::optional<SaleHeader> ticketOfCollectionOrder(Context& context, const DocumentKey& order) {
    const db::Condition isLiveTicket = ticketRows() && KVENTA.kvenstatus != SaleStatus::Voided;
    std::optional<db::Row> ticket =
        context.db.from(KVENTA).where(rowsOwnedBy(order) && isLiveTicket).orderByKey().first();
    if (!ticket) {
        ticket = context.db.from(KVENTA1)
                     .join(KVENTA, lineOfHeader())
                     .where(KVENTA1.kvenasotip == order.type && KVENTA1.kvenasonro == order.number)
                     .where(KVENTA1.kvenflag == LineKind::OrderCollection && isLiveTicket)
                     .orderByKey()
                     .first();
    }
    return ticket ? std::optional(saleHeaderFrom(*ticket)) : std::nullopt;
}

} // namespace pos

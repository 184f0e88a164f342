#include "pos/sale/codes/collection_order.hpp"

#include "pos/till/options.hpp"
#include "shared/core/text.hpp"
#include "shared/db/database.hpp"

namespace pos {
namespace {

constexpr int referenceWidth = 10;
constexpr int typeWidth = 7;

std::optional<Refusal> objectionTo(Context& context, const db::Row& order, int customer) {
    if (order[KVENTA.kvenstatus] >= SaleStatus::Confirmed)
        return Refusal::OrderAlreadyTaken;
    if (isTooOldToCollect(context, order[KVENTA.kvenTimeSt].date()))
        return Refusal::OrderNotOfToday;
    if (order[KVENTA.Nro_deudor] != customer)
        return Refusal::OrderOfAnotherCustomer;
    return std::nullopt;
}

} // namespace

bool isTooOldToCollect(Context& context, QDate issued) {
    return TillOptions(context.settings).CobrDeHoy() && issued != context.clock.today();
}

QString collectionId(const QString& reference) {
    return "OCOB" + text::rightAligned(text::withoutTrailingBlanks(reference), referenceWidth);
}

OrRefusal<TakenOrder> pklevcob(Context& context, const QString& id, int customer) {
    const DocumentKey key{text::withoutTrailingBlanks(id.left(typeWidth)), Decimal::leading(id.mid(typeWidth)).toInt()};

    db::Transaction transaction(context.db);
    std::optional<db::Row> order = context.db.findForUpdate(KVENTA, key.type, key.number);
    if (!order)
        return Refusal::NoSuchOrder;
    if (const auto objection = objectionTo(context, *order, customer))
        return *objection;

    TakenOrder taken{key, (*order)[KVENTA.kvenstatus], (*order)[KVENTA.kvenpagomn], (*order)[KVENTA.kvenmoneda]};
    context.db.update(order->set(KVENTA.kvenstatus, SaleStatus::Confirmed));
    transaction.commit();
    return taken;
}

void putBack(Context& context, const TakenOrder& order) {
    context.db.from(KVENTA).key(order.key.type, order.key.number).update({{KVENTA.kvenstatus, order.formerStatus}});
}

} // namespace pos

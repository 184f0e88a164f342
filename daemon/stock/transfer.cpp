/*
 * Records goods changing hands as up to two rows of STKMOV under the transfers system, negative
 * for the origin and positive for the destination. lendCrates() builds a one-sided transfer from a
 * sale or purchase and hands it to writeTransfer().
 */
#include "daemon/stock/transfer.hpp"

#include "ground/db/database.hpp"

namespace noctar {

void writeTransfer(Context& context, const Transfer& transfer) {
    // Advances only when a side is written, so a lone destination still takes the transfer's own
    // line.
    int line = transfer.line;
    const auto storeSide = [&](const Holder& holder, Decimal quantity) {
        if (holder.kind == HolderKind::None)
            return;
        const bool depot = holder.kind == HolderKind::Depot;
        context.db.insert(STKMOV, {{STKMOV.SisCod, systems::transfers},
                                   {STKMOV.StkMTipo, transfer.document.type},
                                   {STKMOV.StkMNro, transfer.document.number},
                                   {STKMOV.StkMCuen, depot ? 0 : holder.number},
                                   {STKMOV.StkMLin, line++},
                                   {STKMOV.Cod_deposi, depot ? holder.number : 0},
                                   {STKMOV.StkMFech, transfer.date},
                                   {STKMOV.Cod_prod, transfer.product},
                                   {STKMOV.StkMLogCan, depot ? quantity : 0},
                                   {STKMOV.StkMBltCan, quantity.toInt()},
                                   {STKMOV.StkMCDif, holder.kind}});
    };
    db::Transaction transaction(context.db);
    storeSide(transfer.origin, -transfer.quantity);
    storeSide(transfer.destination, transfer.quantity);
    transaction.commit();
}

void lendCrates(Context& context, const StockMovement& movement) {
    const bool sale = movement.system == systems::sales;
    if ((!sale && movement.system != systems::purchases) || movement.account <= 0 || movement.quantity.isZero())
        return;
    Transfer transfer{.document = movement.document,
                      .line = movement.line,
                      .product = movement.product,
                      .date = movement.date,
                      .quantity = movement.quantity.abs()};
    // The other side stays empty, so one row is written. A sale of 5 crates, quantity -5, makes
    // the customer the destination with +5 packages; their return makes the customer the origin
    // with -5. A purchase of 5 gives the provider -5.
    Holder& party = movement.quantity < 0 ? transfer.destination : transfer.origin;
    party = {sale ? HolderKind::Customer : HolderKind::Provider, movement.account};
    writeTransfer(context, transfer);
}

} // namespace noctar

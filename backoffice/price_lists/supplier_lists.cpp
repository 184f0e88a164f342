/*
 * Deletes a purchase list from the bottom up in one transaction, dated prices first and the list
 * last.
 */
#include "backoffice/price_lists/supplier_lists.hpp"

#include "ground/db/database.hpp"
#include "schema/prices.hpp"

namespace backoffice {

void deletePurchaseList(Context& context, int list) {
    if (list == 0)
        return;
    db::Transaction transaction(context.db);
    // The list is read for update, so that its kind still holds when its rows are removed.
    const std::optional<db::Row> stored = context.db.findForUpdate(LISTA, list);
    if (!stored || (*stored)[LISTA.ListaTipo] != PriceListKind::Purchase)
        return;
    context.db.from(FECHAP).where(FECHAP.Cod_lista == list).remove();
    context.db.from(PRODPR).where(PRODPR.Cod_lista == list).remove();
    context.db.remove(*stored);
    transaction.commit();
}

} // namespace backoffice

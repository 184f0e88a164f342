/*
 * Checks, creates and offers to drop the pair of price lists, one per currency, that a creditor
 * can have. The check and the offer only read, while the creation writes and commits its own
 * transaction before it returns. New codes are derived from the creditor's number and move up past
 * those already taken.
 */
#include "backoffice/creditors/purchase_lists.hpp"

#include "ground/db/database.hpp"
#include "schema/creditors.hpp"
#include "schema/prices.hpp"

namespace backoffice {

namespace {

constexpr int nationalCurrency = 1;
constexpr int dollarCurrency = 2;
constexpr int noCodeLeft = 999'999;
constexpr int bigCreditor = 100'000;
constexpr int descriptionDigits = 6;
const QString title = "Listas de precios del proveedor";

bool isPurchaseListIn(Context& context, int list, int currency) {
    const std::optional<db::Row> row = context.db.find(LISTA, list);
    // Whatever is not a sale list passes, not just the type that insertFrom() writes.
    return row && (*row)[LISTA.Cod_moneda] == currency && (*row)[LISTA.ListaTipo] != PriceListKind::Sale;
}

/// Inserts the list at the first free code from `code` on; empty when it reaches the last.
std::optional<int> insertFrom(Context& context, int code, int currency, const QString& description) {
    for (; code < noCodeLeft; ++code) {
        // An insert that fails counts as a code already taken, and the next one is tried.
        if (context.db.insert(LISTA, {{LISTA.Cod_lista, code},
                                      {LISTA.Des_lista, description},
                                      {LISTA.Cod_moneda, currency},
                                      {LISTA.ListaTipo, PriceListKind::Purchase}}))
            return code;
    }
    return std::nullopt;
}

} // namespace

bool purchaseListsValid(Context& context, PurchaseLists lists) {
    // A code of 0 or below means no list and passes without a lookup.
    return (lists.national <= 0 || isPurchaseListIn(context, lists.national, nationalCurrency)) &&
           (lists.dollar <= 0 || isPurchaseListIn(context, lists.dollar, dollarCurrency));
}

std::optional<PurchaseLists> createPurchaseLists(Context& context, int creditor) {
    const QString description = "PROV" + QString::number(creditor).rightJustified(descriptionDigits);
    // Creditor 1234 starts at 101234 and 201234. From 100000 on the two ranges would run into each
    // other, so the search starts at 3 and 4 instead.
    const bool big = creditor >= bigCreditor;
    db::Transaction transaction(context.db);
    const std::optional<int> national =
        insertFrom(context, big ? 3 : bigCreditor + creditor, nationalCurrency, description);
    const std::optional<int> dollar =
        national ? insertFrom(context, big ? 4 : 2 * bigCreditor + creditor, dollarCurrency, description)
                 : std::nullopt;
    // The commit comes before the message, so the wait for the operator falls after it.
    transaction.commit();
    if (!dollar) {
        context.person.show({"No se pueden crear las listas al proveedor", title, Message::Tone::Information});
        return std::nullopt;
    }
    return PurchaseLists{*national, *dollar};
}

bool offerToDeletePurchaseLists(Context& context, int creditor, PurchaseLists lists) {
    // The creditor's own row still names the lists and must not count as another user of them.
    db::Query others = context.db.from(ACREED).where(ACREED.Nro_acreed != creditor);
    if (lists.national != 0 && lists.dollar != 0)
        others.where(ACREED.ProvLst1 == lists.national || ACREED.ProvLst2 == lists.dollar);
    else if (lists.national != 0)
        others.where(ACREED.ProvLst1 == lists.national);
    else if (lists.dollar != 0)
        others.where(ACREED.ProvLst2 == lists.dollar);
    else
        return false;
    // The question is put only when no other creditor has either list.
    return !others.exists() &&
           context.person.confirm("¿Desea eliminar las listas de precios asociadas al proveedor?", title, Answer::No);
}

} // namespace backoffice

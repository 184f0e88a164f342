#include "daemon/receivables/due_rows.hpp"
#include "schema/credit_terms.hpp"
#include "schema/documents.hpp"
#include "schema/payments.hpp"
#include "schema/sale_conditions.hpp"
#include "schema/sales.hpp"
#include "tools/demo/demo.hpp"

#include <map>
#include <set>

namespace demo {
namespace {

/// An instalment of an invoice on credit that its customer still owes, and that no order collects yet.
struct OpenInstalment {
    DocumentKey invoice;
    noctar::Due due;
    Decimal owed;
};

bool namedByAnOrder(const seed::Shop& shop, const DocumentKey& invoice, QDate due) {
    return noctar::rowsOf(shop.context(), invoice)
        .where(VENCIM.DocuFchVto == due && schema::ofKind(VENCIM.DocuAsoTip, DocumentKind::CollectionOrder))
        .exists();
}

/// The due-date profiles of the house's credit, whose instalments a statement of account asks for: what a cash sale
/// owes, its own ticket pays.
std::set<int> houseCreditProfiles(const seed::Shop& shop) {
    const db::Query houseCredit =
        shop.db().from(KMPAG).where(KMPAG.MPagCod == PERFIL.MPagCod && KMPAG.MPagTipo == MediumType::HouseCredit);
    std::set<int> profiles;
    for (const int profile : shop.db().from(PERFIL).where(db::exists(houseCredit)).values(PERFIL.PlazCod))
        profiles.insert(profile);
    return profiles;
}

/// By customer and currency, as each statement is sent.
std::map<std::pair<int, int>, std::vector<OpenInstalment>> openInstalments(const seed::Shop& shop) {
    const std::set<int> onCredit = houseCreditProfiles(shop);
    std::map<std::pair<int, int>, std::vector<OpenInstalment>> open;
    const std::vector<db::Row> invoices =
        shop.db()
            .from(DOCUME)
            .where(schema::ofKind(DOCUME.DocuTip, DocumentKind::Invoice) && DOCUME.DocuPend > 0)
            .orderByKey()
            .all();
    for (const db::Row& header : invoices) {
        const DocumentKey invoice{header[DOCUME.DocuTip], header[DOCUME.DocuNro]};
        const db::Query rows = noctar::rowsOf(shop.context(), invoice);
        for (const db::Row& instalment :
             db::Query(rows).where(VENCIM.DocuAsoTip == invoice.type && VENCIM.DocuAsoNro == invoice.number).all()) {
            const noctar::Due due = noctar::dueOf(instalment);
            if (!onCredit.contains(due.profile))
                continue;
            // A statement asks for whole pesos or dollars: the cents wait for the next one. Of a date with instalments
            // of several due types, it asks each its own.
            const Decimal owed =
                noctar::outstanding(db::Query(rows).where(VENCIM.DocuFchVto == due.date && VENCIM.VencTipo == due.type))
                    .truncated();
            if (owed > 0 && !namedByAnOrder(shop, invoice, due.date))
                open[{header[DOCUME.Nro_deudor], header[DOCUME.DocuMoneda]}].push_back({invoice, due, owed});
        }
    }
    return open;
}

} // namespace

int issueCollectionOrders(const seed::Shop& shop) {
    const QString type = "OCOB";
    const db::Query issued = shop.db().from(KVENTA).key(type);
    int number = issued.value(db::max(KVENTA.kvennro));
    const int first = number;
    for (const auto& [owner, open] : openInstalments(shop)) {
        const auto [customer, currency] = owner;
        // One order for each statement, naming every instalment that it collects and what it collects of each.
        const DocumentKey order{type, ++number};
        Decimal total;
        for (const OpenInstalment& instalment : open) {
            shop.db().insert(
                noctar::dueRow(instalment.invoice, order, instalment.due).set(VENCIM.VencOrden, instalment.owed));
            total += instalment.owed;
        }
        shop.put(KVENTA, {{KVENTA.kventip, type},
                          {KVENTA.kvennro, order.number},
                          {KVENTA.kvenstatus, SaleStatus::OrderWaiting},
                          {KVENTA.Nro_deudor, customer},
                          {KVENTA.kvenmoneda, currency},
                          {KVENTA.kvenpagomn, total},
                          {KVENTA.kvenobs, "ESTADO DE CUENTA"},
                          {KVENTA.kvensucu, seed::mainBranch},
                          {KVENTA.kvenTimeSt, shop.today().startOfDay()}});
    }
    return number - first;
}

} // namespace demo

/*
 * Carries a document's header between SaleHeader and its row in KVENTA, and moves that row's
 * status when the document is finished. storeHeader and saleHeaderFrom are two halves of one
 * mapping, so a column added to one normally belongs in the other. Lines are not touched here. The
 * time written by finishDocument matters beyond this code, because the credit window picks out
 * unposted sales by comparing it with the account's own.
 */
#include "pos/sale/document/sale_header.hpp"

#include "ground/db/database.hpp"
#include "pos/sale/document/conditions.hpp"
#include "schema/sale_conditions.hpp"
#include "shop/sales/status.hpp"

namespace pos {

bool InvoiceData::hasRut() const {
    constexpr int largestIdentityCard = 99'999'999;
    // Size alone tells the two documents apart: 12,345,678 is taken for an identity card, while
    // 100,000,000 or more counts as a RUT. The comparison is made in Decimal because a RUT has
    // more digits than an int can hold.
    return Decimal::leading(taxId) > largestIdentityCard;
}

// The header's own stamp is not used: the row gets the current time, so a caller that needs the
// stored stamp must read the header back.
void storeHeader(Context& context, const SaleHeader& header) {
    context.db.insert(KVENTA, {{KVENTA.kventip, header.key.type},
                               {KVENTA.kvennro, header.key.number},
                               {KVENTA.kvenstatus, header.status},
                               {KVENTA.Nro_deudor, header.customer},
                               {KVENTA.SCliNro, header.subCustomer},
                               {KVENTA.kvenRznSoc, header.invoiceData.name},
                               {KVENTA.kvenDir, header.invoiceData.address},
                               {KVENTA.kvenCedula, header.invoiceData.taxId},
                               {KVENTA.ksescod, header.session},
                               {KVENTA.LogiWkSt, header.workstation},
                               {KVENTA.kvensucu, header.branch},
                               {KVENTA.kvenmoneda, header.currency},
                               {KVENTA.kvenobs, header.observation},
                               {KVENTA.kvenafctip, header.owner.type},
                               {KVENTA.kvenafcnro, header.owner.number},
                               {KVENTA.kvenpagomn, header.amount},
                               {KVENTA.kvenpagous, header.financed},
                               {KVENTA.kvenTimeSt, context.clock.now()}});
}

std::optional<SaleHeader> headerOf(Context& context, const DocumentKey& document) {
    const std::optional<db::Row> row = context.db.find(KVENTA, document.type, document.number);
    return row ? std::optional(saleHeaderFrom(*row)) : std::nullopt;
}

// The key, invoice data and owner are filled by position. Name, address and tax id must keep that
// order, since a swap among them could compile unnoticed.
SaleHeader saleHeaderFrom(const db::Row& row) {
    return {.key = {row[KVENTA.kventip], row[KVENTA.kvennro]},
            .status = row[KVENTA.kvenstatus],
            .customer = row[KVENTA.Nro_deudor],
            .subCustomer = row[KVENTA.SCliNro],
            .invoiceData = {row[KVENTA.kvenRznSoc], row[KVENTA.kvenDir], row[KVENTA.kvenCedula]},
            .session = row[KVENTA.ksescod],
            .workstation = row[KVENTA.LogiWkSt],
            .branch = row[KVENTA.kvensucu],
            .currency = row[KVENTA.kvenmoneda],
            .observation = row[KVENTA.kvenobs],
            .owner = {row[KVENTA.kvenafctip], row[KVENTA.kvenafcnro]},
            .amount = row[KVENTA.kvenpagomn],
            .financed = row[KVENTA.kvenpagous],
            .stamp = row[KVENTA.kvenTimeSt]};
}

db::Condition fiscalDocumentRows(const DocumentKey& ticket) {
    return schema::documentsOfTicket(ticket);
}

db::Query fiscalDocumentsQuery(Context& context, const DocumentKey& ticket) {
    return context.db.from(KVENTA).where(fiscalDocumentRows(ticket)).orderByKey();
}

void finishDocument(Context& context, const DocumentKey& document, StatusMove move) {
    // A pending ticket has no time of its own: its confirmation gives it its place in the daemon's queue.
    const bool stamped = move.to == SaleStatus::Confirmed || document.isOrder();
    // Any other move replaces the time that storeHeader wrote with a null one. A ticket confirmed
    // at 10:00:00 is stamped 10:00:01, and windowLess counts it as unposted only while that is
    // later than the account's stamp.
    const QDateTime stamp = stamped ? context.clock.now().addSecs(1) : QDateTime();
    sales::moveStatus(context.db.from(KVENTA).key(document.type, document.number), move, {{KVENTA.kvenTimeSt, stamp}});
}

std::vector<DocumentKey> pendingTickets(Context& context, const QString& session) {
    // The number sorts before the type, so tickets of different series come out interleaved: 12 of
    // one, 13 of another, then 14 of the first. Only tickets are wanted, so ticketRows keeps out
    // other pending documents of the same session.
    const auto rows = context.db.from(KVENTA)
                          .select(KVENTA.kventip, KVENTA.kvennro)
                          .where(KVENTA.ksescod == session && KVENTA.kvenstatus == SaleStatus::Pending)
                          .where(ticketRows())
                          .orderBy(KVENTA.kvennro, KVENTA.kventip)
                          .all();
    std::vector<DocumentKey> tickets;
    tickets.reserve(rows.size());
    for (const db::Row& row : rows)
        tickets.push_back({row[KVENTA.kventip], row[KVENTA.kvennro]});
    return tickets;
}

} // namespace pos

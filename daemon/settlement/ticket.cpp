/*
 * Reads from the database what a settlement works on and gathers it into one Ticket. Payments take
 * two steps, rows joined to their instruments and then Payment values, so that rows fetched for
 * several tickets at once can be converted apart from the query. readTicket() is handed payments
 * and fiscal documents already read, and adds the collection lines itself. It relies on the header
 * having been selected with collectionLineCount(), whose value decides whether those lines are
 * queried.
 */
#include "daemon/settlement/ticket.hpp"

#include "ground/core/text.hpp"
#include "ground/db/database.hpp"
#include "schema/company.hpp"
#include "schema/documents.hpp"
#include "schema/instruments.hpp"
#include "schema/payments.hpp"
#include "schema/sale_conditions.hpp"
#include "schema/sales.hpp"
#include "shop/sales/stored_payment.hpp"

namespace noctar {
namespace {

// Shared by the count in the header's query and by the reading of the lines: if the two conditions
// differed, a count of zero could hide lines that should be settled.
db::Condition collectsMoney() {
    return db::in(KVENTA1.kvenflag, {LineKind::OutsideCollection, LineKind::OrderCollection});
}

std::vector<CollectionLine> collectionLinesOf(Context& context, const DocumentKey& ticket) {
    std::vector<CollectionLine> lines;
    for (const db::Row& row :
         context.db.from(KVENTA1).key(ticket.type, ticket.number).where(collectsMoney()).orderByKey().all()) {
        CollectionLine line{.currency = row[KVENTA1.klinmoneda], .amount = row[KVENTA1.kvenprecio]};
        // An outside entity's line keeps the unnumbered order and counts. An order line that names
        // another kind of document stays in the list with `counts` false: sumsOf() leaves its
        // amount out, while shareOrders() still sees the document it names.
        if (row[KVENTA1.kvenflag] == LineKind::OrderCollection) {
            line.order = {row[KVENTA1.kvenasotip], row[KVENTA1.kvenasonro]};
            line.counts = line.order.isCollectionOrder();
        }
        lines.push_back(line);
    }
    return lines;
}

} // namespace

// The KVENTA columns belong to the enclosing query, so this works only inside one that reads
// KVENTA.
db::Computed<int> collectionLineCount(db::Database& db) {
    return db::valueOf(db.from(KVENTA1).where(KVENTA1.kventip == KVENTA.kventip && KVENTA1.kvennro == KVENTA.kvennro &&
                                              collectsMoney()),
                       db::count());
}

bool Payment::isForCollectionOrder() const {
    return type.startsWith(paper::collectionOrder);
}

std::vector<Payment> paymentsOf(Context& context, const DocumentKey& ticket) {
    return paymentsFrom(paymentRowsOf(context, {&ticket, 1}));
}

std::vector<db::Row> paymentRowsOf(Context& context, std::span<const DocumentKey> tickets) {
    // Whether a payment's instrument is stored only tells whether its number was free when the payments were read: an
    // instrument written since under that number sends the new one to a variant of it.
    db::Query query = context.db.from(KPAGO);
    // A left join, since a payment without a stored instrument must still come back. Type, number
    // and issuer must all match.
    query
        .leftJoin(OPFI, OPFI.OpFiTipo == KPAGO.OpFiTipo && OPFI.OpFiNro == KPAGO.kOpFiNro &&
                            OPFI.OpFiEmitNr == KPAGO.kOpFiEmitN)
        .with(OPFI.OpFiTipo);
    return query.where(keyIsOneOf(KPAGO, tickets)).orderByKey().all();
}

std::vector<Payment> paymentsFrom(std::span<const db::Row> rows) {
    std::vector<Payment> payments;
    payments.reserve(rows.size());
    for (const db::Row& row : rows) {
        Payment& payment = payments.emplace_back(sales::storedPayment<Payment>(row));
        // Blank here means that the join found no instrument, so rows read without that join
        // cannot be passed in.
        payment.numberIsFree = text::isBlank(row[OPFI.OpFiTipo]);
    }
    return payments;
}

Ticket readTicket(BatchMemory& memory, const db::Row& header, QDate date, std::vector<Payment> payments,
                  std::vector<FiscalDocument> documents) {
    const DocumentKey key{header[KVENTA.kventip], header[KVENTA.kvennro]};
    const std::optional<db::Row>& session = memory.find(KSESION, header[KVENTA.ksescod]);
    const std::optional<db::Row>& workstation = memory.find(LOGIN, header[KVENTA.LogiWkSt]);
    // A session or workstation that is not found leaves its codes at 0 and does not stop the
    // settlement.
    return Ticket{.key = key,
                  .date = date,
                  .stamp = header[KVENTA.kvenTimeSt],
                  .branch = header[KVENTA.kvensucu],
                  .customer = header[KVENTA.Nro_deudor],
                  .cashier = session ? (*session)[KSESION.UsuaCod] : 0,
                  .sector = workstation ? (*workstation)[LOGIN.Cod_sector] : 0,
                  .section = workstation ? (*workstation)[LOGIN.Cod_seccio] : 0,
                  .observation = header[KVENTA.kvenobs],
                  .documents = std::move(documents),
                  .payments = std::move(payments),
                  .lines = header[collectionLineCount(memory.context.db)] > 0 ? collectionLinesOf(memory.context, key)
                                                                              : std::vector<CollectionLine>()};
}

std::vector<FiscalDocument> fiscalDocumentsAgainst(Context& context, const DocumentKey& ticket) {
    std::vector<FiscalDocument> documents;
    for (const db::Row& row :
         context.db.from(KVENTA)
             .where(schema::documentsOfTicket(ticket))
             .leftJoin(DOCUME, DOCUME.DocuTip == KVENTA.kventip && DOCUME.DocuNro == KVENTA.kvennro)
             .select(KVENTA.kventip, KVENTA.kvennro, KVENTA.kvenstatus, DOCUME.DocuTip, DOCUME.DocuMoneda,
                     DOCUME.DocuPend)
             .orderByKey()
             .all()) {
        const DocumentKey key{row[KVENTA.kventip], row[KVENTA.kvennro]};
        // The left join leaves DocuTip empty until the document has its row in DOCUME. A confirmed
        // sale of a kind that is posted therefore awaits posting on a first read, and no longer
        // does when read again after its row is stored.
        const bool awaitsPosting = key.isPostedAsDocument() && row[KVENTA.kvenstatus] == SaleStatus::Confirmed &&
                                   row[DOCUME.DocuTip].isEmpty();
        documents.push_back({key, row[DOCUME.DocuMoneda], row[DOCUME.DocuPend], awaitsPosting});
    }
    return documents;
}

} // namespace noctar

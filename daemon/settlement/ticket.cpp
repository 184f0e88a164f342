#include "daemon/settlement/ticket.hpp"

#include "schema/company.hpp"
#include "schema/documents.hpp"
#include "schema/payments.hpp"
#include "schema/sales.hpp"
#include "shared/db/database.hpp"

namespace noctar {
namespace {

std::vector<Payment> paymentsOf(Context& context, const DocumentKey& ticket) {
    std::vector<Payment> payments;
    for (const db::Row& row : context.db.from(KPAGO).key(ticket.type, ticket.number).orderByKey().all()) {
        payments.push_back({.type = row[KPAGO.OpFiTipo],
                            .number = row[KPAGO.kOpFiNro],
                            .issuer = row[KPAGO.kOpFiEmitN],
                            .currency = row[KPAGO.kCod_moned],
                            .amount = row[KPAGO.kOpFiImpor],
                            .dueDate = row[KPAGO.kOpFiVencF]});
    }
    return payments;
}

std::vector<CollectionLine> collectionLinesOf(Context& context, const DocumentKey& ticket) {
    std::vector<CollectionLine> lines;
    for (const db::Row& row :
         context.db.from(KVENTA1)
             .key(ticket.type, ticket.number)
             .where(db::in(KVENTA1.kvenflag, {LineKind::OutsideCollection, LineKind::OrderCollection}))
             .orderByKey()
             .all()) {
        CollectionLine line{.currency = row[KVENTA1.klinmoneda], .amount = row[KVENTA1.kvenprecio]};
        if (row[KVENTA1.kvenflag] == LineKind::OrderCollection) {
            line.order = {row[KVENTA1.kvenasotip], row[KVENTA1.kvenasonro]};
            line.counts = line.order.isCollectionOrder();
        }
        lines.push_back(line);
    }
    return lines;
}

} // namespace

bool Payment::isForCollectionOrder() const {
    return type.startsWith(paper::collectionOrder);
}

std::optional<Ticket> readTicket(Context& context, const DocumentKey& key, QDate date) {
    const std::optional<db::Row> found =
        context.db.from(KVENTA)
            .key(key.type, key.number)
            .leftJoin(KSESION, KSESION.ksescod == KVENTA.ksescod)
            .leftJoin(LOGIN, LOGIN.LogiWkSt == KVENTA.LogiWkSt)
            .select(KVENTA.kvenTimeSt, KVENTA.kvensucu, KVENTA.Nro_deudor, KVENTA.kvenobs, KSESION.UsuaCod,
                    LOGIN.Cod_sector, LOGIN.Cod_seccio)
            .first();
    if (!found)
        return std::nullopt;
    const db::Row& row = *found;
    return Ticket{.key = key,
                  .date = date,
                  .stamp = row[KVENTA.kvenTimeSt],
                  .branch = row[KVENTA.kvensucu],
                  .customer = row[KVENTA.Nro_deudor],
                  .cashier = row[KSESION.UsuaCod],
                  .sector = row[LOGIN.Cod_sector],
                  .section = row[LOGIN.Cod_seccio],
                  .observation = row[KVENTA.kvenobs],
                  .documents = pdaem915(context, key),
                  .payments = paymentsOf(context, key),
                  .lines = collectionLinesOf(context, key)};
}

std::vector<FiscalDocument> pdaem915(Context& context, const DocumentKey& ticket) {
    std::vector<FiscalDocument> documents;
    for (const db::Row& row :
         context.db.from(KVENTA)
             .where(KVENTA.kvenafctip == ticket.type && KVENTA.kvenafcnro == ticket.number)
             .leftJoin(DOCUME, DOCUME.DocuTip == KVENTA.kventip && DOCUME.DocuNro == KVENTA.kvennro)
             .select(KVENTA.kventip, KVENTA.kvennro, KVENTA.kvenstatus, DOCUME.DocuTip, DOCUME.DocuMoneda,
                     DOCUME.DocuPend)
             .orderByKey()
             .all()) {
        const DocumentKey key{row[KVENTA.kventip], row[KVENTA.kvennro]};
        const bool awaitsPosting =
            key.isFiscal() && row[KVENTA.kvenstatus] == SaleStatus::Confirmed && row[DOCUME.DocuTip].isEmpty();
        if (key.isOneOf({u"FC", u"NC", u"DC"}))
            documents.push_back({key, row[DOCUME.DocuMoneda], row[DOCUME.DocuPend], awaitsPosting});
    }
    return documents;
}

} // namespace noctar

#include "pos/sale/payment/correction.hpp"

#include "ground/db/database.hpp"
#include "pos/sale/document/sale_header.hpp"
#include "pos/till/audit.hpp"
#include "schema/payments.hpp"
#include "shop/sales/status.hpp"

namespace pos {
namespace {

bool resetIfConfirmed(Context& context, const DocumentKey& ticket) {
    std::optional<db::Row> header = context.db.findForUpdate(KVENTA, ticket.type, ticket.number);
    if (!header || (*header)[KVENTA.kvenstatus] != SaleStatus::Confirmed)
        return false;
    for (const db::Row& document : fiscalDocumentsQuery(context, ticket).forUpdate().all()) {
        if (document[KVENTA.kvenstatus] != SaleStatus::Confirmed)
            return false;
    }
    constexpr StatusMove reopened{SaleStatus::Confirmed, SaleStatus::Pending};
    sales::moveStatus(context.db.from(KVENTA).key(ticket.type, ticket.number), reopened);
    sales::moveStatus(fiscalDocumentsQuery(context, ticket), reopened);
    context.db.from(KPAGO).key(ticket.type, ticket.number).where(KPAGO.OpFiTipo != paper::collectionOrder).remove();
    return true;
}

} // namespace

bool isReturnTicket(Context& context, const DocumentKey& ticket) {
    const std::optional<SaleHeader> header = headerOf(context, ticket);
    return ticket.isTicket() && header && header->owner != ticket;
}

bool reopenPayment(Context& context, const DocumentKey& ticket, int user) {
    const auto refuse = [&](const QString& reason) {
        context.person.tell(reason, "Kav");
        return false;
    };
    if (!ticket.isTicket())
        return refuse("El procedimiento espera un ticket");
    if (isReturnTicket(context, ticket))
        return refuse("No se puede corregir el pago de una devolución");
    bool reset = false;
    context.db.transact([&] {
        reset = resetIfConfirmed(context, ticket);
        if (reset)
            addAuditLine(context, user, "Corrección de pago en " + auditedDocument(ticket));
    });
    return reset || refuse("No se puede corregir el pago: la venta ya fue procesada o no está confirmada");
}

} // namespace pos

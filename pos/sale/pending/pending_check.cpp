#include "pos/sale/pending/pending_check.hpp"

#include "pos/sale/document/sale_header.hpp"
#include "pos/till/till.hpp"
#include "shared/ui/kit.hpp"

namespace pos {
namespace {

void pickUp(Till& till, const QString& session) {
    const std::vector<DocumentKey> tickets = pendingTickets(till, session);
    if (tickets.empty())
        till.person.tell("No hay ventas pendientes", "Levantar venta pendiente");
    // PENDING(pklevantar): with exactly one, resume tickets.front(); with more, open wpend once
}

void settleAll(Till& till, const QString& session) {
    if (pendingTickets(till, session).empty())
        return;
    till.person.tell("Existen ventas pendientes sin confirmar ó anular", "Aviso");
    // PENDING(wpend): while it is left with tickets listed, xmsg("No puede quedar ninguna venta pendiente", 0, 6) and
    // reopen it
    till.desk().xhidemsg();
}

} // namespace

bool ppend(Till& till, const QString& session, PendingCheck check) {
    if (check == PendingCheck::PickUp)
        pickUp(till, session);
    else
        settleAll(till, session);
    return pendingTickets(till, session).empty();
}

} // namespace pos

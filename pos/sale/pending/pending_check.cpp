/*
 * Settles what a cash session still has pending, either by one pass over the tickets or by a loop
 * that lasts until none is left or the cashier insists on giving up. Neither route reports its
 * outcome: the tickets are queried afresh at the end, and that query alone answers the caller.
 */
#include "pos/sale/pending/pending_check.hpp"

#include "ground/ui/kit.hpp"
#include "pos/sale/document/sale_header.hpp"
#include "pos/sale/pending/pending_list.hpp"
#include "pos/sale/pending/pick_up.hpp"
#include "pos/till/till.hpp"

namespace pos {
namespace {

constexpr int warningPriority = 6;

void pickUp(Till& till, const QString& session) {
    const std::vector<DocumentKey> tickets = pendingTickets(till, session);
    if (tickets.empty())
        till.person.tell("No hay ventas pendientes", "Levantar venta pendiente");
    else if (tickets.size() == 1)
        resumePendingTicket(till, tickets.front(), session);
    else
        listPendingTickets(till, session);
}

void settleAll(Till& till, const QString& session) {
    if (pendingTickets(till, session).empty())
        return;
    till.person.tell("Existen ventas pendientes sin confirmar ó anular", "Aviso");
    // Whoever insists may give the closing up: a ticket in dollars cannot be settled on a day without rates.
    for (bool warned = false; !listPendingTickets(till, session); warned = true) {
        // The first return from the list with tickets left goes straight to the notice. From the
        // second on this question comes first, and a yes ends the loop with tickets still pending.
        if (warned && till.person.confirm("¿Cancela el programa? (S/N)", {}, Answer::No))
            break;
        till.desk().showOnStrip("No puede quedar ninguna venta pendiente", 0, warningPriority);
    }
    till.desk().clearStrip();
}

} // namespace

bool dealWithPendingTickets(Till& till, const QString& session, PendingCheck check) {
    if (check == PendingCheck::PickUp)
        pickUp(till, session);
    else
        settleAll(till, session);
    return pendingTickets(till, session).empty();
}

} // namespace pos

/*
 * Shows a session's pending tickets with what each has to pay in both currencies, and resumes the
 * one chosen. The rows are queried again after each resumed ticket, and the query that finds none
 * closes the panel by itself. How the panel closed is the result.
 */
#include "pos/sale/pending/pending_list.hpp"

#include "ground/db/database.hpp"
#include "ground/ui/kit.hpp"
#include "pos/sale/completion/payable.hpp"
#include "pos/sale/document/sale_header.hpp"
#include "pos/sale/pending/pick_up.hpp"
#include "pos/till/till.hpp"
#include "schema/customers.hpp"
#include "shop/prices/currency.hpp"

namespace pos {
namespace {

struct PendingTicket {
    DocumentKey key;
    QString customer;
    AmountsDue due;
};

std::vector<PendingTicket> describePending(Context& context, const QString& session) {
    std::vector<PendingTicket> tickets;
    for (const DocumentKey& key : pendingTickets(context, session)) {
        const QString customer = context.db.from(KVENTA)
                                     .key(key.type, key.number)
                                     .join(DEUDOR, DEUDOR.Nro_deudor == KVENTA.Nro_deudor)
                                     .value(DEUDOR.Nom_deudor);
        tickets.push_back({key, customer, ticketPayable(context, key)});
    }
    return tickets;
}

} // namespace

bool listPendingTickets(Till& till, const QString& session) {
    ui::Panel panel(till, "Levanta tickets pendientes");
    ui::List<PendingTicket> list;
    // One helper builds both amount columns, with a member pointer telling which part of the
    // amounts due to read. The accessor copies that pointer, since it is still used after this
    // call has returned.
    const auto amountColumn = [&](int currency, Decimal AmountsDue::*part) {
        const auto amount = [part](const PendingTicket& ticket) { return ticket.due.*part; };
        list.column("Pago " + prices::currencySymbol(till, currency).trimmed(), amount).width(12).grouped(false);
    };
    list.column(" Tipo ", [](const PendingTicket& ticket) { return ticket.key.type; }).width(7);
    list.column(" Número ", [](const PendingTicket& ticket) { return ticket.key.number; }).width(7);
    list.column(" Cliente ", &PendingTicket::customer).width(30).upperCase();
    amountColumn(nationalCurrency, &AmountsDue::national);
    amountColumn(dollarCurrency, &AmountsDue::dollars);
    list.source([&] {
        std::vector<PendingTicket> tickets = describePending(till, session);
        // Accepting from inside the source is what makes `run` return true; F10 closes without
        // accepting and returns false.
        if (tickets.empty())
            panel.accept();
        return tickets;
    });
    list.onChoose([&](const PendingTicket& ticket) {
        resumePendingTicket(till, ticket.key, session);
        // The ticket may have been paid, voided or left pending, so the rows are fetched anew:
        // with two tickets, paying one leaves one row, and paying that one too closes the panel.
        list.reloadKeepingRow();
    });

    panel.setHeading("Ventas pendientes de la sesión");
    panel.content(list);
    panel.hint(ui::Enter, "Selecciona venta");
    panel.key(ui::F10, "Terminar", [&] { panel.close(); });
    return panel.run();
}

} // namespace pos

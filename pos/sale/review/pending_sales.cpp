/*
 * Lists the tickets that wait for payment, whatever day or session they come from, and hands the
 * chosen one to resumePendingTicket. The list draws its rows from a query that it can run again,
 * so F5 and the return from a resumed ticket both show what the database then holds.
 */
#include "ground/db/database.hpp"
#include "ground/ui/kit.hpp"
#include "pos/sale/document/conditions.hpp"
#include "pos/sale/pending/pick_up.hpp"
#include "pos/sale/review/review.hpp"
#include "pos/till/till.hpp"
#include "schema/customers.hpp"
#include "schema/sales.hpp"

namespace pos {

void listAllPendingTickets(Till& till) {
    ui::List<db::Row> list;
    // Left joins keep a ticket in the list even when its session or its customer has no row.
    list.source([&](int limit) {
        return till.db.from(KVENTA)
            .leftJoin(KSESION, KSESION.ksescod == KVENTA.ksescod)
            .leftJoin(DEUDOR, DEUDOR.Nro_deudor == KVENTA.Nro_deudor)
            .select(KVENTA.kventip, KVENTA.kvennro, KVENTA.Nro_deudor, KVENTA.ksescod, DEUDOR.Nom_deudor,
                    KSESION.ksesini)
            .where(KVENTA.kvenstatus == SaleStatus::Pending && ticketRows())
            .where(KVENTA.ksescod != QString())
            .orderByKey()
            .limit(limit)
            .all();
    });
    list.column("Tipo", KVENTA.kventip);
    list.column("Número", KVENTA.kvennro);
    list.column("Cliente", KVENTA.Nro_deudor).grouped();
    list.column("Nombre", DEUDOR.Nom_deudor).width(30).upperCase();
    list.column("Fecha", [](const db::Row& row) { return row[KSESION.ksesini].date(); });
    // The type and number together identify the ticket; its session goes along as a separate
    // argument.
    list.onChoose([&](const db::Row& row) {
        resumePendingTicket(till, {row[KVENTA.kventip], row[KVENTA.kvennro]}, row[KVENTA.ksescod]);
        list.reloadKeepingRow();
    });

    ui::Panel panel(till, "Ventas Pendientes");
    panel.setHeading("Ventas pendientes");
    panel.content(list);
    panel.hint(ui::Enter, "Selecciona venta").when([&] { return !list.empty(); });
    panel.key(ui::F5, "Renovar", [&] { list.reload(); });
    panel.key(ui::F10, "Terminar", [&] { panel.close(); });
    panel.run();
}

} // namespace pos

/*
 * Shows the state of the tills and sessions in three list panels. Each list gets its rows from a
 * source function that queries again when it is called, so renewing a list reads current data.
 * From the tills in use, choosing a cashier's till leads through showCashOf() to the holdings of
 * its earliest open session; from the sessions of a day, a finished one can have its close printed
 * again.
 */
#include "pos/cash/screens/supervision.hpp"

#include "ground/core/dates.hpp"
#include "ground/db/database.hpp"
#include "ground/ui/kit.hpp"
#include "pos/cash/reports/cashier_reports.hpp"
#include "pos/cash/screens/paper_rows.hpp"
#include "pos/cash/tills.hpp"
#include "pos/till/till.hpp"
#include "schema/company.hpp"
#include "schema/sales.hpp"
#include "shop/company/identity.hpp"

namespace pos {
namespace {

QString kindName(const MannedTill& till) {
    switch (till.kind) {
    case TillMode::Supervisor: return "supervisor";
    case TillMode::Cashier: return "cajero";
    case TillMode::Vendor: return "vendedor";
    // Any mode not named above is shown as "envases".
    default: return "envases";
    }
}

void showCashOf(Till& till, const MannedTill* watched) {
    const QString title = company::currentIdentity(till).title;
    // The pointer may be null, as when the list has no current row, so it is tested before the
    // kind is read.
    if (!watched || watched->kind != TillMode::Cashier)
        return till.person.tell("Sólo se pueden arquear puestos de cajeros", title);
    const QString session = earliestOpenSession(till, watched->workstation);
    if (session.isEmpty())
        return till.person.tell("No hay ninguna sesión abierta en ese puesto", title);
    showSessionHoldings(till, session);
}

std::vector<db::Row> sessionsOpenedOn(Till& till, QDate day, int limit) {
    // Without a day there is no prefix to search by, so no session is listed.
    if (day.isNull())
        return {};
    // The left join keeps a session in the list even if its user is not found. A session's code
    // begins with its day: 202603160020 is found by the prefix 20260316.
    return till.db.from(KSESION)
        .leftJoin(USUARI, USUARI.UsuaCod == KSESION.UsuaCod)
        .where(db::hasPrefix(KSESION.ksescod, dates::compactDate(day)))
        .orderByKey()
        .limit(limit)
        .all();
}

} // namespace

void showSessionHoldings(Till& till, const QString& session) {
    ui::List<PaperRow> rows;
    rows.source([&] { return paperRows(expectedHoldings(till, session).tally); });
    addPaperColumns(rows);
    rows.column("Monto", &PaperRow::amount).grouped(false);

    ui::Panel panel(till, "Arqueo de caja, retiro, etc");
    panel.setHeading("Estado de caja " + till.workstation);
    panel.content(rows);
    panel.hint(ui::F5, "Renovar datos");
    panel.key(ui::F10, "Terminar", [&] { panel.close(); });
    panel.run();
}

void showTillsInUse(Till& till) {
    const int branch = company::currentIdentity(till).branch;
    ui::List<MannedTill> tills;
    tills.source([&] { return mannedTills(till, branch); });
    tills.column("Puesto", &MannedTill::workstation).width(LOGIN.LogiWkSt.width());
    tills.column("Usuario", &MannedTill::user).width(USUARI.UsuaNom.width()).upperCase();
    tills.column("Tipo", kindName).width(10);
    tills.onChoose([&](const MannedTill& watched) { showCashOf(till, &watched); });

    ui::Panel panel(till, "kCajas");
    panel.setHeading("Situación de las cajas");
    panel.content(tills);
    panel.key(ui::Enter, "Estado de la caja", [&] { showCashOf(till, tills.current()); });
    panel.hint(ui::F5, "Renovar datos");
    panel.key(ui::F10, "Terminar", [&] { panel.close(); });
    panel.run();
}

void listDaySessions(Till& till) {
    ui::DateField day("Sesiones de la fecha");
    day.set(till.clock.today());
    ui::List<db::Row> sessions;
    sessions.source([&](int limit) { return sessionsOpenedOn(till, day.value(), limit); });
    sessions.column("Código", KSESION.ksescod).width(KSESION.ksescod.width());
    sessions.column("Usuario", USUARI.UsuaNom).width(USUARI.UsuaNom.width()).upperCase();
    sessions.column("Inicio", KSESION.ksesini).fullYear().width(20);
    sessions.column("Final", KSESION.ksesfin).fullYear().width(20);
    sessions.filters({&day});
    sessions.loadOnDemand();
    sessions.onChoose([](const db::Row&) {}); // Enter stays in the list
    // Loads the list the first time only: once it has been loaded, F2 and F3 leave its rows as
    // they are.
    const auto loadOnce = [&] {
        if (sessions.loads() == 0)
            sessions.reload();
    };

    ui::Panel panel(till, "Trabajar con Sesiones");
    panel.content(ui::Column{ui::Row{day, ui::gap()}, sessions});
    panel.key(ui::F2, "Salir de la grilla", [&] {
        panel.focus(day);
        loadOnce();
    });
    panel.key(ui::F3, "Reimprimir cierre", [&] {
        // A session without an end is still open, so it has no close to print again; the pointer
        // is tested first, as there may be no current row.
        if (const db::Row* session = sessions.current(); session && !(*session)[KSESION.ksesfin].isNull())
            reprintCloseReport(till, (*session)[KSESION.ksescod]);
        // F3 pressed before any load has no row to print and just fills the list.
        loadOnce();
    });
    panel.key(ui::F10, "Terminar", [&] { panel.close(); });
    panel.run();
}

} // namespace pos

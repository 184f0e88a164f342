/*
 * Runs the two screens on which a cashier declares what the drawer holds. takeCashierDeclaration()
 * lists papers and currencies with an amount to type; on a cash row it can open
 * countCashByDenomination(), whose total then replaces that amount. The counts stay in memory per
 * currency while the declaration is open, so a second count goes on from the first. The session is
 * closed only after the panel was confirmed.
 */
#include "pos/cash/screens/declaration.hpp"

#include "ground/ui/forms/model/messages.hpp"
#include "ground/ui/kit.hpp"
#include "pos/cash/close_record.hpp"
#include "pos/cash/reports/cashier_reports.hpp"
#include "pos/cash/screens/paper_rows.hpp"
#include "pos/till/till.hpp"
#include "shop/prices/currency.hpp"

namespace pos {

CashCount countCashByDenomination(Context& context, int currency, CashCount count) {
    if (count.empty())
        count = emptyCount(context, currency);

    ui::NumberField quantity("Cantidad", 4);
    ui::List<Pile> piles;
    piles.source([&] { return count; });
    // A row's number is used below as the index into count, so the list must keep the order of the
    // piles.
    piles.keepOrder();
    piles.column("Valor", &Pile::value);
    piles.editable("Cantidad", &Pile::quantity, quantity, [&](Pile& pile) {
        pile.quantity = quantity.integer();
        return true;
    });
    // Only Enter takes a row into the total on show, and F5 goes back to the rows so taken.
    piles.onChoose([&](const Pile& pile) {
        count[piles.currentRow()] = pile;
        piles.moveTo(piles.currentRow() + 1);
    });

    ui::Panel panel(context, "Declaración del efectivo");
    panel.setHeading("Declaración del efectivo en " + prices::currencyName(context, currency).toUpper());
    panel.content(ui::Row{
        piles,
        ui::Column{ui::total("Total", [&] { return panel.amount(totalOf(count)); }), ui::gap()}.stretch(),
    });
    panel.hint(ui::Enter, "Sumar al total");
    panel.key(ui::F10, "Continuar", [&] { panel.accept(); });
    panel.run();
    // Takes in a quantity still being edited before the records are read. The result comes from
    // the rows, not from count, so it includes quantities never added to the total on show.
    piles.storeEdit();
    return piles.records();
}

bool takeCashierDeclaration(Till& till, const QString& session) {
    // The rows start from an empty tally, not from the session's, so no computed amount can show.
    const Tally papers = emptyTally(till);
    PerCurrency<CashCount> counts;

    ui::NumberField amount("Monto", 9, 2);
    ui::List<PaperRow> rows;
    rows.source([&] { return paperRows(papers); });
    addPaperColumns(rows);
    rows.editable("Monto", &PaperRow::amount, amount, [&](PaperRow& row) {
        row.amount = amount.value();
        return true;
    });

    ui::Panel panel(till, "Cierre de caja");
    const auto cancel = [&] { panel.close(); };
    // The test for an empty list comes first because current() is dereferenced.
    const auto onCashRow = [&] { return !rows.empty() && rows.current()->paper.startsWith(paper::cash); };
    const auto countCash = [&] {
        PaperRow row = *rows.current();
        // A reference, so that the new count is kept for the next time this currency is counted.
        CashCount& count = counts[row.currency];
        count = countCashByDenomination(till, row.currency, count);
        row.amount = totalOf(count);
        rows.replace(rows.currentRow(), row);
    };
    const auto confirm = [&] {
        // A sum past what the close's columns hold could not be stored once the session has ended.
        if (!closeFits(till, session, Declaration(rows.records().begin(), rows.records().end())))
            return till.person.warn(forms::messages::outOfRange(amount.label()));
        panel.accept();
    };

    panel.setHeading("Declaración del cierre de caja");
    panel.content(rows);
    panel.key(ui::F2, "Cancelar cierre", cancel);
    panel.key(ui::F4, "Efectivo", countCash).when(onCashRow);
    panel.key(ui::F10, "Confirmar declaración", confirm);
    panel.menu("Acciones", ui::alt('A'),
               {{"Cancelar", cancel}, {"Efectivo", countCash, onCashRow}, {"Confirmar declaracion", confirm}});
    if (!panel.run())
        return false;
    closeWithDeclaration(till, session, Declaration(rows.records().begin(), rows.records().end()));
    return true;
}

} // namespace pos

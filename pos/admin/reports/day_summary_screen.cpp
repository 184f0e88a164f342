/*
 * Shows the day's sales by payment means in a grid, with a branch and a date above it. The list's
 * source reads both fields each time it runs, asks `daySalesByMeans` for the sums and has
 * `linesOf` round and sort them. Keys change the branch, export the list or close the panel.
 */
#include "ground/export/screens/grid_menu.hpp"
#include "ground/ui/kit.hpp"
#include "pos/admin/reports/day_summary.hpp"
#include "pos/admin/reports/entries.hpp"
#include "pos/export/export_dialog.hpp"
#include "pos/session/screens/session_screens.hpp"
#include "pos/till/till.hpp"
#include "schema/money.hpp"
#include "shop/company/identity.hpp"

namespace pos {
namespace {

/// A line of the grid: the summary's figures rounded once, each total from the unrounded ones.
struct SummaryLine {
    int means = 0;
    QString name;
    // `linesOf` fills these by position, so their order here must match the order there: sales,
    // returns and totals, each with the national amount first.
    Decimal salesNational, salesDollars, returnsNational, returnsDollars, totalNational, totalDollars;
};

std::vector<SummaryLine> linesOf(const std::vector<DaySummaryRow>& summary) {
    std::vector<SummaryLine> lines;
    for (const DaySummaryRow& row : summary) {
        // Sales of 10.004 less returns of 5.006 show as 10.00, 5.01 and a total of 5.00 (from
        // 4.998), not the 4.99 that the rounded figures would give.
        lines.push_back({row.means, row.name, row.salesNational.rounded(2), row.salesDollars.rounded(2),
                         row.returnsNational.rounded(2), row.returnsDollars.rounded(2),
                         (row.salesNational - row.returnsNational).rounded(2),
                         (row.salesDollars - row.returnsDollars).rounded(2)});
    }
    // Replaces the order of first appearance by that of the means' number.
    std::ranges::stable_sort(lines, {}, &SummaryLine::means);
    return lines;
}

/// The headings of the amount columns of a currency, with its symbol when it is on record.
QStringList headingsOf(Context& context, int currency) {
    const std::optional<db::Row> found = context.db.find(MONEDA, currency);
    // The symbol is padded to 5 characters but a longer one is not cut.
    const QString symbol = found ? (*found)[MONEDA.Simbolo_mo].leftJustified(5) : QString();
    if (!found)
        return {" Ventas ", " Dev. ", " Total "};
    return {"Ventas " + symbol, "Dev. " + symbol, "Total " + symbol};
}

} // namespace

void showDaySalesByMeans(Till& till) {
    const company::Identity identity = company::currentIdentity(till);
    ui::NumberField branch("Para la sucursal", 3);
    branch.blankZero();
    branch.set(identity.branch);
    ui::DateField day("En la fecha");
    day.set(till.clock.today());

    ui::List<SummaryLine> list;
    list.source([&] {
        // A negative number falls back to the user's own branch, and the field is changed to show
        // it.
        if (branch.integer() < 0)
            branch.set(identity.branch);
        const int code = branch.integer();
        // A cleared date has no sales.
        if (day.value().isNull())
            return std::vector<SummaryLine>{};
        return linesOf(daySalesByMeans(till.db, day.value(), code == 0 ? Branches::all() : Branches::only(code)));
    });
    // Sales, returns and total are at 0, 1 and 2; the columns below alternate the currencies, so
    // each heading must go with its own member.
    const QStringList national = headingsOf(till, nationalCurrency);
    const QStringList dollars = headingsOf(till, dollarCurrency);
    list.column(" # ", &SummaryLine::means).width(3);
    list.column(" Medio de pago ", &SummaryLine::name).width(30).upperCase();
    list.column(national[0], &SummaryLine::salesNational).grouped(false);
    list.column(dollars[0], &SummaryLine::salesDollars).grouped(false);
    list.column(national[1], &SummaryLine::returnsNational).grouped(false);
    list.column(dollars[1], &SummaryLine::returnsDollars).grouped(false);
    list.column(national[2], &SummaryLine::totalNational).grouped(false);
    list.column(dollars[2], &SummaryLine::totalDollars).grouped(false);

    ui::Panel panel(till, "Resumen del día");
    panel.setHeading("Resumen diario");
    panel.content(ui::Column{
        ui::Form{ui::Row{branch, ui::note("( deje vacío para el global)")},
                 ui::Row{day, ui::note("( ventas confirmadas durante ese día)")}},
        list,
    });
    panel.key(ui::F2, "Sale de la grilla", [&] { panel.focus(branch); });
    // Without a choice the field goes to 0, which the source takes as all branches.
    panel.key(ui::F4, "Seleccionar sucursal", [&] { branch.set(pickBranch(till).value_or(0)); });
    panel.hint(ui::F5, "Renovar");
    panel.key(ui::F8, "Exportar a un archivo", [&] {
        // With nothing in the list, the key does nothing and no destination is asked for.
        if (list.empty())
            return;
        if (const std::optional<listing::Destination> destination = askExportDestination(till))
            listing::sendList(till, list, *destination);
    });
    panel.key(ui::F10, "Terminar", [&] { panel.close(); });
    panel.focus(list);
    panel.run();
}

} // namespace pos

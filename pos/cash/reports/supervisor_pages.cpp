/*
 * Prints a supervisor's close on pages and remembers it until the report is out. SupervisorPages
 * turns the blocks that describe() hands over into lines of a CashSheet. A new close is written to
 * the till's file before the work that makes it runs, and the line is then either kept until the
 * report is printed or forgotten because no close came of it. At a later login a line still there
 * is checked against the database, its figures are counted again, and the report goes to the
 * printer by the same path as a new one.
 */
#include "ground/core/dates.hpp"
#include "ground/db/database.hpp"
#include "pos/cash/reports/cash_sheet.hpp"
#include "pos/cash/reports/supervisor_layout.hpp"
#include "pos/cash/reports/supervisor_reports.hpp"
#include "pos/session/cash_session.hpp"
#include "pos/till/till.hpp"
#include "pos/till/wording.hpp"
#include "schema/sales.hpp"

namespace pos {
namespace {

constexpr double amountWidth = 36;
constexpr double codeWidth = 24;

// Serves for one report: compose() has describe() call the blocks below in order, then finishes
// the sheet. It refers to the close, which must outlive compose() but not the printing.
class SupervisorPages final : public SupervisorLayout {
public:
    SupervisorPages(const SupervisorClose& close, report::PrintedAs printed) : close_(close) {
        if (printed == report::PrintedAs::Copy)
            sheet_.headAsCopy();
    }

    report::Document compose() {
        describe(close_, *this);
        return sheet_.finish();
    }

    void header() override {
        sheet_.fact("Sucursal", close_.supervisor.branchName);
        sheet_.fact("Supervisor", close_.supervisor.userName);
        sheet_.fact("Sesión", close_.session);
        sheet_.fact("Puesto", close_.supervisor.workstation);
        sheet_.fact("Emitido", dates::format(close_.issued));
        sheet_.heading("Sesiones a Cargo");
        sheet_.fact("Desde", dates::formatLong(close_.period.start));
        sheet_.fact("Hasta", dates::formatLong(close_.period.end));
        // With no widths and no headings, this only leaves a little space between the period and
        // the sessions. The sessions are facts, which do not use a table's columns.
        sheet_.table({});
    }

    void session(const SessionInCharge& session) override { sheet_.fact(session.cashier, session.key); }
    void noSession() override { sheet_.text("Ninguna"); }

    // The heading waits for the line that follows it: the first item when there is a list, or the
    // subtotals for cash.
    void payments(const PaperTotal& paper, bool listsItems) override {
        sheet_.heading("Papel de Pago " + paper.description);
        if (listsItems) {
            sheet_.table({codeWidth, codeWidth, amountWidth}, {"Número", "Emisor", "Mon", "Importe"});
            for (const PaymentItem& item : paper.items) {
                sheet_.row({item.number, QString::number(item.issuer), QString::number(item.currency),
                            plainAmount(item.amount)});
            }
        }
        sheet_.table({codeWidth, amountWidth}, {"", "Mon", "SubTotal"});
        // Keeps the subtotals of a paper's currencies on one page, along with their table head,
        // which is still waiting when the block starts.
        sheet_.together([&] {
            for (const int currency : tillCurrencies)
                sheet_.totalRow({"", symbol(currency), plainAmount(paper.computed[currency])});
        });
    }

    void holdings(const std::vector<HeldPaper>& papers) override {
        sheet_.rule();
        // Four columns: the paper's name in the room left, the make-up figures, the currency, and
        // the amount held.
        sheet_.table({amountWidth, codeWidth, amountWidth});
        for (const HeldPaper& paper : papers) {
            // One block for each paper, so that a page never parts an amount from the figures it
            // is made of, though it may part one paper from the next.
            sheet_.together([&] {
                for (const Holding& held : paper.amounts) {
                    sheet_.totalRow({paper.description, "", symbol(held.currency), plainAmount(held.amount)});
                    // The make-up stands in the second column, which the holding's own row leaves
                    // blank. Adding up the last column therefore does not count the same money
                    // twice.
                    for (const CashFigure& figure : held.makeUp)
                        sheet_.row({"  " + figure.label, plainAmount(figure.amount), "", ""});
                }
            });
        }
    }

    void totals(const Amounts& total) override {
        // The rule is added inside the block so that it stays with the totals below it and is not
        // left at the foot of a page.
        sheet_.together([&] {
            sheet_.rule();
            sheet_.table({amountWidth});
            sheet_.totalRow({"Total Pesos", plainAmount(total.national)});
            sheet_.totalRow({"Total Dólares", plainAmount(total.dollars)});
        });
    }

    void pendingOrders(const std::vector<SaleHeader>& orders) override {
        sheet_.heading("Información de Control");
        sheet_.subheading("Ordenes de Cobranza Pendientes");
        sheet_.table({codeWidth, codeWidth, amountWidth}, {"Número", "Cliente", "Mon", "Importe"});
        for (const SaleHeader& order : orders) {
            sheet_.row({QString::number(order.key.number), QString::number(order.customer),
                        QString::number(order.currency), plainAmount(order.amount)});
        }
        // The table head is still waiting here when there are no orders, so it comes out together
        // with this line. An empty list says that none is pending; when the report is not to tell
        // of them at all, describe() does not call this.
        if (orders.empty())
            sheet_.text("No hay cobranzas pendientes");
    }

private:
    QString symbol(int currency) const { return close_.tally.currencies[currency].symbol; }

    const SupervisorClose& close_;
    CashSheet sheet_{"Cierre de Supervisor 2016", "Reporte de Cierre de Supervisor", report::a4};
};

/// As the boxes name it: "el reporte del cierre de supervisor del 16/03/26".
QString nameOf(const SupervisorCloseAsked& asked) {
    return "el reporte del cierre de supervisor del " + dates::format(asked.period.start.date());
}

/// Whether the close was made, as far as it writes: one that ends its day's sessions ends the supervisor's last.
bool isMade(Till& till, const SupervisorCloseAsked& asked) {
    // A close that ends no session leaves nothing in the database to look for, so it counts as
    // made and its report can simply be counted again.
    if (!asked.endsSessions())
        return true;
    // The supervisor's last session of the day that the period starts on stands for the whole
    // close: made when that session has an end stored. No session on that day gives an empty key,
    // and the close counts as not made.
    const QString session = lastSessionOf(till, asked.period.start.date(), asked.supervisor).key;
    return !session.isEmpty() && !till.db.from(KSESION).key(session).value(KSESION.ksesfin).isNull();
}

/// Hands the report of a remembered close to the printer, the close remembered until it is printed.
void handToPrinter(Till& till, const SupervisorClose& close, const RememberedClose& remembered,
                   report::PrintedAs printed) {
    // The callbacks hold their own copies of the file, the key and the remembered close, so they
    // do not depend on this call's arguments. The key joins the supervisor's number and the moment
    // of issue, which tells apart two closes that one supervisor asks for on the same day.
    const StateFile file = closesFile(till);
    const QString key = keyOf(remembered);
    printRemembered(till, SupervisorPages(close, printed).compose(), printed,
                    {.named = nameOf(*remembered.supervisor),
                     .file = file,
                     .standing = remembered.supervisor->endsSessions()
                                     ? "El cierre de supervisor quedó hecho: no lo haga otra vez."
                                     : QString(),
                     .note = [file, key](const auto& change) { return changeNote(file, key, change); },
                     .forget = [file, key] { forgetClose(file, key); },
                     .again =
                         [remembered](Till& till) {
                             // Printing again counts the figures anew from what was asked, rather
                             // than keeping the old ones. When they cannot be counted, nothing is
                             // printed and the line is not forgotten here.
                             if (const std::optional<SupervisorClose> close = countAgain(till, *remembered.supervisor))
                                 handToPrinter(till, *close, remembered, report::PrintedAs::Copy);
                         },
                     .handedBefore = handedBefore(remembered.note)});
}

} // namespace

// `close` does the work itself and returns nothing when no close was made. It is called after the
// line is on the disk, so that a till that stops halfway through ending sessions still knows at
// its next login what was being done.
void closeAndPrintAsPages(Till& till, const SupervisorCloseAsked& asked,
                          const std::function<std::optional<SupervisorClose>()>& close) {
    const StateFile file = closesFile(till);
    const RememberedClose remembered{.supervisor = asked};
    // Refused before `close` runs, so a file that cannot be written leaves the sessions as they
    // were.
    if (!rememberClose(file, remembered))
        file.refuseUnwritten("El cierre de supervisor no quedó hecho.");
    const std::optional<SupervisorClose> made = close();
    // A close that was made keeps its line until the report is printed. One that was not made has
    // nothing to tell at the next login, so its line goes at once.
    if (made)
        handToPrinter(till, *made, remembered, report::PrintedAs::Original);
    else
        forgetClose(file, keyOf(remembered));
}

// Called for a line whose `supervisor` is set, which is read here without a check. It ends in one
// of two ways: the line is forgotten as unfinished work, or the report is handed to the printer,
// which then takes care of the line.
void tellRememberedSupervisorClose(Till& till, const RememberedClose& close, const PrinterOutcomes& outcomes) {
    const SupervisorCloseAsked& asked = *close.supervisor;
    const QString named = "El cierre de supervisor del " + dates::format(asked.period.start.date());
    // The figures are counted only for a close that was made. One that was not made, and one whose
    // figures cannot be counted, are both told as unfinished.
    const std::optional<SupervisorClose> counted = isMade(till, asked) ? countAgain(till, asked) : std::nullopt;
    if (!counted) {
        till.person.error("El programa se cerró mientras hacía un cierre de supervisor.\n\n" + named +
                          " no quedó terminado: hágalo de nuevo.");
        // Forgotten after the message, so that a till that stops while it is on the screen tells
        // it again.
        forgetClose(closesFile(till), keyOf(close));
        return;
    }
    // Decided once, so that the message and the heading on the paper agree on whether this is a
    // copy.
    const report::PrintedAs printed = printedAgainAs(close.note, outcomes);
    // The warning not to do it again is left out for a close that ends no session, as repeating
    // that one changes nothing that isMade() looks for.
    till.person.tell((close.note.printerFailed
                          ? QString("La impresora no pudo imprimir el reporte de un cierre de supervisor.")
                          : QString("El programa se cerró antes de imprimir el reporte de un cierre de supervisor.")) +
                     "\n\n" + (asked.endsSessions() ? named + " quedó hecho: no lo haga otra vez. " : QString()) +
                     printedAgainSaid({printed}, "reporte", 1));
    // `close` goes along with its note, from which handToPrinter() tells the printing what was
    // handed over before.
    handToPrinter(till, *counted, close, printed);
}

} // namespace pos

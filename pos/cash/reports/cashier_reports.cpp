/*
 * Prints a cashier's session close and withdrawal slips, and sees that a close's report is not
 * lost when the till stops or its printer fails. A close goes in fixed order: it is written to the
 * till's file, stored in the database, then composed and handed to the printer, whose callbacks
 * change or forget the remembered line. At login the lines still in the file are compared with
 * what the database holds, and each leads either to a message that the session is still open or to
 * the report being printed again. A line with a supervisor in it is passed on to the supervisor's
 * own code.
 */
#include "pos/cash/reports/cashier_reports.hpp"

#include "ground/core/dates.hpp"
#include "ground/core/text.hpp"
#include "pos/cash/reports/cash_sheet.hpp"
#include "pos/cash/reports/remembered_close.hpp"
#include "pos/cash/reports/supervisor_reports.hpp"
#include "pos/cash/session_sales.hpp"
#include "pos/printout/printout.hpp"
#include "pos/session/cash_session.hpp"
#include "pos/till/till.hpp"
#include "pos/till/wording.hpp"
#include "shop/company/identity.hpp"
#include "shop/prices/currency.hpp"

namespace pos {
namespace {

// Widths of the right-aligned columns; the first column takes what is left. A comparison table
// uses 3 x 21 = 63 for its amounts, and an item table 13 + 9 + 21 = 43.
constexpr double amountWidth = 21;
constexpr double issuerWidth = 13;
constexpr double symbolWidth = 9;

// Composes one close report from figures already counted. It keeps a reference to them, so they
// must outlive compose(), and it serves for one report, as compose() fills and finishes its only
// sheet_.
class CloseReport {
public:
    CloseReport(Till& till, const SessionFigures& figures, report::PrintedAs copy = report::PrintedAs::Original)
        : till_(till), figures_(figures) {
        // Done here, before compose() adds the first fact, because that fact would send the title
        // out ahead of the notice.
        if (copy == report::PrintedAs::Copy)
            sheet_.headAsCopy();
    }

    report::Document compose() {
        addHeader();
        addCashMovements();
        for (const PaperTotal& paper : figures_.tally.papersInUse())
            addPaper(paper);
        addTotals();
        // The sales figures are fetched only when the option asks for the block, so a plain report
        // does without that work.
        if (till_.options.closeReportsAddExtraInformation())
            addControlBlock(sessionSalesFigures(till_, figures_.session));
        sheet_.rule("Cierre de Caja");
        return sheet_.finish();
    }

private:
    QString symbol(int currency) const { return figures_.tally.currencies[currency].symbol; }

    // One row for a currency: its symbol, what the till computed, what the cashier declared, and
    // the first less the second. With 150 computed and 140 declared the difference is 10, so a
    // positive figure is money missing and a negative one money over.
    QStringList comparison(int currency, const Amounts& computed, const Amounts& declared) const {
        return {symbol(currency), plainAmount(computed[currency]), plainAmount(declared[currency]),
                plainAmount(computed[currency] - declared[currency])};
    }

    void addHeader() {
        // The user and workstation are those of the till that prints now, and so are the date and
        // time. The cashier is worked out from the session's key instead, so a report printed
        // later by somebody else still names whoever held the session.
        const company::Identity identity = company::currentIdentity(till_);
        const QDateTime now = till_.clock.now();
        sheet_.fact("Sucursal", identity.branchName);
        sheet_.fact("Usuario", identity.userName);
        sheet_.fact("Sesión", figures_.session);
        sheet_.fact("Cajero", company::userName(till_, sessionUser(figures_.session)));
        sheet_.fact("Puesto", identity.workstation);
        sheet_.fact("Fecha", dates::format(now.date()));
        sheet_.fact("Hora", now.time().toString());
    }

    // The opening float has a single row, in the national currency, while withdrawals have one for
    // each till currency, zero or not.
    void addCashMovements() {
        sheet_.heading("Efectivo Ingresado a Caja");
        sheet_.table({amountWidth});
        sheet_.row({symbol(nationalCurrency), plainAmount(figures_.movements.openingFloat)});
        sheet_.heading("Efectivo Retirado de Caja");
        sheet_.table({amountWidth});
        for (const int currency : tillCurrencies)
            sheet_.row({symbol(currency), plainAmount(figures_.movements.withdrawn[currency])});
    }

    void addPaper(const PaperTotal& paper) {
        sheet_.heading("Papel de pago: " + paper.description);
        // Cash has no single payments to list, and a paper without items would leave a table head
        // with nothing under it. Either way the subtotals below still follow.
        if (!paper.isCash() && !paper.items.empty()) {
            sheet_.table({issuerWidth, symbolWidth, amountWidth}, {"Número", "Emisor", "Mon.", "Importe"});
            for (const PaymentItem& item : paper.items)
                sheet_.row(
                    {item.number, QString::number(item.issuer), symbol(item.currency), plainAmount(item.amount)});
        }
        // A new table() call is needed even after the item table, since it replaces the widths
        // that row() reads: the items have three columns after the first, and so do these, but of
        // other widths.
        sheet_.table({amountWidth, amountWidth, amountWidth}, {"Mon.", "SubTotal", "Declarado", "Diferencia"});
        for (const int currency : tillCurrencies)
            sheet_.row(comparison(currency, paper.computed, paper.declared));
    }

    // The same four columns as under each paper, summed over the whole tally, so the two can be
    // compared line by line.
    void addTotals() {
        sheet_.rule();
        sheet_.table({amountWidth, amountWidth, amountWidth}, {"Mon.", "TOTAL", "DECLARADO", "DIF."});
        for (const int currency : tillCurrencies)
            sheet_.totalRow(comparison(currency, figures_.tally.computed(), figures_.tally.declared()));
    }

    // Sales by payment medium come first, then the two kinds of collection in the same form, as if
    // each were a medium. The last two rows are counts of operations, not amounts, and so are
    // printed as plain numbers.
    void addControlBlock(const SessionSales& sales) {
        sheet_.heading("Información de Control");
        sheet_.text("Resumen por Medios de Pago");
        for (const MediumTurnover& medium : sales.byMedium)
            addTurnover(medium.description, "Ventas", medium.turnover);
        addTurnover("Cobranza interna", "Cobrado", sales.orderCollections);
        addTurnover("Cobranza de entes", "Cobrado", sales.outsideCollections);
        sheet_.rule();
        sheet_.table({amountWidth});
        sheet_.row({"Ventas/Cobranzas", QString::number(sales.sales)});
        sheet_.row({"Devoluciones", QString::number(sales.returns)});
    }

    // One small table for each medium or collection, with a row for each till currency. The caller
    // words the middle column, as a medium sells and a collection collects.
    void addTurnover(const QString& title, const QString& soldHeading, const Turnover& turnover) {
        sheet_.subheading(title);
        sheet_.table({amountWidth, amountWidth}, {"Mon.", soldHeading, "Devoluciones"});
        for (const int currency : tillCurrencies)
            sheet_.row(
                {symbol(currency), plainAmount(turnover.sold[currency]), plainAmount(turnover.returned[currency])});
    }

    Till& till_;
    const SessionFigures& figures_;
    CashSheet sheet_{"Imprime Cierre de Caja", "Reporte de Cierre de Caja", report::ticketRoll};
};

/// A session's close report as the cashier knows it.
QString closeReportName(const QString& session) {
    return "el reporte de cierre de la sesión " + session;
}

/// Hands a session's close report to the printer, its close remembered until it is printed (`printRemembered`).
void handToPrinter(Till& till, const SessionFigures& figures, report::PrintedAs copy,
                   const QString& handedBefore = {}) {
    // The callbacks below capture this by value, which copies the string, so they do not need
    // `figures` to live on after this call. Printing again reads the close back from the database
    // by this key, and always heads it as a copy, since the first attempt may have left paper.
    const QString& session = figures.session;
    const StateFile file = closesFile(till);
    printRemembered(
        till, CloseReport(till, figures, copy).compose(), copy,
        {.named = closeReportName(session),
         .file = file,
         .standing = "La sesión quedó cerrada: no la cierre otra vez.",
         .note = [file, session](const auto& change) { return changeNote(file, session, change); },
         .forget = [file, session] { forgetClose(file, session); },
         .again = [session](Till& till) { handToPrinter(till, recallClose(till, session), report::PrintedAs::Copy); },
         .handedBefore = handedBefore});
}

} // namespace

// Composes the slip and leaves printing to the caller. The copy notice has to be added before the
// first fact, or it would come out under the title.
report::Document withdrawalSlip(Context& context, int supervisor, const QString& session, const Withdrawal& withdrawal,
                                report::PrintedAs printed) {
    const company::Identity identity = company::currentIdentity(context);
    CashSheet slip("k Retiro2", "Retiro de Caja", report::ticketRoll);
    if (printed == report::PrintedAs::Copy)
        slip.headAsCopy();
    slip.fact("Sucursal", identity.branchName);
    slip.fact("Usuario", identity.userName);
    slip.fact("Sesión", session);
    slip.fact("Puesto", identity.workstation);
    slip.fact("Fecha/Hora", dates::format(context.clock.now()));
    // Fixed pitch, so that the names of supervisors of one and of three digits start in one column.
    slip.fact("Supervisor", text::number(supervisor, 3) + ' ' + company::userName(context, supervisor));
    slip.rule();
    // Symbol and amount share one cell, so its single column is given the width of two, 2 x 21 =
    // 42.
    slip.table({2 * amountWidth});
    slip.totalRow(
        {"Retira", prices::currencySymbol(context, withdrawal.currency) + " " + plainAmount(withdrawal.amount)});
    return slip.finish();
}

void closeWithDeclaration(Till& till, const QString& session, const Declaration& declaration) {
    // On the disk before the commit, for a till that stops before the report of what it stored comes out. Not written
    // down, the close does not go ahead: the session stays open, and the till ends as on a full disk of the database.
    const StateFile file = closesFile(till);
    // The line is keyed by the session, so it replaces an older one of the same session, and it
    // starts with a blank note: nothing has been handed to a printer yet.
    if (!rememberClose(file, {.session = session}))
        file.refuseUnwritten("La sesión " + session + " no quedó cerrada.");
    till.person.showStatus("Cerrando Sesión ...");
    // The turning point: a till that stops before this is stored finds at its next login that the
    // session is open, and one that stops after it finds it closed and prints the report.
    const SessionFigures figures = storeClose(till, session, declaration);
    till.person.showStatus({});
    // The remembered line is not removed here. The printing does that through its `forget`
    // callback, once the report is out.
    handToPrinter(till, figures, report::PrintedAs::Original);
}

void reprintCloseReport(Till& till, const QString& session) {
    // The recalled figures are a temporary that lives to the end of this statement, long enough
    // for the CloseReport that refers to them. It is printed with no copy heading, and no line is
    // remembered for it.
    printWithNotice(till, CloseReport(till, recallClose(till, session)).compose(), closeReportName(session));
}

void tellRememberedCloses(Till& till) {
    const StateFile file = closesFile(till);
    const std::optional<Recalled<RememberedClose>> recalled = askedAbout(till, file, recallCloses(file));
    // Without an answer nothing is told and no line is forgotten, so the closes are still there
    // for the next login.
    if (!recalled)
        return;
    const auto& [closes, outcomes] = *recalled;
    for (const RememberedClose& close : closes) {
        // A supervisor's close has a blank `session`, so the checks below, which ask by session,
        // cannot serve it.
        if (close.supervisor) {
            tellRememberedSupervisorClose(till, close, outcomes);
            continue;
        }
        const QString named = "La sesión " + close.session;
        // The line alone does not prove a close, as it is written before the commit; the database
        // decides. The cashier is told first and the line dropped after, so a till that stops at
        // the message tells it again.
        if (!closeIsStored(till, close.session)) {
            till.person.error("El programa se cerró mientras cerraba una sesión.\n\n" + named +
                              " no quedó cerrada: ciérrela de nuevo.");
            forgetClose(file, close.session);
            continue;
        }
        // Weighs the line's note against what the printer reported. A copy means that the original
        // may be on paper already, and the message has to say the same as the heading that is
        // printed.
        const report::PrintedAs printed = printedAgainAs(close.note, outcomes);
        const bool mayHaveComeOut = printed == report::PrintedAs::Copy;
        till.person.tell((close.note.printerFailed
                              ? "La impresora no pudo imprimir el reporte de cierre de una sesión."
                              : "El programa se cerró antes de imprimir el reporte de cierre de una "
                                "sesión.") +
                         QString("\n\n") + named + " quedó cerrada: no la cierre otra vez. " +
                         (mayHaveComeOut ? "Se imprime una copia de su reporte, pues el original pudo haberse impreso."
                                         : "Se imprime su reporte."));
        // The figures are read back from the database, as those counted at the close are gone. The
        // line stays until this printing succeeds, so another stop leads here again.
        handToPrinter(till, recallClose(till, close.session), printed, handedBefore(close.note));
    }
}

} // namespace pos

#include "pos/cash/reports/cashier_reports.hpp"

#include "ground/core/dates.hpp"
#include "ground/core/text.hpp"
#include "pos/cash/reports/cash_sheet.hpp"
#include "pos/cash/session_sales.hpp"
#include "pos/printout/printout.hpp"
#include "pos/session/cash_session.hpp"
#include "pos/till/till.hpp"
#include "pos/till/wording.hpp"
#include "shop/company/identity.hpp"
#include "shop/prices/currency.hpp"

namespace pos {
namespace {

constexpr double amountWidth = 21;
constexpr double issuerWidth = 13;
constexpr double symbolWidth = 9;

class CloseReport {
public:
    CloseReport(Till& till, const SessionFigures& figures) : till_(till), figures_(figures) {}

    void print() {
        addHeader();
        addCashMovements();
        for (const PaperTotal& paper : figures_.tally.papersInUse())
            addPaper(paper);
        addTotals();
        if (till_.options.closeReportsAddExtraInformation())
            addControlBlock(sessionSalesFigures(till_, figures_.session));
        sheet_.rule("Cierre de Caja");
        sheet_.print(till_);
    }

private:
    QString symbol(int currency) const { return figures_.tally.currencies[currency].symbol; }

    QStringList comparison(int currency, const Amounts& computed, const Amounts& declared) const {
        return {symbol(currency), plainAmount(computed[currency]), plainAmount(declared[currency]),
                plainAmount(computed[currency] - declared[currency])};
    }

    void addHeader() {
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
        if (!paper.isCash() && !paper.items.empty()) {
            sheet_.table({issuerWidth, symbolWidth, amountWidth}, {"Número", "Emisor", "Mon.", "Importe"});
            for (const PaymentItem& item : paper.items)
                sheet_.row(
                    {item.number, QString::number(item.issuer), symbol(item.currency), plainAmount(item.amount)});
        }
        sheet_.table({amountWidth, amountWidth, amountWidth}, {"Mon.", "SubTotal", "Declarado", "Diferencia"});
        for (const int currency : tillCurrencies)
            sheet_.row(comparison(currency, paper.computed, paper.declared));
    }

    void addTotals() {
        sheet_.rule();
        sheet_.table({amountWidth, amountWidth, amountWidth}, {"Mon.", "TOTAL", "DECLARADO", "DIF."});
        for (const int currency : tillCurrencies)
            sheet_.totalRow(comparison(currency, figures_.tally.computed(), figures_.tally.declared()));
    }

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

} // namespace

void printWithdrawalSlip(Context& context, int supervisor, const QString& session, const Withdrawal& withdrawal) {
    const company::Identity identity = company::currentIdentity(context);
    CashSheet slip("k Retiro2", "Retiro de Caja", report::ticketRoll);
    slip.fact("Sucursal", identity.branchName);
    slip.fact("Usuario", identity.userName);
    slip.fact("Sesión", session);
    slip.fact("Puesto", identity.workstation);
    slip.fact("Fecha/Hora", dates::format(context.clock.now()));
    // Fixed pitch, so that the names of supervisors of one and of three digits start in one column.
    slip.fact("Supervisor", text::number(supervisor, 3) + ' ' + company::userName(context, supervisor));
    slip.rule();
    slip.table({2 * amountWidth});
    slip.totalRow(
        {"Retira", prices::currencySymbol(context, withdrawal.currency) + " " + plainAmount(withdrawal.amount)});
    slip.print(context);
}

void closeWithDeclaration(Till& till, const QString& session, const Declaration& declaration) {
    till.person.showStatus("Cerrando Sesión ...");
    const SessionFigures figures = storeClose(till, session, declaration);
    CloseReport(till, figures).print();
}

void reprintCloseReport(Till& till, const QString& session) {
    const SessionFigures figures = recallClose(till, session);
    CloseReport(till, figures).print();
}

} // namespace pos

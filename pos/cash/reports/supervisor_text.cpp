#include "ground/core/code_page.hpp"
#include "ground/core/dates.hpp"
#include "ground/core/text.hpp"
#include "pos/cash/reports/cash_sheet.hpp"
#include "pos/cash/reports/supervisor_reports.hpp"
#include "pos/till/till.hpp"
#include "pos/till/wording.hpp"

namespace pos {
namespace {

// Commands of the ticket printer.
constexpr const char* initialise = "\033@";
constexpr const char* selectReceiptPaper = "\033c0\002";
constexpr const char* feedTenLines = "\033d\012";
constexpr const char* cutPaper = "\033i";

class SupervisorText {
public:
    explicit SupervisorText(const SupervisorClose& close) : close_(close) {}

    QString compose() {
        addHeader();
        addSessions();
        if (close_.central) {
            for (const PaperTotal& paper : close_.tally.papersInUse())
                addPayments(paper);
        } else {
            for (const PaperTotal& paper : close_.tally.papers)
                addHolding(paper);
        }
        add({""});
        for (const int currency : tillCurrencies)
            addPaperLine("TOTAL", currency, close_.tally.computed());
        if (close_.pendingOrders)
            addPendingOrders(*close_.pendingOrders);
        return text_;
    }

private:
    void add(const QStringList& lines) { text_ += lines.join("\r\n") + "\r\n"; }

    QString money(int currency, Decimal amount) const {
        return text::rightAligned(close_.tally.currencies[currency].symbol, 3) + alignedAmount(amount);
    }

    void addHeader() {
        add({"Reporte de cierre de supervisor", "", "Sucursal: " + close_.supervisor.branchName,
             "Supervisor : " + close_.supervisor.userName, "Sesión  : " + close_.session,
             "Puesto  : " + close_.supervisor.workstation, "Emitido : " + dates::format(close_.issued.date()),
             "Hora    : " + close_.issued.time().toString(), ""});
    }

    void addSessions() {
        add({"Sesiones a cargo", "Desde   : " + dates::formatLong(close_.period.start),
             "Hasta   : " + dates::formatLong(close_.period.end), ""});
        for (const SessionInCharge& session : close_.sessions)
            add({text::leftAligned(session.cashier, USUARI.UsuaNom.width()) + " ( " + session.key + ")"});
        if (close_.sessions.empty())
            add({"Ninguna"});
    }

    void addPayments(const PaperTotal& paper) {
        add({"", "Papel de pago: " + paper.description});
        if (!paper.isCash()) {
            add({"Número        Emisor  Mon.      Importe"});
            for (const PaymentItem& item : paper.items) {
                add({text::leftAligned(item.number, KPAGO.kOpFiNro.width()) + " " + text::number(item.issuer, 3) + " " +
                     money(item.currency, item.amount)});
            }
        }
        add({"", "Mon.   Subtotal"});
        for (const int currency : tillCurrencies)
            add({money(currency, paper.computed[currency])});
    }

    void addPaperLine(const QString& label, int currency, const Amounts& amounts) {
        add({text::leftAligned(label, OFTIP.OpFiDesc.width()) + "  " + money(currency, amounts[currency])});
    }

    void addHolding(const PaperTotal& paper) {
        for (const int currency : tillCurrencies) {
            if (paper.isCash() || !paper.computed[currency].isZero())
                addPaperLine(paper.description, currency, paper.computed);
            if (paper.isCash())
                addCashDetail(currency);
        }
    }

    void addCashDetail(int currency) {
        if (currency == nationalCurrency) {
            add({"  Fondo inicial     " + alignedAmount(close_.ownFloat),
                 "  Fondo de cajas (-)" + alignedAmount(close_.ofTills.openingFloat)});
        }
        add({"  Retiro de cajas   " + alignedAmount(close_.ofTills.withdrawn[currency]),
             "  Monto en cajas    " + alignedAmount(close_.cashInTills[currency])});
    }

    void addPendingOrders(const std::vector<SaleHeader>& orders) {
        add({"", "", "Información de control", ""});
        if (orders.empty()) {
            text_ += "No hay cobranzas pendientes";
            return;
        }
        add({"Ordenes de cobranza pendientes", "", "Número  Cliente  Mon.       Importe"});
        for (const SaleHeader& order : orders) {
            add({text::number(order.key.number, 6) + "  " + text::number(order.customer, 7) + "  " +
                 text::number(order.currency, 4) + "  " + alignedAmount(order.amount)});
        }
    }

    const SupervisorClose& close_;
    QString text_;
};

} // namespace

void printAsText(Till& till, const SupervisorClose& close) {
    // The devices send each character as the byte of that number.
    const QString bytes = QString::fromLatin1(text::toCodePage850(SupervisorText(close).compose()));
    if (till.options.hasSerialPrinter())
        till.devices->xoutput(QString(initialise) + selectReceiptPaper + bytes + feedTenLines + cutPaper);
    else
        till.devices->xPrint(bytes);
}

} // namespace pos

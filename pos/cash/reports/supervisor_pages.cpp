#include "ground/core/dates.hpp"
#include "pos/cash/reports/cash_sheet.hpp"
#include "pos/cash/reports/supervisor_reports.hpp"
#include "pos/till/till.hpp"
#include "pos/till/wording.hpp"

namespace pos {
namespace {

constexpr double amountWidth = 36;
constexpr double codeWidth = 24;

class SupervisorPages {
public:
    explicit SupervisorPages(const SupervisorClose& close) : close_(close) {}

    void print(Till& till) {
        addHeader();
        addSessions();
        if (close_.central) {
            for (const PaperTotal& paper : close_.tally.papersInUse())
                addPayments(paper);
        } else {
            addHoldings();
        }
        sheet_.together([this] { addTotals(); });
        if (close_.pendingOrders)
            addPendingOrders(*close_.pendingOrders);
        sheet_.print(till);
    }

private:
    QString symbol(int currency) const { return close_.tally.currencies[currency].symbol; }

    void addHeader() {
        sheet_.fact("Sucursal", close_.supervisor.branchName);
        sheet_.fact("Supervisor", close_.supervisor.userName);
        sheet_.fact("Sesión", close_.session);
        sheet_.fact("Puesto", close_.supervisor.workstation);
        sheet_.fact("Emitido", dates::format(close_.issued));
    }

    void addSessions() {
        sheet_.heading("Sesiones a Cargo");
        sheet_.fact("Desde", dates::formatLong(close_.period.start));
        sheet_.fact("Hasta", dates::formatLong(close_.period.end));
        sheet_.table({});
        for (const SessionInCharge& session : close_.sessions)
            sheet_.fact(session.cashier, session.key);
        if (close_.sessions.empty())
            sheet_.text("Ninguna");
    }

    void addPayments(const PaperTotal& paper) {
        sheet_.heading("Papel de Pago " + paper.description);
        if (!paper.isCash()) {
            sheet_.table({codeWidth, codeWidth, amountWidth}, {"Número", "Emisor", "Mon", "Importe"});
            for (const PaymentItem& item : paper.items) {
                sheet_.row({item.number, QString::number(item.issuer), QString::number(item.currency),
                            plainAmount(item.amount)});
            }
        }
        sheet_.table({codeWidth, amountWidth}, {"", "Mon", "SubTotal"});
        sheet_.together([&] {
            for (const int currency : tillCurrencies)
                sheet_.totalRow({"", symbol(currency), plainAmount(paper.computed[currency])});
        });
    }

    void addHoldings() {
        sheet_.rule();
        sheet_.table({amountWidth, codeWidth, amountWidth});
        for (const PaperTotal& paper : close_.tally.papers)
            sheet_.together([&] { addHolding(paper); });
    }

    void addHolding(const PaperTotal& paper) {
        for (const int currency : tillCurrencies) {
            if (paper.isCash() || !paper.computed[currency].isZero())
                sheet_.totalRow({paper.description, "", symbol(currency), plainAmount(paper.computed[currency])});
            if (paper.isCash())
                addCashDetail(currency);
        }
    }

    void addCashDetail(int currency) {
        const auto detail = [this](const QString& label, Decimal amount) {
            sheet_.row({"  " + label, plainAmount(amount), "", ""});
        };
        if (currency == nationalCurrency) {
            detail("Fondo Inicial", close_.ownFloat);
            detail("Fondo de Cajas (-)", close_.ofTills.openingFloat);
        }
        detail("Retiro de Cajas", close_.ofTills.withdrawn[currency]);
        detail("Monto en Cajas", close_.cashInTills[currency]);
    }

    void addTotals() {
        const Amounts total = close_.tally.computed();
        sheet_.rule();
        sheet_.table({amountWidth});
        sheet_.totalRow({"Total Pesos", plainAmount(total.national)});
        sheet_.totalRow({"Total Dólares", plainAmount(total.dollars)});
    }

    void addPendingOrders(const std::vector<SaleHeader>& orders) {
        sheet_.heading("Información de Control");
        sheet_.subheading("Ordenes de Cobranza Pendientes");
        sheet_.table({codeWidth, codeWidth, amountWidth}, {"Número", "Cliente", "Mon", "Importe"});
        for (const SaleHeader& order : orders) {
            sheet_.row({QString::number(order.key.number), QString::number(order.customer),
                        QString::number(order.currency), plainAmount(order.amount)});
        }
        if (orders.empty())
            sheet_.text("No hay cobranzas pendientes");
    }

    const SupervisorClose& close_;
    CashSheet sheet_{"Cierre de Supervisor 2016", "Reporte de Cierre de Supervisor", report::a4};
};

} // namespace

void printAsPages(Till& till, const SupervisorClose& close) {
    SupervisorPages(close).print(till);
}

} // namespace pos

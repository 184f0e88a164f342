#include "ground/core/dates.hpp"
#include "pos/cash/reports/cash_sheet.hpp"
#include "pos/cash/reports/supervisor_layout.hpp"
#include "pos/cash/reports/supervisor_reports.hpp"
#include "pos/till/till.hpp"
#include "pos/till/wording.hpp"

namespace pos {
namespace {

constexpr double amountWidth = 36;
constexpr double codeWidth = 24;

class SupervisorPages final : public SupervisorLayout {
public:
    explicit SupervisorPages(const SupervisorClose& close) : close_(close) {}

    void print(Till& till) { sheet_.print(till); }

    void header() override {
        sheet_.fact("Sucursal", close_.supervisor.branchName);
        sheet_.fact("Supervisor", close_.supervisor.userName);
        sheet_.fact("Sesión", close_.session);
        sheet_.fact("Puesto", close_.supervisor.workstation);
        sheet_.fact("Emitido", dates::format(close_.issued));
        sheet_.heading("Sesiones a Cargo");
        sheet_.fact("Desde", dates::formatLong(close_.period.start));
        sheet_.fact("Hasta", dates::formatLong(close_.period.end));
        sheet_.table({});
    }

    void session(const SessionInCharge& session) override { sheet_.fact(session.cashier, session.key); }
    void noSession() override { sheet_.text("Ninguna"); }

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
        sheet_.together([&] {
            for (const int currency : tillCurrencies)
                sheet_.totalRow({"", symbol(currency), plainAmount(paper.computed[currency])});
        });
    }

    void holdings(const std::vector<HeldPaper>& papers) override {
        sheet_.rule();
        sheet_.table({amountWidth, codeWidth, amountWidth});
        for (const HeldPaper& paper : papers) {
            sheet_.together([&] {
                for (const Holding& held : paper.amounts) {
                    sheet_.totalRow({paper.description, "", symbol(held.currency), plainAmount(held.amount)});
                    for (const CashFigure& figure : held.makeUp)
                        sheet_.row({"  " + figure.label, plainAmount(figure.amount), "", ""});
                }
            });
        }
    }

    void totals(const Amounts& total) override {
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
        if (orders.empty())
            sheet_.text("No hay cobranzas pendientes");
    }

private:
    QString symbol(int currency) const { return close_.tally.currencies[currency].symbol; }

    const SupervisorClose& close_;
    CashSheet sheet_{"Cierre de Supervisor 2016", "Reporte de Cierre de Supervisor", report::a4};
};

} // namespace

void printAsPages(Till& till, const SupervisorClose& close) {
    SupervisorPages pages(close);
    describe(close, pages);
    pages.print(till);
}

} // namespace pos

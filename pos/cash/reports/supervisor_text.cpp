/*
 * Lays out a supervisor's close as lines of plain text. printAsText() makes one SupervisorText for
 * the close and hands it to describe(), which fills it through the overridden layout methods;
 * these append their lines to a single PrintJob. The finished job goes to the ticket printer
 * between that printer's commands, or bare to the default printer. Columns are made by padding
 * with spaces, so the widths in a heading and in its rows belong together.
 */
#include "ground/core/code_page.hpp"
#include "ground/core/dates.hpp"
#include "ground/core/text.hpp"
#include "pos/cash/reports/cash_sheet.hpp"
#include "pos/cash/reports/supervisor_layout.hpp"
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

/// The ticket printer writes the labels that the pages capitalise as sentences: "Fondo de cajas (-)".
QString asSentence(const QString& label) {
    // QString::sliced() needs a position within the string, so a label must have at least one
    // character.
    return label.left(1) + label.sliced(1).toLower();
}

class SupervisorText final : public SupervisorLayout {
public:
    // Only a reference is kept, so the close must outlive this object.
    explicit SupervisorText(const SupervisorClose& close) : close_(close) {}

    const PrintJob& job() const { return job_; }

    void header() override {
        add({"Reporte de cierre de supervisor", "", "Sucursal: " + close_.supervisor.branchName,
             "Supervisor : " + close_.supervisor.userName, "Sesión  : " + close_.session,
             "Puesto  : " + close_.supervisor.workstation, "Emitido : " + dates::format(close_.issued.date()),
             "Hora    : " + close_.issued.time().toString(), ""});
        add({"Sesiones a cargo", "Desde   : " + dates::formatLong(close_.period.start),
             "Hasta   : " + dates::formatLong(close_.period.end), ""});
    }

    void session(const SessionInCharge& session) override {
        add({text::leftAligned(session.cashier, USUARI.UsuaNom.width()) + " ( " + session.key + ")"});
    }

    void noSession() override { add({"Ninguna"}); }

    void payments(const PaperTotal& paper, bool listsItems) override {
        add({"", "Papel de pago: " + paper.description});
        if (listsItems) {
            add({"Número        Emisor  Mon.      Importe"});
            for (const PaymentItem& item : paper.items) {
                add({text::leftAligned(item.number, KPAGO.kOpFiNro.width()) + " " + text::number(item.issuer, 3) + " " +
                     money(item.currency, item.amount)});
            }
        }
        // The subtotals come from the paper's computed amounts, not from adding up the items, and
        // are printed whether or not the items are listed.
        add({"", "Mon.   Subtotal"});
        for (const int currency : tillCurrencies)
            add({money(currency, paper.computed[currency])});
    }

    void holdings(const std::vector<HeldPaper>& papers) override {
        for (const HeldPaper& paper : papers) {
            // A paper without amounts prints nothing at all, not even its name.
            for (const Holding& held : paper.amounts) {
                addPaperLine(paper.description, held.currency, held.amount);
                for (const CashFigure& figure : held.makeUp)
                    add({text::leftAligned("  " + asSentence(figure.label), figureLabelWidth) +
                         alignedAmount(figure.amount)});
            }
        }
    }

    void totals(const Amounts& total) override {
        add({""});
        for (const int currency : tillCurrencies)
            addPaperLine("TOTAL", currency, total[currency]);
    }

    void pendingOrders(const std::vector<SaleHeader>& orders) override {
        add({"", "", "Información de control", ""});
        if (orders.empty()) {
            // Goes into the job without the line end that add() would append.
            job_.text(text::toCodePage850(u"No hay cobranzas pendientes"));
            return;
        }
        add({"Ordenes de cobranza pendientes", "", "Número  Cliente  Mon.       Importe"});
        for (const SaleHeader& order : orders) {
            add({text::number(order.key.number, 6) + "  " + text::number(order.customer, 7) + "  " +
                 text::number(order.currency, 4) + "  " + alignedAmount(order.amount)});
        }
    }

private:
    // Includes the indent of two: "  Fondo de cajas (-)" is 2 + 18 characters and fills it
    // exactly.
    static constexpr int figureLabelWidth = 20;

    /// The devices send each character as the byte of that number.
    void add(const QStringList& lines) {
        // Padding is counted before the conversion; code page 850 has one byte per character, so
        // the ú of "Número" moves no column.
        for (const QString& line : lines)
            job_.text(text::toCodePage850(line)).command("\r\n");
    }

    QString money(int currency, Decimal amount) const {
        return text::rightAligned(close_.tally.currencies[currency].symbol, 3) + alignedAmount(amount);
    }

    // Shared by the papers and the TOTAL lines, which puts their amounts in the same columns.
    void addPaperLine(const QString& label, int currency, Decimal amount) {
        add({text::leftAligned(label, OFTIP.OpFiDesc.width()) + "  " + money(currency, amount)});
    }

    const SupervisorClose& close_;
    PrintJob job_;
};

} // namespace

void printAsText(Till& till, const SupervisorClose& close) {
    SupervisorText text(close);
    describe(close, text);
    if (till.options.hasSerialPrinter()) {
        // The paper is fed before the cut, so that the last lines are past the blade.
        till.devices->sendToTicketPrinter(PrintJob().command(initialise).command(selectReceiptPaper) + text.job() +
                                          PrintJob().command(feedTenLines).command(cutPaper));
    } else {
        // The ticket printer's escape commands are left out here: the job holds just text and line
        // ends.
        till.devices->printUnformatted(text.job());
    }
}

} // namespace pos

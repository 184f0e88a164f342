/*
 * Composes the A4 slip of an order, a collection order or a return. The constructor reads the
 * header and the lines and adds up the totals; compose() then lays out the parts from top to
 * bottom and finishes the page. What the slip looks like hangs on the kind of key and on whether
 * its service names a doctor: a medical slip ends in space for signature and stamp, another in the
 * financing table and the copy label. Each OrderSlip composes one document, as orderSlip() builds
 * a new one for each call.
 */
#include "pos/sale/slip/order_slip.hpp"

#include "ground/core/dates.hpp"
#include "ground/core/text.hpp"
#include "ground/db/database.hpp"
#include "ground/report/composer.hpp"
#include "pos/printout/printout.hpp"
#include "pos/sale/document/sale_header.hpp"
#include "pos/sale/document/sale_line.hpp"
#include "pos/sale/slip/financing_table.hpp"
#include "pos/till/lookups.hpp"
#include "pos/till/wording.hpp"
#include "schema/company.hpp"
#include "schema/customers.hpp"
#include "shop/company/identity.hpp"
#include "shop/prices/currency.hpp"

#include <functional>
#include <map>

namespace pos {
namespace {

using namespace sheet;
using report::Align;

constexpr report::Font large{.size = 16, .bold = true};
constexpr double codeWidth = 36;
constexpr double amountWidth = 38;
constexpr int bottomMarginLines = 6;

class OrderSlip {
public:
    // The header may be absent. Then no lines are read, and compose() leaves out the heading, the
    // origin and the lines but still prints a total of zero.
    OrderSlip(Context& context, const DocumentKey& key)
        : context_(context), key_(key), header_(headerOf(context, key)),
          page_("Imprime Boleto de Orden", report::a4, plain) {
        if (header_)
            readLines();
        // The six lines are counted from the edge of the paper, so the margin that the page
        // already has is taken off: with a line height of 4 and a margin of 10, the footer adds 6
        // × 4 − 10 = 14.
        page_.setFooter(
            [](report::Block& block, int) { block.space(bottomMarginLines * plain.lineHeight() - report::a4.margin); });
    }

    report::Document compose(const QString& copyLabel, report::PrintedAs printed) {
        if (printed == report::PrintedAs::Copy)
            page_.add(copyNotice(page_).space(3));
        if (header_) {
            addHeading();
            if (key_.isOrder())
                addOrigin();
            addLines();
        }
        addTotals();
        // On a medical slip the copy label is not printed, even if the caller gives one.
        if (isMedical()) {
            addSignature();
        } else {
            // Binding money() to this slip makes the table name currencies under the same rule as
            // the lines above it.
            addFinancingTable(context_, page_, lines_, std::bind_front(&OrderSlip::money, this));
            if (!text::isBlank(copyLabel))
                page_.add(page_.block().space(8).centred(copyLabel, large));
        }
        return page_.finish();
    }

private:
    /// The last line speaks for the document, even when it was voided.
    void readLines() {
        // Order matters here: currency and service are taken from the last line while voided lines
        // are still in the list. If they were erased first, a slip whose lines are all voided
        // would fall back on the header's currency and lose its doctor. The totals come after the
        // erasure, so voided amounts do not count.
        lines_ = linesOf(context_, key_);
        currency_ = lines_.empty() ? header_->currency : lines_.back().currency;
        if (!lines_.empty())
            service_ = lines_.back().service;
        std::erase_if(lines_, std::mem_fn(&SaleLine::isVoided));
        for (const SaleLine& line : lines_)
            totals_[line.currency] += line.value().amount();
    }

    // A doctor's number above zero marks a prescription; the title, the origin, the seller's label
    // and the closing part follow from it.
    bool isMedical() const { return service_.doctor > 0; }

    QString title() const {
        if (key_.isOrder())
            return isMedical() ? "Medicamentos" : "Orden de Facturación";
        if (key_.isContainerReturn())
            return "Devolución de Envases";
        return key_.isCollectionOrder() ? "Orden de Cobranza" : "Devolución de Venta";
    }

    /// Amounts name their currency when the slip has more than one.
    QString money(Decimal amount, int currency) const {
        // With lines of 100 in one currency and 20 in another, each amount carries its symbol.
        // With a single currency the amounts stay bare, as the total line names it anyway.
        return totals_.size() > 1 ? prices::currencySymbol(context_, currency) + " " + plainAmount(amount)
                                  : plainAmount(amount);
    }

    static std::vector<report::Cell> labelled(const QString& name, const QString& value) {
        return {label(name), {value}};
    }

    void addHeading() {
        // An unknown branch gives a blank row, so the slip still prints, with those lines empty.
        const db::Row branch = context_.db.findOrBlank(SUCU, header_->branch);
        const QString currencyCode = context_.db.from(MONEDA).key(currency_).value(MONEDA.MonEquDGI);
        page_.add(page_.block()
                      .text(company::companyName(context_), bold)
                      .text(branch[SUCU.SucuNom])
                      .text(branch[SUCU.SucuDir])
                      .space(3)
                      .text(title(), large)
                      .space(3)
                      .row(labelled("Cliente", customerNumber(header_->customer)))
                      .row(labelled("", customerName(context_, header_->customer)))
                      .row({label("Referencia"), {documentName(key_), 50}, label("Mon.", 16), {currencyCode}})
                      .row(labelled("Emitida", dates::format(context_.clock.now()))));
    }

    // The patient may be the account holder or someone registered under that account.
    QString patientName() const {
        const std::optional<db::Row> account = context_.db.find(DEUDOR, header_->customer);
        if (!account)
            return {};
        // The account's tax number is text and the patient's is a number, so the comparison is
        // made on text, with outer spaces removed. A match means that the account's own name is
        // the patient's.
        if ((*account)[DEUDOR.Ruc_deudor].trimmed() == QString::number(service_.patient))
            return (*account)[DEUDOR.Nom_deudor];
        // Ordering by key makes the choice the same each time if several rows carry that identity
        // number.
        return context_.db.from(SUBCLI)
            .key(header_->customer)
            .where(SUBCLI.SCliCed == service_.patient)
            .orderByKey()
            .value(SUBCLI.SCliNom);
    }

    /// Who took the order and, for a prescription, from whom and for whom.
    void addOrigin() {
        report::Block block = page_.block();
        if (isMedical()) {
            block.row(labelled("Médico", QString::number(service_.doctor)))
                .row(labelled("", context_.db.from(MEDICO).key(service_.doctor).value(MEDICO.MediNom)))
                .row(labelled("Paciente", QString::number(service_.patient)))
                .row(labelled("", patientName()))
                .row(labelled("", header_->invoiceData.address))
                .row(labelled("TRM", QString::number(service_.slipNumber)));
        }
        // The person named is the one who opened the document's session.
        const int user = openerOf(context_, header_->session);
        page_.add(block.row({label(isMedical() ? "Idoneo" : "Vendedor"),
                             {userCaption(context_, user), 50},
                             label("Sesión", 16),
                             {header_->session}}));
    }

    void addLines() {
        page_.add(page_.block()
                      .space(4)
                      .row({{"Producto", codeWidth}, {"Descripción"}, {"Importe", amountWidth, Align::Right}}, bold)
                      .rule());
        for (const SaleLine& line : lines_) {
            const QString description = productDescription(context_, line.product);
            page_.add(page_.block()
                          .text(QString::number(line.product))
                          .row({{"", codeWidth}, {description}})
                          .row({{"", codeWidth},
                                {line.quantity.format(4, tillNumbers.ungrouped()) + " X " +
                                 plainAmount(line.value().unitAmount())},
                                {money(line.value().amount(), line.currency), amountWidth, Align::Right}})
                          .space(1));
        }
    }

    void addTotals() {
        // When no lines are left, this stand-by map yields one total of 0 in the slip's currency,
        // so the slip is not left without a total.
        const std::map<int, Decimal> nothing{{currency_, 0}};
        report::Block block = page_.block();
        block.rule();
        // The map goes by ascending currency number, with one total line for each. Trimming
        // removes the leading space left by a blank symbol.
        for (const auto& [currency, total] : totals_.empty() ? nothing : totals_) {
            const QString amount = (prices::currencySymbol(context_, currency) + " " + plainAmount(total)).trimmed();
            block.figure("Total", amount, report::Font{.size = 12, .bold = true});
        }
        page_.add(block);
    }

    void addSignature() { page_.add(page_.block().space(20).text("Firma").rule().space(24).text("Sello").rule()); }

    Context& context_;
    DocumentKey key_;
    std::optional<SaleHeader> header_;
    report::Composer page_;
    SaleLines lines_;               ///< without the voided ones
    std::map<int, Decimal> totals_; ///< by currency
    Service service_;
    int currency_ = 0;
};

} // namespace

report::Document orderSlip(Context& context, const DocumentKey& document, const QString& copyLabel,
                           report::PrintedAs printed) {
    return OrderSlip(context, document).compose(copyLabel, printed);
}

} // namespace pos

#include "pos/sale/acknowledgment/acknowledgment.hpp"

#include "ground/core/dates.hpp"
#include "ground/core/text.hpp"
#include "ground/db/database.hpp"
#include "ground/report/composer.hpp"
#include "pos/fiscal/fiscal_document.hpp"
#include "pos/printout/printout.hpp"
#include "pos/sale/document/sale_header.hpp"
#include "pos/sale/slip/financing_table.hpp"
#include "pos/sale/terms/plan_totals.hpp"
#include "pos/sale/terms/profile_terms.hpp"
#include "pos/till/lookups.hpp"
#include "pos/till/wording.hpp"
#include "schema/company.hpp"
#include "schema/customers.hpp"
#include "shop/company/identity.hpp"
#include "shop/prices/currency.hpp"

#include <algorithm>
#include <iterator>

namespace pos {
namespace {

using namespace sheet;
using report::Block;

constexpr report::Font large{.size = 14, .bold = true};

// In millimetres.
constexpr double gap = 3;
constexpr double roomToWrite = 6;

QString dots(int count) {
    return {count, u'.'};
}

/// The buyer acknowledges these whole, whatever part of them he pays today.
bool isAcknowledged(const SaleLine& line) {
    const bool counts = !line.isVoided() && line.kind != LineKind::OutsideCollection && line.quantity > 0;
    const bool hasPlan = line.profile > 0 && line.profile < cashProfile;
    return counts && hasPlan;
}

bool isIn(const SaleLine& line, int currency) {
    return (line.currency == nationalCurrency) == (currency == nationalCurrency);
}

SaleLines acknowledgedLines(const SaleLines& lines, int currency) {
    SaleLines acknowledged;
    std::ranges::copy_if(lines, std::back_inserter(acknowledged),
                         [&](const SaleLine& line) { return isAcknowledged(line) && isIn(line, currency); });
    return acknowledged;
}

class Acknowledgment {
public:
    Acknowledgment(Context& context, SaleHeader ticket, report::PrintedAs printed)
        : context_(context), ticket_(std::move(ticket)), account_(context.db.findOrBlank(DEUDOR, ticket_.customer)),
          page_("Imprime Conforme 2015", report::a4, plain), printed_(printed) {}

    /// Empty when nothing is owed in either currency.
    std::optional<report::Document> compose() {
        if (printed_ == report::PrintedAs::Copy)
            page_.add(copyNotice(page_).space(gap));
        const SaleLines lines = linesOf(context_, ticket_.key);
        for (const int currency : {nationalCurrency, dollarCurrency})
            addForm(currency, acknowledgedLines(lines, currency));
        if (forms_ == 0)
            return std::nullopt;
        if (refundsVat_ && !ticket_.invoiceData.hasRut()) {
            page_.add(page_.block()
                          .space(gap)
                          .text("Aplica Devolución IVA Ley 19210 ", bold)
                          .text("Sólo para Ventas Retención 1 Cuota"));
        }
        return page_.finish();
    }

private:
    void addForm(int currency, const SaleLines& lines) {
        Decimal owed;
        for (const SaleLine& line : lines)
            owed += line.value().amount();
        if (owed <= 0)
            return;

        if (forms_++ > 0)
            page_.add(page_.block().space(roomToWrite).rule(0.6).space(gap));
        page_.add(logo(page_));
        page_.add(heading(currency));
        page_.add(hasAuthorisedPerson() ? authorisedPerson() : holder());
        page_.add(promise(currency, owed));
        if (hasAuthorisedPerson())
            page_.add(domicile());
        page_.add(signatures());
        addFinancingTable(context_, page_, lines, [](Decimal amount, int) { return plainAmount(amount); });
        refundsVat_ |= std::ranges::any_of(lines, isVatRefundProfile, &SaleLine::profile);
    }

    bool hasAuthorisedPerson() const { return ticket_.subCustomer > 0; }

    Block heading(int currency) const {
        constexpr double firstValueWidth = 50;
        const db::Row branch = context_.db.findOrBlank(SUCU, ticket_.branch);
        const int cashier = openerOf(context_, ticket_.session);
        return page_.block()
            .text(company::companyName(context_), bold)
            .text(context_.db.from(EMPRES).key(ownRow).value(EMPRES.Ruc_empres))
            .text(branch[SUCU.SucuNom])
            .text(branch[SUCU.SucuDir])
            .space(gap)
            .text("CONFORME Venta en " + prices::currencyName(context_, currency), large)
            .row({label(ticket_.key.type),
                  {QString::number(ticket_.key.number), firstValueWidth},
                  label("Fecha"),
                  {dates::format(context_.clock.today())}})
            .row({label("Cajero"),
                  {userCaption(context_, cashier), firstValueWidth},
                  label("Sesión"),
                  {ticket_.session}})
            .row({label("Cliente"), {customerCaption(context_, ticket_.customer)}});
    }

    Block authorisedPerson() const {
        const db::Row person = context_.db.findOrBlank(SUBCLI, ticket_.customer, ticket_.subCustomer);
        return page_.block()
            .row({label("Comprador"), {QString::number(ticket_.subCustomer) + ' ' + person[SUBCLI.SCliNom]}})
            .row({label("Documento"), {QString::number(person[SUBCLI.SCliCed])}})
            .row({label("Teléfono"), {person[SUBCLI.SCliTel]}});
    }

    Block holder() const {
        const QString& givenAddress = ticket_.invoiceData.address;
        return page_.block()
            .row({label("Documento"), {ticket_.invoiceData.taxId}})
            .row({label("Dirección"), {text::isBlank(givenAddress) ? account_[DEUDOR.Dir_deudor] : givenAddress}})
            .row({label("Teléfono"), {account_[DEUDOR.Tel_fax_de]}});
    }

    Block promise(int currency, Decimal owed) const {
        return page_.block()
            .space(gap)
            .text("CONFORME por " + prices::currencySymbol(context_, currency) + ' ' + plainAmount(owed), large)
            .text("que debo y pagaré en las cuotas mensuales")
            .text("pactadas a la Mutual Velmora");
    }

    Block domicile() const {
        return page_.block()
            .space(gap)
            .text("Constituyo domicilio en ")
            .space(gap)
            .text(dots(66), toFillIn)
            .space(gap)
            .text(dots(66), toFillIn);
    }

    Block signatures() const {
        return page_.block()
            .space(gap)
            .text("Teléfono " + dots(54), toFillIn)
            .space(roomToWrite)
            .text("Firma " + dots(58), toFillIn)
            .space(gap)
            .text("Aclaración " + dots(52), toFillIn);
    }

    Context& context_;
    SaleHeader ticket_;
    db::Row account_;
    report::Composer page_;
    report::PrintedAs printed_;
    int forms_ = 0;
    bool refundsVat_ = false;
};

/// Dollars add nothing to the credit total on a day that has no rate yet, and are owed all the same.
bool isOnCredit(const PlanTotals& totals) {
    return !totals.credit.isZero() || !totals.financed.dollars.isZero();
}

void stampIfBlank(Context& context, const SaleHeader& ticket) {
    if (!ticket.stamp.isValid()) {
        context.db.from(KVENTA)
            .key(ticket.key.type, ticket.key.number)
            .update({{KVENTA.kvenTimeSt, context.clock.now()}});
    }
}

} // namespace

std::optional<report::Document> acknowledgmentOf(Context& context, const DocumentKey& ticket,
                                                 report::PrintedAs printed) {
    const std::optional<SaleHeader> header = headerOf(context, ticket);
    if (!header || !isOnCredit(documentPlanFigures(context, ticket)))
        return std::nullopt;
    stampIfBlank(context, *header);
    return Acknowledgment(context, *header, printed).compose();
}

void printAcknowledgments(Context& context, const DocumentKey& ticket, int copies) {
    context.person.showStatus("Imprimiendo Conforme " + alignedName(ticket));
    if (const std::optional<report::Document> document = acknowledgmentOf(context, ticket)) {
        while (copies > 0 && report::print(context, *document))
            --copies;
    }
    context.person.showStatus({});
}

} // namespace pos

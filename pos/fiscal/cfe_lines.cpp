#include "pos/fiscal/cfe_lines.hpp"

#include "pos/sale/document/sale_header.hpp"

#include <algorithm>

namespace pos {
namespace {

/// Shorter codes are the shop's own shorthand, and stay out of the CFE.
constexpr int highestShortCode = 1'000'000;

/// The most decimals that the authority's schema lets a unit price have: more than a net price is kept at, so that an
/// item stated without VAT states the price that its line was charged at.
constexpr int statedPriceDecimals = 6;

void addCodes(cfe::Element& item, const DescribedLine& line) {
    if (line.product > highestShortCode)
        item.add("CodItem").set("TpoCod", "Interno").set("Cod", QString::number(line.product));
    if (Decimal::leading(line.alternativeCode) > highestShortCode)
        item.add("CodItem").set("TpoCod", "Alternativ").set("Cod", line.alternativeCode);
}

} // namespace

CfeLines::CfeLines(const FiscalDocument& document, CfeKind kind)
    : kind_(kind), lines_(billedLines(document)), totals_(totalsOf(document, kind)) {}

QString CfeLines::objection() const {
    if (lines_.empty())
        return "El comprobante no tiene líneas para informar";
    const int most = kind_ == CfeKind::Ticket ? mostTicketLines : mostInvoiceLines;
    if (itemCount() > most || lastItemNumber() > mostTicketLines)
        return QString("Un CFE de este tipo admite hasta %1 líneas").arg(most);
    const prices::DocumentTotals& sums = totals_;
    if (std::min({sums.exempt(), sums.minimumNet(), sums.basicNet(), sums.otherNet(), sums.otherVat(),
                  sums.exportNet()}) < 0)
        return "Un CFE no admite totales negativos";
    return {};
}

void CfeLines::fillTotals(cfe::Element& totals) const {
    const prices::DocumentTotals& sums = totals_;
    if (kind_ == CfeKind::Export) {
        totals.set("MntExpoyAsim", sums.exportNet());
    } else {
        const prices::VatClasses& rates = sums.rates();
        totals.set("MntNoGrv", sums.exempt());
        totals.set("MntNetoIvaTasaMin", sums.minimumNet()).set("IVATasaMin", rates.minimum.rate);
        totals.set("MntIVATasaMin", sums.minimumVat());
        totals.set("MntNetoIVATasaBasica", sums.basicNet()).set("IVATasaBasica", rates.basic.rate);
        totals.set("MntIVATasaBasica", sums.basicVat());
        totals.set("MntNetoIVAOtra", sums.otherNet()).set("MntIVAOtra", sums.otherVat());
    }
    totals.set("MntTotal", sums.total()).set("CantLinDet", itemCount());
    totals.set("MontoNF", sums.notBilled()).set("MntPagar", sums.payable());
}

void CfeLines::fillDetail(cfe::Element& detail) const {
    for (const DescribedLine& line : lines_)
        fillItem(detail.add("Item"), line);
    if (!totals_.ratesRounding().isZero())
        fillRatesRounding(detail.add("Item"));
}

int CfeLines::itemCount() const {
    return static_cast<int>(lines_.size()) + (totals_.ratesRounding().isZero() ? 0 : 1);
}

int CfeLines::lastItemNumber() const {
    const int lastLine = lines_.empty() ? 0 : lines_.back().number;
    return lastLine + (totals_.ratesRounding().isZero() ? 0 : 1);
}

Decimal CfeLines::itemAmounts() const {
    Decimal amounts = totals_.ratesRounding().abs();
    for (const DescribedLine& line : lines_)
        amounts += figuresOf(line).amount;
    return amounts;
}

CfeLines::ItemFigures CfeLines::figuresOf(const DescribedLine& line) const {
    const prices::LineValue value = line.value();
    // A rounding states its sign by its IndFact.
    const Decimal sign =
        line.kind == LineKind::Rounding && prices::roundingBilling(value) == prices::Billing::NotBilledNegative ? -1
                                                                                                                : 1;
    if (kind_ != CfeKind::Ticket || prices::isNotBilledMark(line.vatRate)) {
        const Decimal unitNet = value.unitNet().rounded(statedPriceDecimals);
        return {sign * unitNet, sign * (unitNet * line.quantity).rounded(2)};
    }
    return {sign * value.unitAmount(), sign * value.amount()};
}

void CfeLines::fillItem(cfe::Element& item, const DescribedLine& line) const {
    const prices::Billing billing = totals_.billingOf(line.billed());
    const ItemFigures figures = figuresOf(line);
    item.set("NroLinDet", line.number).set("IndFact", static_cast<int>(billing));
    item.set("NomItem", without(u"\"&'ªº", line.description));
    item.set("UniMed", line.unit.isEmpty() ? "N/A" : line.unit);
    // The schema gives a quantity three decimals, and lets it, but not a price, be negative.
    item.set("Cantidad", (figures.unitPrice < 0 ? -line.quantity : line.quantity).rounded(3));
    item.set("PrecioUnitario", figures.unitPrice.abs());
    item.set("MontoItem", figures.amount);
    addCodes(item, line);
}

/// The cent by which the rounding of each rate parts the totals from what the lines charge is paid and not billed: it
/// is stated as a rounding of its own, after the last line, so that the amount to pay is what the customer paid.
void CfeLines::fillRatesRounding(cfe::Element& item) const {
    const Decimal cent = totals_.ratesRounding();
    const prices::Billing billing = prices::roundingBilling({.price = cent});
    item.set("NroLinDet", lastItemNumber()).set("IndFact", static_cast<int>(billing));
    item.set("NomItem", "Redondeo de totales por tasa").set("UniMed", "N/A").set("Cantidad", 1);
    item.set("PrecioUnitario", cent.abs()).set("MontoItem", cent.abs());
}

} // namespace pos

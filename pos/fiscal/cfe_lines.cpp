#include "pos/fiscal/cfe_lines.hpp"

#include "pos/sale/document/sale_header.hpp"

#include <algorithm>

namespace pos {
namespace {

// Not rates but marks, which a line carries in the place of its VAT rate.
constexpr Decimal notBilledMark = 99.99_dec;
constexpr Decimal notBilledNegativeMark = 99.98_dec;
constexpr Decimal lowestMark = 99;

/// Shorter codes are the shop's own shorthand, and stay out of the CFE.
constexpr int highestShortCode = 1'000'000;

bool isListed(const SaleLine& line) {
    constexpr LineKind listed[] = {LineKind::Sale, LineKind::OutsideCollection, LineKind::Rounding,
                                   LineKind::Referenced, LineKind::ReturnedContainer};
    return std::ranges::count(listed, line.kind) > 0 && line.price != 0 && line.product > 0 && line.quantity != 0;
}

void addCodes(cfe::Element& item, const DescribedLine& line) {
    if (line.product > highestShortCode)
        item.add("CodItem").set("TpoCod", "Interno").set("Cod", QString::number(line.product));
    if (Decimal::leading(line.alternativeCode) > highestShortCode)
        item.add("CodItem").set("TpoCod", "Alternativ").set("Cod", line.alternativeCode);
}

} // namespace

CfeLines::CfeLines(const FiscalDocument& document, CfeKind kind) : kind_(kind), vat_(document.vat) {
    std::ranges::copy_if(document.lines, std::back_inserter(lines_), isListed);
    for (const SaleLine& line : lines_)
        addUp(line);
    for (Decimal* sum : {&exempt_, &minimum_, &basic_, &other_, &otherVat_, &exported_, &notBilled_})
        *sum = sum->rounded(2);
}

CfeLines::Billing CfeLines::billingOf(const SaleLine& line) const {
    if (line.kind == LineKind::Rounding)
        return line.value().unitNet() > 0 ? Billing::NotBilled : Billing::NotBilledNegative;
    if (kind_ == CfeKind::Export)
        return Billing::Export;
    // Zero comes first because it is also the rate of a class that is not on record.
    const std::pair<Decimal, Billing> byRate[] = {{0, Billing::Exempt},
                                                  {vat_.basic.rate, Billing::BasicRate},
                                                  {vat_.minimum.rate, Billing::MinimumRate},
                                                  {notBilledMark, Billing::NotBilled},
                                                  {notBilledNegativeMark, Billing::NotBilledNegative}};
    for (const auto& [rate, billing] : byRate) {
        if (line.vatRate == rate)
            return billing;
    }
    return Billing::OtherRate;
}

void CfeLines::addUp(const SaleLine& line) {
    const Decimal net = line.value().net();
    netTotal_ += net;
    switch (billingOf(line)) {
    case Billing::Exempt: exempt_ += net; break;
    case Billing::MinimumRate: minimum_ += net; break;
    case Billing::BasicRate: basic_ += net; break;
    case Billing::OtherRate:
        other_ += net;
        otherVat_ += line.value().vat();
        break;
    case Billing::Export: exported_ += net; break;
    case Billing::NotBilled: notBilled_ += net; break;
    case Billing::NotBilledNegative:
        // A rounding line carries its own sign; a marked line is stored as the positive amount to take off.
        notBilled_ += line.kind == LineKind::Rounding ? net : -net;
        break;
    }
}

QString CfeLines::objection() const {
    if (lines_.empty())
        return "El comprobante no tiene líneas para informar";
    const int most = kind_ == CfeKind::Ticket ? mostTicketLines : mostInvoiceLines;
    if (std::ssize(lines_) > most || lines_.back().number > mostTicketLines)
        return QString("Un CFE de este tipo admite hasta %1 líneas").arg(most);
    if (std::min({exempt_, minimum_, basic_, other_, otherVat_, exported_}) < 0)
        return "Un CFE no admite totales negativos";
    return {};
}

void CfeLines::fillTotals(cfe::Element& totals) const {
    Decimal total = exported_;
    if (kind_ == CfeKind::Export) {
        totals.set("MntExpoyAsim", exported_);
    } else {
        const Decimal minimumVat = (minimum_ * vat_.minimum.rate / 100).rounded(2);
        const Decimal basicVat = (basic_ * vat_.basic.rate / 100).rounded(2);
        totals.set("MntNoGrv", exempt_);
        totals.set("MntNetoIvaTasaMin", minimum_).set("IVATasaMin", vat_.minimum.rate).set("MntIVATasaMin", minimumVat);
        totals.set("MntNetoIVATasaBasica", basic_).set("IVATasaBasica", vat_.basic.rate);
        totals.set("MntIVATasaBasica", basicVat);
        totals.set("MntNetoIVAOtra", other_).set("MntIVAOtra", otherVat_);
        total = exempt_ + minimum_ + minimumVat + basic_ + basicVat + other_ + otherVat_;
    }
    totals.set("MntTotal", total).set("CantLinDet", lines_.size());
    totals.set("MontoNF", notBilled_).set("MntPagar", total + notBilled_);
}

void CfeLines::fillDetail(cfe::Element& detail) const {
    for (const DescribedLine& line : lines_)
        fillItem(detail.add("Item"), line);
}

void CfeLines::fillItem(cfe::Element& item, const DescribedLine& line) const {
    Decimal price = line.kind == LineKind::Rounding ? line.value().unitNet().abs() : line.value().unitNet();
    if (kind_ == CfeKind::Ticket && line.vatRate < lowestMark)
        price = xround(price * (1 + line.vatRate / 100));
    item.set("NroLinDet", line.number).set("IndFact", static_cast<int>(billingOf(line)));
    item.set("NomItem", without(u"\"&'ªº", line.description));
    item.set("UniMed", line.unit.isEmpty() ? "N/A" : line.unit);
    // The schema gives a quantity three decimals, and lets it, but not a price, be negative.
    item.set("Cantidad", (price < 0 ? -line.quantity : line.quantity).rounded(3));
    item.set("PrecioUnitario", xround(price).abs()).set("MontoItem", (price * line.quantity).rounded(2));
    addCodes(item, line);
}

} // namespace pos

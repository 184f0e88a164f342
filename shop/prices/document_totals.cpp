/*
 * Sorts the lines of a document by how they are billed and adds up the net of each class. Every
 * line must go through add() before the totals are read. VAT at the basic and minimum rates is
 * worked out on the summed nets, and at other rates line by line, so the total can differ from
 * what the lines charged; ratesRounding() gives that difference.
 */
#include "shop/prices/document_totals.hpp"

#include <algorithm>

namespace prices {

const std::vector<LineKind> billedKinds = {LineKind::Sale, LineKind::OutsideCollection, LineKind::Rounding,
                                           LineKind::Referenced, LineKind::ReturnedContainer};

bool isBilled(const BilledLine& line) {
    return std::ranges::count(billedKinds, line.kind) > 0 && line.value.price != 0 && line.product > 0 &&
           line.value.quantity != 0;
}

DocumentTotals::DocumentTotals(const VatClasses& rates, bool exported) : rates_(rates), exportOnly_(exported) {}

// A net of 0 falls on the negative side, which changes no sum: add() adds a rounding line with its
// own sign either way.
Billing roundingBilling(const LineValue& value) {
    return value.unitNet() > 0 ? Billing::NotBilled : Billing::NotBilledNegative;
}

Billing DocumentTotals::billingOf(const BilledLine& line) const {
    // Tested before the export, so a rounding line stays out of the exported net too.
    if (line.kind == LineKind::Rounding)
        return roundingBilling(line.value);
    if (exportOnly_)
        return Billing::Export;
    // Zero comes first because it is also the rate of a class that is not on record.
    const std::pair<Decimal, Billing> byRate[] = {{0, Billing::Exempt},
                                                  {rates_.basic.rate, Billing::BasicRate},
                                                  {rates_.minimum.rate, Billing::MinimumRate},
                                                  {notBilledMark, Billing::NotBilled},
                                                  {notBilledNegativeMark, Billing::NotBilledNegative}};
    // The first match wins: if the basic rate were 0, its lines would count as exempt.
    for (const auto& [rate, billing] : byRate) {
        if (line.value.vatRate == rate)
            return billing;
    }
    return Billing::OtherRate;
}

Billing DocumentTotals::add(const BilledLine& line) {
    const Billing billing = billingOf(line);
    const Decimal net = line.value.net();
    lineNets_ += net;
    lineAmounts_ += line.value.amount();
    switch (billing) {
    case Billing::Exempt: exempt_ += net; break;
    case Billing::MinimumRate: minimum_ += net; break;
    case Billing::BasicRate: basic_ += net; break;
    case Billing::OtherRate:
        // These lines may have different rates, so no single rate could be applied to their sum.
        other_ += net;
        otherVat_ += line.value.vat();
        break;
    case Billing::Export:
        exported_ += net;
        // An export bills no VAT, whatever its lines were charged.
        statedOtherwise_ += vatOn(net, line.value.vatRate);
        break;
    case Billing::NotBilled: notBilled_ += net; break;
    case Billing::NotBilledNegative:
        // A rounding line carries its own sign; a marked line is stored as the positive amount to take off.
        if (line.kind == LineKind::Rounding) {
            notBilled_ += net;
        } else {
            notBilled_ -= net;
            // For a net and amount of 100, the line sums rise by 100 while notBilled_ falls by
            // 100; the gap of 200 is noted here so that ratesRounding() does not take it for
            // rounding.
            statedOtherwise_ += line.value.amount() + net;
        }
        break;
    }
    return billing;
}

Decimal DocumentTotals::minimumVat() const {
    // Rounded once, on the sum: three nets of 0.33 at 10% give 0.10, where rounding each line
    // would give 0.09.
    return exportOnly_ ? Decimal() : vatOn(minimumNet(), rates_.minimum.rate).rounded(2);
}

Decimal DocumentTotals::basicVat() const {
    return exportOnly_ ? Decimal() : vatOn(basicNet(), rates_.basic.rate).rounded(2);
}

Decimal DocumentTotals::ratesRounding() const {
    return charged() - total() - notBilledLines() - statedOtherwise_.rounded(2);
}

Decimal DocumentTotals::total() const {
    // Lines that are not billed are left out of both totals.
    if (exportOnly_)
        return exportNet();
    return exempt() + minimumNet() + minimumVat() + basicNet() + basicVat() + otherNet() + otherVat();
}

} // namespace prices

#include "pos/fiscal/voucher/figures.hpp"

#include <algorithm>

namespace pos {
namespace {

bool isPrinted(const SaleLine& line) {
    return !line.isVoided() && line.kind != LineKind::OutsideCollection;
}

} // namespace

VoucherFigures::VoucherFigures(const FiscalDocument& document) {
    const prices::DocumentTotals stated = totalsOf(document);
    total = stated.payable();
    minimumVat = stated.minimumVat();
    basicVat = stated.basicVat();
    // Each line prints as its CFE item: its quantity times its price to the cent, and the cents by which the totals of
    // each rate part from the lines on the last line of goods, where the CFE states them too. A line that the CFE does
    // not bill is worth nothing on it.
    const StatedCents cents = statedCents({document.lines.begin(), document.lines.end()}, stated);
    const auto takesCents = [&cents](const SaleLine& line) {
        return cents.lastGoods && cents.lastGoods->number == line.number;
    };
    for (const DescribedLine& line : document.lines) {
        if (!isPrinted(line))
            continue;
        const prices::LineValue value = line.value();
        const Decimal amount = prices::isBilled(line.billed()) ? value.amount() : Decimal();
        items.push_back({line, takesCents(line) ? amount + cents.amount : amount});

        const Decimal listed = value.listedUnitAmount() * value.quantity;
        const Decimal reduced = listed * (1 - value.bonus / 100) * (1 - value.discount / 100);
        discounts += listed - reduced;
        surcharges += reduced * value.surcharge / 100;

        const Item& item = items.back();
        const auto known = std::ranges::find(financing, line.profile, &Financing::profile);
        (known != financing.end() ? *known : financing.emplace_back(Financing{line.profile, 0})).amount += item.amount;
    }
    // The cents are a surcharge or a discount of their line, on the voucher as in the CFE.
    (cents.amount > 0 ? surcharges : discounts) += cents.amount.abs();
    discounts = discounts.rounded(2);
    surcharges = surcharges.rounded(2);
    gross = total + discounts - surcharges;
    // As the voucher has always listed them.
    std::ranges::stable_sort(items, {}, [](const Item& item) { return item.line.description; });
}

} // namespace pos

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
    total = stated.charged();
    minimumVat = stated.minimumVat();
    basicVat = stated.basicVat();
    // Each line prints as the customer was shown it and an e-Ticket's item states it: its quantity times its price, to
    // the cent. A line that the CFE does not bill is worth nothing on it.
    for (const DescribedLine& line : document.lines) {
        if (!isPrinted(line))
            continue;
        const prices::LineValue value = line.value();
        items.push_back({line, prices::isBilled(line.billed()) ? value.amount() : Decimal()});

        const prices::Adjustments adjusted = value.adjustmentsOf(value.listedUnitAmount() * value.quantity);
        discounts += adjusted.bonus + adjusted.discount;
        surcharges += adjusted.surcharge;

        const Item& item = items.back();
        const auto known = std::ranges::find(financing, line.profile, &Financing::profile);
        (known != financing.end() ? *known : financing.emplace_back(Financing{line.profile, 0})).amount += item.amount;
    }
    discounts = discounts.rounded(2);
    surcharges = surcharges.rounded(2);
    // So that SubTotal less Descuentos plus Recargos is the total, whatever the four decimals of each price.
    gross = total + discounts - surcharges;
    // As the voucher has always listed them.
    std::ranges::stable_sort(items, {}, [](const Item& item) { return item.line.description; });
}

} // namespace pos

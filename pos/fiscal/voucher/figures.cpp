#include "pos/fiscal/voucher/figures.hpp"

#include <algorithm>

namespace pos {

VoucherFigures::VoucherFigures(const FiscalDocument& document) {
    const prices::DocumentTotals stated = totalsOf(document);
    total = stated.payable();
    minimumVat = stated.minimumVat();
    basicVat = stated.basicVat();
    std::ranges::copy_if(document.lines, std::back_inserter(lines), [](const SaleLine& line) {
        return !line.isVoided() && line.kind != LineKind::OutsideCollection;
    });
    for (const SaleLine& line : lines) {
        const Decimal listed = line.price * line.quantity * (1 + line.vatRate / 100);
        const Decimal reduced = listed * (1 - line.bonus / 100) * (1 - line.discount / 100);
        gross += listed;
        discounts += listed - reduced;
        surcharges += reduced * line.surcharge / 100;

        const auto known = std::ranges::find(financing, line.profile, &Financing::profile);
        (known != financing.end() ? *known : financing.emplace_back(Financing{line.profile, 0})).amount +=
            line.value().amount();
    }
    std::ranges::stable_sort(lines, {}, &DescribedLine::description);
}

} // namespace pos

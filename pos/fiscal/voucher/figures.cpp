#include "pos/fiscal/voucher/figures.hpp"

#include <algorithm>
#include <numeric>

namespace pos {
namespace {

constexpr Decimal cent = 0.01_dec;

bool isPrinted(const SaleLine& line) {
    return !line.isVoided() && line.kind != LineKind::OutsideCollection;
}

bool isGoods(const VoucherFigures::Item& item) {
    return item.line.kind != LineKind::Rounding && prices::isBilled(item.line.billed());
}

Decimal exactAmount(const VoucherFigures::Item& item) {
    return prices::isBilled(item.line.billed()) ? item.line.value().amount() : Decimal();
}

/// Each line is printed to the cent, and the cents by which the CFE, rounding the nets and the VAT of each rate, parts
/// from what the lines add up to go to the lines of goods that rounding had moved furthest the other way: so every line
/// stays within a cent of its quantity times its price, and the lines make the total. A line that the CFE does not
/// bill is worth nothing on it.
void layOut(std::vector<VoucherFigures::Item>& items, Decimal total) {
    std::vector<VoucherFigures::Item*> goods;
    Decimal missing = total;
    for (VoucherFigures::Item& item : items) {
        item.amount = exactAmount(item).rounded(2);
        missing -= item.amount;
        if (isGoods(item))
            goods.push_back(&item);
    }
    if (goods.empty() || missing.isZero())
        return;
    const Decimal step = missing > 0 ? cent : -cent;
    const auto leftOut = [](const VoucherFigures::Item* item) { return exactAmount(*item) - item->amount; };
    if (missing > 0)
        std::ranges::stable_sort(goods, std::greater{}, leftOut);
    else
        std::ranges::stable_sort(goods, std::less{}, leftOut);
    for (VoucherFigures::Item* item : goods) {
        if (missing.abs() < cent)
            return;
        item->amount += step;
        missing -= step;
    }
    goods.front()->amount += missing;
}

} // namespace

VoucherFigures::VoucherFigures(const FiscalDocument& document) {
    const prices::DocumentTotals stated = totalsOf(document);
    total = stated.payable();
    minimumVat = stated.minimumVat();
    basicVat = stated.basicVat();
    for (const DescribedLine& line : document.lines) {
        if (isPrinted(line))
            items.push_back({line, {}});
    }
    layOut(items, total);

    for (const Item& item : items) {
        const prices::LineValue value = item.line.value();
        const Decimal listed = value.price * value.quantity * (1 + value.vatRate / 100);
        const Decimal reduced = listed * (1 - value.bonus / 100) * (1 - value.discount / 100);
        discounts += listed - reduced;
        surcharges += reduced * value.surcharge / 100;

        const auto known = std::ranges::find(financing, item.line.profile, &Financing::profile);
        (known != financing.end() ? *known : financing.emplace_back(Financing{item.line.profile, 0})).amount +=
            item.amount;
    }
    discounts = discounts.rounded(2);
    surcharges = surcharges.rounded(2);
    gross = total + discounts - surcharges;
    std::ranges::stable_sort(items, {}, [](const Item& item) { return item.line.description; });
}

} // namespace pos

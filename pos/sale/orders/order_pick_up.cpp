/*
 * Moves a waiting order into an open sale. The order is checked, turned into sale lines, repriced
 * for the buyer's list and tested against the sale's limits, all before anything is claimed.
 * Claiming it and appending its lines then happen in one transaction, so an order is not marked as
 * picked up without its lines. Lines that cannot be priced are left out and reported at the end.
 */
#include "pos/sale/orders/order_pick_up.hpp"

#include "ground/core/text.hpp"
#include "ground/db/database.hpp"
#include "pos/sale/codes/collection_order.hpp"
#include "pos/sale/document/order_claim.hpp"
#include "pos/sale/lines/listed_line.hpp"
#include "pos/sale/pricing/promotional_price.hpp"
#include "pos/sale/terms/profile_terms.hpp"
#include "pos/till/lookups.hpp"
#include "pos/till/till.hpp"
#include "schema/prices.hpp"
#include "shop/prices/list_price.hpp"
#include "shop/prices/vat.hpp"

#include <algorithm>

namespace pos {
namespace {

/// What an order brings to a sale.
struct Contribution {
    SaleLines lines;
    std::vector<int> leftOut; ///< by their numbers in the order
};

// A collection order becomes a single line whose source is the order itself, which lets a later
// void give it back.
Contribution collectionOf(const Till& till, const SaleHeader& order) {
    constexpr int collectionList = 1;
    // The programs that issue these orders write a foreign amount in either column.
    const bool inForeignColumn = order.currency != nationalCurrency && !order.financed.isZero();
    // A foreign order with 50 in `financed` is collected at 50; with 0 there, or in national
    // currency, `amount` is used.
    return {.lines = {{.kind = LineKind::OrderCollection,
                       .product = till.options.collectionProduct(),
                       .currency = order.currency,
                       .price = inForeignColumn ? order.financed : order.amount,
                       .profile = cashProfile,
                       .priceList = collectionList,
                       .source = order.key}}};
}

SaleLines linesToTake(Till& till, const DocumentKey& order) {
    SaleLines lines = linesOf(till, order);
    // Keeps goods, collections and, if the till allows gifts on orders, gifts; other kinds stay
    // behind.
    std::erase_if(lines, [&](const SaleLine& line) {
        const bool isGoods = line.kind == LineKind::Sale || line.kind == LineKind::Referenced;
        const bool isGift = line.kind == LineKind::Gift && till.options.giftsOnOrders();
        return !isGoods && !isGift && !line.isCollection();
    });
    // Groups the lines by profile and keeps the order's sequence within each: profiles 2, 1, 2, 1
    // give the second, fourth, first and third lines.
    std::ranges::stable_sort(lines, {}, &SaleLine::profile);
    return lines;
}

/// Brings the lines of an order to the price list of a sale.
class Repricing {
public:
    // Holds askPrice by reference, so it must outlive the object. The time is read once, so every
    // line is judged by the promotions of the same moment.
    Repricing(Context& context, int list, const AskPrice& askPrice)
        : context_(context), askPrice_(askPrice), list_(list), associatedList_(prices::associatedList(context, list)),
          now_(context.clock.now()) {}

    /// False when the line needs a new price and there is none in its currency.
    bool apply(SaleLine& line) const {
        if (keepsItsPrice(line))
            return true;
        const OrRefusal<Price> found = salePrice(context_, line.product, {}, list_, askPrice_);
        const Price* price = std::get_if<Price>(&found);
        // A price in another currency is not converted; the line is left out instead.
        if (!price || price->currency != line.currency)
            return false;

        const PromotionalPrice promotion =
            price->promotable ? promotionalPriceOf(context_, line.product, line.currency, line.quantity, now_)
                              : PromotionalPrice{};
        // The promotional price includes VAT and the list price does not, so only the former has
        // it taken off.
        line.price = promotion.applies() ? prices::withoutVat(promotion.unitPrice, price->vatRate) : price->net;
        line.vatRate = price->vatRate;
        line.promotable = price->promotable;
        line.priceList = price->list;
        return true;
    }

private:
    /// A gift names the list of the line that earned it, but is free in every list.
    bool keepsItsPrice(const SaleLine& line) const {
        // Lines without a list keep their price, as do all lines when the sale has no list. For a
        // sale on list 3 associated with 5, a line from list 3 or 5 is kept and one from list 2 is
        // priced again.
        const bool hasListPrice = line.kind == LineKind::Sale && line.priceList != 0;
        return !hasListPrice || list_ == 0 || line.priceList == list_ || line.priceList == associatedList_;
    }

    Context& context_;
    const AskPrice& askPrice_;
    int list_;
    int associatedList_;
    QDateTime now_;
};

Contribution goodsOf(Till& till, const SaleHeader& order, const Repricing& repricing) {
    const int vendor = openerOf(till, order.session);
    KnownProfiles profiles(till);

    Contribution goods;
    for (SaleLine& line : linesToTake(till, order.key)) {
        // Nothing else on the line is touched before this, so a line left out is reported by its
        // number in the order.
        if (!repricing.apply(line)) {
            goods.leftOut.push_back(line.number);
            continue;
        }
        // A profile that is no longer known is reset along with its percentages, which would
        // otherwise go on altering the price.
        if (!profiles[line.profile].found && line.kind != LineKind::Gift) {
            line.profile = 0;
            line.discount = line.surcharge = 0;
        }
        // A line that already names a source keeps it, and so still points to the earlier
        // document.
        if (line.source.type.isEmpty())
            line.source = order.key;
        line.vendor = vendor;
        line.reference.clear();
        goods.lines.push_back(line);
    }
    return goods;
}

/// Whether the sale can take the order's lines, each as the console takes a line: a total past what the sale's columns
/// hold would end it only when its totals are written.
bool saleCanTake(Context& context, const DocumentKey& sale, const SaleLines& lines) {
    Decimal taken;
    for (const ListedLine& listed : listedLines(context, sale))
        taken += shownAmount(context, listed.line, nationalCurrency);
    // The sum grows line by line. With room for 1000 and 700 already in the sale, lines of 200 and
    // 150 fail at the second, since 900 + 150 is too much, and then the whole order is refused.
    return std::ranges::all_of(lines, [&](const SaleLine& line) {
        if (line.isVoided() || line.kind == LineKind::Gift)
            return true;
        const bool holds = saleCanHold(context, line, taken);
        taken += shownAmount(context, line, nationalCurrency);
        return holds;
    });
}

PickUp claimAndStore(Context& context, const DocumentKey& order, const SaleLines& lines, OpenDocument& sale) {
    // Numbered ahead of the transaction, so the copy made inside it already has its number.
    if (!numberBeforeItsLines(context, sale))
        return {.numberingFailed = true};
    OpenDocument extended;
    PickUp failed;
    const bool stored = context.db.transactIf([&] {
        // Copied again on each run, so that lines appended by a run that was undone are not
        // counted twice.
        extended = sale;
        // The claim comes before the lines: if another till took the order meanwhile, nothing is
        // appended.
        if (!claimOrder(context, order, SaleStatus::PickedUp)) {
            failed = {.refusal = Refusal::OrderAlreadyTaken};
            return false;
        }
        const bool numbered =
            std::ranges::all_of(lines, [&](const SaleLine& line) { return appendLine(context, extended, line); });
        failed = {.numberingFailed = !numbered};
        return numbered;
    });
    if (!stored)
        return failed;
    // The caller's sale changes only now, so after a failed transaction it still matches what is
    // stored.
    sale = extended;
    return {};
}

} // namespace

PickUp takeOrderIntoSale(Till& till, const DocumentKey& order, Sale& sale, const AskPrice& askPrice) {
    const std::optional<SaleHeader> header = headerOf(till, order);
    if (!header)
        return {.refusal = order.isCollectionOrder() ? Refusal::NoSuchOrder : Refusal::OrderNoLongerWaiting};
    // An early answer that spares the cashier the pricing questions; claimOrder decides again
    // inside the transaction.
    if (!isClaimable(order, header->status))
        return {.refusal = Refusal::OrderAlreadyTaken};
    if (order.isCollectionOrder() && isTooOldToCollect(till, header->stamp.date()))
        return {.refusal = Refusal::OrderNotOfToday};

    // Pricing may ask the cashier, so it comes before the claim and its lock.
    const Contribution contribution = order.isCollectionOrder()
                                          ? collectionOf(till, *header)
                                          : goodsOf(till, *header, Repricing(till, sale.buyer.priceList, askPrice));
    // Counts the lines already in the sale: with 18 of at most 20 used, an order that brings 3 is
    // refused whole.
    if (sale.lastLine + std::ssize(contribution.lines) > sale.buyer.invoiceData.mostLines())
        return {.refusal = Refusal::OrderTooLong};
    if (!saleCanTake(till, sale.key, contribution.lines))
        return {.refusal = Refusal::AmountTooLarge};
    if (const PickUp failed = claimAndStore(till, order, contribution.lines, sale);
        failed.refusal || failed.numberingFailed)
        return failed;

    // Told after the order is stored, so a refused pick-up does not also list lines left out.
    for (const int line : contribution.leftOut)
        till.person.warn("La línea " + text::number(line, 3) +
                         " no pudo ser levantada debido a un problema con el producto");
    return {.linesLeftOut = static_cast<int>(contribution.leftOut.size())};
}

} // namespace pos

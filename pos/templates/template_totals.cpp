/*
 * Accumulates the amounts of a document line by line and then closes them into the figures of the
 * footer. Each line goes through add, which sets the figures of the current line and adds them to
 * the running sums, VAT brackets and payment plans. closeLines then settles the discount
 * percentage, and closeFooter turns the collected nets into merchandise, VAT and total, so both
 * need the lines added first.
 */
#include "pos/templates/template_totals.hpp"

#include "ground/core/text.hpp"
#include "schema/document_key.hpp"
#include "shop/prices/vat.hpp"

namespace pos::templates {

void Totals::add(const Record& line) {
    const Decimal price = numberIn(line, "kvenprecio");
    const Decimal quantity = numberIn(line, "kvencantid");
    const Decimal bonus = numberIn(line, "kvenbonili");
    const Decimal discount = numberIn(line, "kvendtolin");
    const Decimal surcharge = numberIn(line, "kvenreclin");
    const Decimal rate = numberIn(line, "por_iva");

    list(line);
    // The line's net and the rate at which it bears VAT as every figure of the shop has them: a mark in the place of
    // a rate bears none, and is charged at its net.
    const Decimal net =
        prices::LineValue{
            .price = price, .quantity = quantity, .bonus = bonus, .discount = discount, .surcharge = surcharge}
            .net();
    const Decimal borne = prices::rateBorne(rate);
    // The bracket takes the net without VAT and the rate as the line has it, while the plan takes
    // the amount with VAT at the rate borne.
    addToBracket(net, rate);
    addToPlan(line, prices::withVat(net, borne));

    const auto adjustments = [&](Decimal amount) { return prices::adjustmentsOf(amount, bonus, discount, surcharge); };
    lineGross = price * quantity;
    const prices::Adjustments adjusted = adjustments(lineGross);
    lineBonus = adjusted.bonus;
    lineDiscount = adjusted.discount;
    lineSurcharge = adjusted.surcharge;
    lineNetAmount = adjusted.appliedTo(lineGross);
    totalGross += lineGross;
    totalBonus += lineBonus;
    totalDiscount += lineDiscount;
    totalSurcharge += lineSurcharge;
    totalNet += lineNetAmount;

    // VAT goes onto the gross first and the adjustments are worked out again from that, so these
    // figures stand beside the ones without VAT.
    lineGrossWithVat = prices::withVat(lineGross, borne);
    const prices::Adjustments adjustedWithVat = adjustments(lineGrossWithVat);
    lineBonusWithVat = adjustedWithVat.bonus;
    lineDiscountWithVat = adjustedWithVat.discount;
    lineSurchargeWithVat = adjustedWithVat.surcharge;
    totalBonusWithVat += lineBonusWithVat;
    totalDiscountWithVat += lineDiscountWithVat;
    totalSurchargeWithVat += lineSurchargeWithVat;

    // A surcharge raises the adjustment, a bonus and a discount lower it: 5 of surcharge, 10 of
    // bonus and 20 of discount give -25.
    adjustmentWithoutVat += lineSurcharge - lineBonus - lineDiscount;
    adjustmentWithVat += prices::withVat(lineSurcharge - lineBonus - lineDiscount, borne);
    subtotalWithoutVat += lineGross;
    subtotalWithVat += lineGrossWithVat;

    // Discounts of 10, 10 and 5 set the mark at the third line, and it stays set. A line without
    // discount counts as 0, so 0 and 5 are mixed too.
    if (!firstDiscount)
        firstDiscount = discount;
    else if (*firstDiscount != discount)
        mixedDiscounts = true;
}

void Totals::list(const Record& line) {
    const int order = numberIn(line, "kvenasonro").toInt();
    if (order == 0)
        return;
    const DocumentKey taken{textIn(line, "kvenasotip")};
    QString* listed = taken.isOrder()             ? &orders
                      : taken.isCollectionOrder() ? &collectionOrders
                      : taken.isContainerReturn() ? &containerReturns
                                                  : nullptr;
    // Each line appends its number and a space, so lines from orders 12 and 15 give "12 15 ".
    if (listed)
        *listed += QString::number(order) + ' ';
}

void Totals::addToBracket(Decimal net, Decimal rate) {
    for (Bracket& bracket : brackets) {
        // Both bounds are inclusive and the first bracket that fits takes the line. It keeps the
        // latest rate, which closeFooter applies to its whole net.
        if (bracket.lower <= rate && rate <= bracket.upper) {
            bracket.net += net;
            bracket.rate = rate;
            return;
        }
    }
    outsideBrackets[rate] += net;
}

void Totals::addToPlan(const Record& line, Decimal amount) {
    const int code = numberIn(line, "kvenplazo").toInt();
    for (Plan& plan : plans) {
        // Code 0 means no plan, and must not match a slot whose code is 0.
        if (plan.code == code && code != 0) {
            plan.amount += amount;
            return;
        }
    }
    // The first line with a code opens its slot and fixes the instalments and description. When
    // the slots run out, a new code gets none, while those already open go on adding.
    if (code > 0 && plansInUse < maximumPlans) {
        plans.at(plansInUse++) = {code, numberIn(line, "mpagcuot").toInt(), amount,
                                  text::leftAligned(textIn(line, "plazdesc"), planDescriptionWidth)};
    }
}

// With anyLine true, add must have run at least once, since firstDiscount is read without a check.
void Totals::closeLines(bool anyLine) {
    if (!anyLine)
        discountPercent = 0;
    else if (!mixedDiscounts)
        discountPercent = *firstDiscount;
    else
        discountPercent = subtotalWithVat.isZero() ? Decimal() : reductionWithVat() / subtotalWithVat * 100;
}

void Totals::closeFooter() {
    factor = 1;
    // Merchandise grows by the unrounded net, VAT is worked out on the net rounded to two
    // decimals: 10.004 adds 10.004 to the first and is taxed as 10.00. As these are sums, a second
    // close would count the nets again.
    const auto addNet = [this](Decimal net, Decimal rate) {
        merchandise += net;
        vat += prices::vatOn(net.rounded(2), prices::rateBorne(rate));
        return net.rounded(2);
    };
    for (Bracket& bracket : brackets) {
        bracket.net = addNet(bracket.net, bracket.rate);
        bracket.vat = prices::vatOn(bracket.net, bracket.rate).rounded(2);
    }
    // Rates that fitted no bracket still count towards merchandise and VAT, one net for each rate.
    for (const auto& [rate, net] : outsideBrackets)
        addNet(net, rate);
    total = merchandise + vat + rounding;
}

} // namespace pos::templates

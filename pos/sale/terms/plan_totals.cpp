/*
 * Works out what a sale comes to under a payment plan: how much is due today, how much goes on
 * credit and how much falls due later. The public functions load the charged lines of the
 * document, some give them the percentages of a policy, and totalsOf or byCurrency adds them up.
 * Only planTotals can write to the database, and only when told to store; the others compute on
 * lines in memory. Each call makes its own KnownProfiles, which its steps share.
 */
#include "pos/sale/terms/plan_totals.hpp"

#include "ground/db/database.hpp"
#include "pos/sale/document/sale_line.hpp"
#include "pos/sale/terms/policy.hpp"
#include "pos/sale/terms/profile_change.hpp"
#include "pos/sale/terms/profile_terms.hpp"
#include "schema/customers.hpp"
#include "shop/prices/currency.hpp"

namespace pos {
namespace {

// Voided lines and gifts are taken out here, so no total below includes them.
SaleLines chargedLines(Context& context, const DocumentKey& sale) {
    SaleLines lines = linesOf(context, sale);
    std::erase_if(lines, [](const SaleLine& line) { return line.isVoided() || line.kind == LineKind::Gift; });
    return lines;
}

/// What a qualification takes off the surcharge of house credit in the first days of a month.
Decimal dayOfMonthDiscount(Context& context, int qualification) {
    if (qualification == 0)
        return 0;
    const db::Row row = context.db.findOrBlank(HABILI, qualification);
    // The comparison is strict: with HabiDay at 10, the discount holds from the 1st to the 9th and
    // is gone on the 10th.
    return context.clock.today().day() < row[HABILI.HabiDay] ? row[HABILI.HabiDto] : 0;
}

/// Goods that come back are credited on the conditions on which they were sold.
bool keepsItsPercentages(const SaleLine& line) {
    return line.source.isOneOf(goodsThatComeBack) || line.source.isInvoice();
}

/// The percentages are rounded as the line stores them, so that what is collected equals what is invoiced.
void applyTerm(SaleLine& line, const PolicyTerm& term, Decimal surchargeRebate) {
    // A rebate larger than the surcharge is left out whole, not in part: 10 with a rebate of 3
    // becomes 7, but 2 with a rebate of 3 stays 2.
    const Decimal surcharge = term.surcharge >= surchargeRebate ? term.surcharge - surchargeRebate : term.surcharge;
    line.discount = term.discount.rounded(KVENTA1.kvendtolin.scale());
    line.surcharge = surcharge.rounded(KVENTA1.kvenreclin.scale());
}

void storePercentages(Context& context, const DocumentKey& sale, const SaleLines& lines) {
    // One transaction covers the lines, so a failure halfway does not leave a sale with old and
    // new percentages mixed.
    context.db.transact([&] {
        for (const SaleLine& line : lines) {
            linesQuery(context, sale)
                .where(KVENTA1.kvennrolin == line.number)
                .update({{KVENTA1.kvendtolin, line.discount}, {KVENTA1.kvenreclin, line.surcharge}});
        }
    });
}

// The member pointer chooses which share of each line's price is added, so one loop serves today's
// amount and the credit alike.
AmountsDue byCurrency(const SaleLines& lines, KnownProfiles& profiles, Decimal PlanPrice::*share) {
    AmountsDue sum;
    for (const SaleLine& line : lines)
        (line.currency == dollarCurrency ? sum.dollars : sum.national) +=
            priceUnderTerms(line, profiles[line.profile]).*share;
    // Rounding comes after the sum, not line by line: three shares of 0.333 add up to 0.999 and
    // give 1.00, where rounding each would give 0.99.
    return {sum.national.rounded(2), sum.dollars.rounded(2)};
}

PlanTotals totalsOf(Context& context, const SaleLines& lines, KnownProfiles& profiles) {
    // The map's key orders the groups by profile and then by currency, whatever the order of the
    // lines.
    std::map<std::pair<int, int>, Decimal> byProfileAndCurrency;
    for (const SaleLine& line : lines)
        byProfileAndCurrency[{line.profile, line.currency}] += line.value().amount();

    PlanTotals totals{.due = byCurrency(lines, profiles, &PlanPrice::today),
                      .financed = byCurrency(lines, profiles, &PlanPrice::credit)};
    for (const auto& [group, amount] : byProfileAndCurrency) {
        const auto [profile, currency] = group;
        const ProfileTerms& terms = profiles[profile];
        // Groups and the three overall amounts are in national currency, while due and financed
        // above keep dollars apart. A group of 1000 with a first payment of 20 percent shows 1000
        // × 20 / 100 = 200.
        const Decimal total = inNationalCurrency(context, amount, currency);
        const PlanPrice shares = terms.sharesOf(total);
        totals.groups.push_back(
            {profile, terms.description, terms.instalments, total * terms.percentFirstPayment / 100, total});
        totals.payToday += shares.today;
        totals.credit += shares.credit;
        totals.toExpire += shares.toExpire;
    }
    for (Decimal* amount : {&totals.payToday, &totals.credit, &totals.toExpire})
        *amount = amount->rounded(2);
    return totals;
}

/// Gives each line the percentages of the policy's term for it, and gives those whose percentages changed.
SaleLines applyTerms(Context& context, SaleLines& lines, int policy, int qualification, KnownProfiles& profiles) {
    const Decimal dayDiscount = dayOfMonthDiscount(context, qualification);
    SaleLines repriced;
    for (SaleLine& line : lines) {
        // Such a line keeps the percentages it came with but remains in lines, so the totals still
        // count it.
        if (keepsItsPercentages(line))
            continue;
        // Comparing after the rounding of applyTerm means that a difference too small to be stored
        // does not count as a change.
        const std::pair before{line.discount, line.surcharge};
        const bool houseCredit = profiles[line.profile].medium == MediumType::HouseCredit;
        applyTerm(line, termFor(context, policy, line), houseCredit ? dayDiscount : 0);
        if (before != std::pair{line.discount, line.surcharge})
            repriced.push_back(line);
    }
    return repriced;
}

} // namespace

Decimal inNationalCurrency(Context& context, Decimal amount, int currency) {
    // Any currency but the dollar passes through unchanged. Dollars are converted for today's date
    // on the context's clock.
    if (currency != dollarCurrency)
        return amount;
    return prices::convertCurrency(context, amount, dollarCurrency, nationalCurrency, context.clock.today(),
                                   prices::sameDaySelling);
}

PlanTotals planTotals(Context& context, const DocumentKey& sale, int policy, int qualification,
                      Percentages percentages) {
    KnownProfiles profiles(context);
    SaleLines lines = chargedLines(context, sale);
    // The totals come from all the lines, and repriced only limits what is written. They are
    // therefore the same whether or not the percentages are stored.
    const SaleLines repriced = applyTerms(context, lines, policy, qualification, profiles);
    if (percentages == Percentages::Store && !repriced.empty())
        storePercentages(context, sale, repriced);
    return totalsOf(context, lines, profiles);
}

PlanTotals plannedTotalsAt(Context& context, const DocumentKey& sale, int profile, int policy, int qualification) {
    KnownProfiles profiles(context);
    SaleLines lines = chargedLines(context, sale);
    // The profiles must move before the terms are applied, because the house credit discount
    // depends on the medium of the line's profile. Nothing here is written back.
    for (SaleLine& line : lines)
        line.profile = profileMovedTo(context, line, everyProfile, profile);
    applyTerms(context, lines, policy, qualification, profiles);
    return totalsOf(context, lines, profiles);
}

// Tells beforehand whether both amounts fit their columns in the sale's header: today's in
// kvenpagomn, the credit in kvenpagous.
bool saleHeaderHolds(const PlanTotals& totals) {
    return KVENTA.kvenpagomn.holds(totals.payToday) && KVENTA.kvenpagous.holds(totals.credit);
}

// No policy is applied: the figures rest on the percentages that the lines already carry.
PlanTotals storedTotals(Context& context, const DocumentKey& document) {
    KnownProfiles profiles(context);
    return totalsOf(context, chargedLines(context, document), profiles);
}

PlanTotals documentPlanFigures(Context& context, const DocumentKey& document) {
    KnownProfiles profiles(context);
    SaleLines lines = chargedLines(context, document);
    // Omitted lines are dropped on top of those that chargedLines removes; storedTotals keeps
    // them.
    std::erase_if(lines, [](const SaleLine& line) { return line.kind == LineKind::Omitted; });
    return totalsOf(context, lines, profiles);
}

AmountsDue dueTodayOfTicket(Context& context, const DocumentKey& ticket) {
    KnownProfiles profiles(context);
    return byCurrency(chargedLines(context, ticket), profiles, &PlanPrice::today);
}

// Each currency is rounded by its own rule, so the two amounts are never mixed.
AmountsDue roundedForPayment(Context& context, const AmountsDue& due) {
    return {prices::roundedToCurrency(context, due.national, nationalCurrency),
            prices::roundedToCurrency(context, due.dollars, dollarCurrency)};
}

} // namespace pos

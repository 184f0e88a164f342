/*
 * Enters a finished ticket in the prize promotions in force at its branch and stores what it wins.
 * The header, the moment and the customer's policy are read once, then each promotion gets a Draw
 * of its own, which is asked first whether it admits the sale and only then is run. A run works
 * out the qualifying total, stores accruals, tries the luck, and writes the award rows. For
 * coupons and prizes from stock, the rows, the stock counts and the callback share one
 * transaction, so they stand or fall together.
 */
#include "pos/sale/promotions/prize_draw.hpp"

#include "ground/core/dates.hpp"
#include "ground/db/database.hpp"
#include "pos/sale/promotions/prize_promotions.hpp"
#include "pos/sale/promotions/qualifying_total.hpp"
#include "schema/customers.hpp"

#include <algorithm>

namespace pos {
namespace {

// Coupon awards are stored under this line number, not under one read from PREPOS.
constexpr int couponLine = 0;
constexpr int mostPrizes = 999'999'999; // what an award row can hold

/// So many prizes, worth so much together.
struct Share {
    int count = 0;
    Decimal amount;
};

/// Cuts `owed.amount` into at most `owed.count` prizes, none worth more than `largest`.
Share slices(Share owed, Decimal largest) {
    // With 5 prizes owed, an amount of 250 and a largest of 100, the running amount goes 100, 200,
    // 250 and three prizes are made. With only 2 owed it stops at 200, and the other 50 is not
    // given.
    Share made;
    for (; made.count < owed.count && made.amount < owed.amount; ++made.count)
        made.amount = std::min(made.amount + largest, owed.amount);
    return made;
}

/// One ticket's turn in one promotion.
class Draw {
public:
    Draw(Context& context, const db::Row& promotion, const SaleHeader& ticket, const BeforeStoring& beforeStoring)
        : context_(context), promotion_(promotion), ticket_(ticket), beforeStoring_(beforeStoring),
          number_(promotion[PROPOS.PromNro]), kind_(promotion[PROPOS.PromTipo]) {}

    // Policy, weekday and time must all be admitted. The time is compared as zero-padded text, so
    // that 09:30 sorts before 10:00.
    bool admits(int policy, const QDateTime& moment) const {
        return namedRange(context_, promotion_[PROPOS.PromPoli]).isElement(policy) &&
               namedRange(context_, promotion_[PROPOS.PromDias]).isElement(dates::weekday(moment.date())) &&
               namedRange(context_, promotion_[PROPOS.PromHoras], Value::Type::Text)
                   .isElement(moment.time().toString("hh:mm"));
    }

    std::optional<Win> run() const {
        const Qualifying qualifying = qualifyingTotal(context_, promotion_, ticket_);
        // This comes before the draw because an accrual is stored even for a ticket that then wins
        // nothing.
        if (kind_ == PrizeKind::Accrual)
            accrue(qualifying);
        if (!isLucky(qualifying.total))
            return std::nullopt;

        const Share won{prizesFor(qualifying.total), qualifying.total};
        Win win{number_, kind_, promotion_[PROPOS.PromFmt].trimmed()};
        if (kind_ == PrizeKind::Coupons) {
            win.coupons = won.count;
            context_.db.transact([&] {
                award(couponLine, won);
                beforeStoring_(win);
            });
        } else if (kind_ == PrizeKind::Accrual) {
            beforeStoring_(win); // its rows are stored whether it wins or not
        } else if (!takeFromStock(won, win)) {
            return std::nullopt;
        }
        return win;
    }

private:
    bool isLucky(Decimal total) const {
        const Decimal chance = promotion_[PROPOS.PromProb];
        // The random number is taken last, so a ticket below the floor or a promotion without a
        // chance uses none. With a chance of 0.25, a fraction of 0.20 wins and 0.30 loses.
        return total > 0 && total >= promotion_[PROPOS.PromPiso] && chance > 0 && context_.random.fraction() <= chance;
    }

    int prizesFor(Decimal total) const {
        const Decimal step = promotion_[PROPOS.PromCada];
        if (step <= 0)
            return 1;
        // With a floor of 1000 and a step of 500, a total of 2300 gives 1 + 2 = 3 prizes. The draw
        // has already required the total to reach the floor, so the count is at least 1. The cap
        // is applied before the conversion to int, which a tiny step could otherwise overflow.
        const Decimal count = 1 + ((total - promotion_[PROPOS.PromPiso]) / step).truncated();
        return std::min<Decimal>(count, mostPrizes).toInt();
    }

    /// An accrual depends on neither the floor nor the draw. Its rows hold a family where others hold a count.
    void accrue(const Qualifying& qualifying) const {
        if (!qualifying.firstFamily)
            return;
        context_.db.transact([&] {
            // The line's figure is a percentage: a total of 2000 at 5 stores 100.
            for (const db::Row& line : prizeLines().where(PREPOS.PromLiDto > 0).all())
                award(line[PREPOS.PromLin], {*qualifying.firstFamily, qualifying.total * line[PREPOS.PromLiDto] / 100});
        });
    }

    /// False when nothing is left. What the stock does not cover is lost.
    bool takeFromStock(const Share& won, const Win& win) const {
        bool awarded = false;
        context_.db.transact([&] {
            // Both variables are set inside the body, so that running it again would start from
            // the full share.
            awarded = false;
            Share owed = won;
            // The rows are locked while their stock is read and raised, so two tills cannot hand
            // out the same remaining prize.
            for (db::Row& line : prizeLines().where(PREPOS.PromLiTot > PREPOS.PromLiAsig).forUpdate().all()) {
                const Share share = shareOf(line, owed);
                // The award is inserted before the stock is touched, so one that the ticket
                // already has takes nothing and ends the loop. For 5 direct prizes and lines with
                // 3 and 10 left, the first gives 3 and the second 2.
                if (owed.count == 0 || !award(line[PREPOS.PromLin], share))
                    break;
                context_.db.update(line.add(PREPOS.PromLiAsig, share.count));
                owed = {owed.count - share.count, owed.amount - share.amount};
                awarded = true;
            }
            if (awarded)
                beforeStoring_(win);
        });
        return awarded;
    }

    // Only the Amount kind splits money among its prizes; the others leave the share's amount at
    // its default.
    Share shareOf(const db::Row& line, const Share& owed) const {
        const int count = std::min(owed.count, line[PREPOS.PromLiTot] - line[PREPOS.PromLiAsig]);
        return kind_ == PrizeKind::Amount ? slices({count, owed.amount}, line[PREPOS.PromLiMax]) : Share{count};
    }

    db::Query prizeLines() const { return context_.db.from(PREPOS).key(number_).orderByKey(); }

    /// False when the ticket has that award already.
    bool award(int line, const Share& share) const {
        return context_.db.insert(PRAPOS, {{PRAPOS.PromNro, number_},
                                           {PRAPOS.PromLin, line},
                                           {PRAPOS.PromDTip, ticket_.key.type},
                                           {PRAPOS.PromDNro, ticket_.key.number},
                                           {PRAPOS.PromLiCant, share.count},
                                           {PRAPOS.PromLiReal, share.amount}});
    }

    // These four are references: the row, the header and the callback must outlive the Draw.
    Context& context_;
    const db::Row& promotion_;
    const SaleHeader& ticket_;
    const BeforeStoring& beforeStoring_;
    int number_;
    PrizeKind kind_;
};

} // namespace

std::vector<Win> enterPrizePromotions(Context& context, const DocumentKey& ticket, const BeforeStoring& beforeStoring) {
    const std::optional<SaleHeader> header = headerOf(context, ticket);
    if (!header)
        return {};
    // One reading of the clock serves the dates, weekday and hours of all the promotions, even if
    // midnight passes meanwhile.
    const QDateTime now = context.clock.now();
    const int policy = context.db.from(DEUDOR).key(header->customer).value(DEUDOR.PoliCod);

    // Calling an empty std::function throws, so a callback that does nothing takes its place. It
    // has a name here because each Draw keeps a reference to it.
    const BeforeStoring store = beforeStoring ? beforeStoring : [](const Win&) {};
    std::vector<Win> wins;
    for (const db::Row& promotion : promotionsInForce(context, header->branch, now.date()).all()) {
        const Draw draw(context, promotion, *header, store);
        if (!draw.admits(policy, now))
            continue;
        try {
            if (const std::optional<Win> win = draw.run())
                wins.push_back(*win);
        } catch (const db::Abandoned&) {
            // The sale is confirmed by now: a draw that the cashier would not wait for is lost, the prizes won so far
            // are printed, and the ticket goes on.
            break;
        }
    }
    return wins;
}

} // namespace pos

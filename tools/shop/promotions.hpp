#pragma once
#include "schema/promotions.hpp"
#include "tools/shop/builder.hpp"

namespace seed {

struct PromotionBuilder : Builder<PromotionBuilder> {
    using Builder::Builder;

    /// That many cost `total`, with VAT, and each further one `eachMore`. Fewer get no promotion.
    PromotionBuilder& offers(int quantity, Amount total, Amount eachMore);
    /// As hour.minute.
    PromotionBuilder& hours(Amount from, Amount until) {
        return set({{KPRX.kPrxDesde, from}, {KPRX.kPrxHasta, until}});
    }
    /// That many of a product for each `batch` bought on one line, when the line has from `least` to `most` units.
    PromotionBuilder& gives(Amount quantity, qint64 gift, Amount batch, int least = 1, int most = 999);
};

struct PrizePromotionBuilder : Builder<PrizePromotionBuilder> {
    using Builder::Builder;

    /// One prize from a total of `floor` on, and one more for each further `step`.
    PrizePromotionBuilder& from(Amount floor, Amount step = 0) {
        return set({{PROPOS.PromPiso, floor}, {PROPOS.PromCada, step}});
    }
    PrizePromotionBuilder& chance(Amount fraction) { return set(PROPOS.PromProb, fraction); }
    /// Restricts one of the range columns: `only(PROPOS.PromFami, "1-3,7")`.
    PrizePromotionBuilder& only(const db::Text& range, const QString& values);
    /// Adds the next prize line, with any further columns of PREPOS.
    PrizePromotionBuilder& prize(const QString& name, int stock, std::vector<db::Assignment> more = {});
};

struct Promotions : virtual Area {
    /// A new promotion is in pesos and holds at all hours of every day, for a year from today.
    /// It prices the product only in the lists where that is promotable.
    PromotionBuilder promotion(qint64 product, const QString& type = "P") const;
    /// A new one is switched on at the main branch for a year from today, and every ticket wins it.
    PrizePromotionBuilder prizePromotion(int number, PrizeKind kind, const QString& name = {}) const;
};

} // namespace seed

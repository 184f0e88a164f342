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
};

struct Promotions : virtual Area {
    /// A new promotion is in pesos and holds at all hours of every day, for a year from today.
    /// It prices the product only in the lists where that is promotable.
    PromotionBuilder promotion(qint64 product, const QString& type = "P") const;
};

} // namespace seed

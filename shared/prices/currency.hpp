#pragma once
#include "schema/money.hpp"
#include "shared/core/context.hpp"
#include "shared/core/decimal.hpp"

#include <QDate>

namespace prices {

enum class DollarRate { Official, Buying, Selling };

/// Which of the dollar's rates a conversion takes, and how old it may be.
struct RateCriterion {
    DollarRate rate = DollarRate::Official;
    bool sameDay = false; ///< only a rate of the very date will do; otherwise the newest of the last 60 days
};

inline constexpr RateCriterion latestOfficial{DollarRate::Official};        ///< "<", ">", "<="
inline constexpr RateCriterion latestBuying{DollarRate::Buying};            ///< "<C"
inline constexpr RateCriterion latestSelling{DollarRate::Selling};          ///< "<V"
inline constexpr RateCriterion sameDayOfficial{DollarRate::Official, true}; ///< "="
inline constexpr RateCriterion sameDayBuying{DollarRate::Buying, true};     ///< "=C"
inline constexpr RateCriterion sameDaySelling{DollarRate::Selling, true};   ///< "=V"

/// Converts an amount through the dollar at the rates of a date, without rounding. 0 when a rate is missing.
/// A code that is neither the national currency nor above 2 counts as the dollar.
Decimal pxchange(Context& context, Decimal amount, int from, int to, QDate date,
                 RateCriterion criterion = latestOfficial);

/// Rounds an amount to the unit of its currency, or to cents when it has none. Currency 0 gives 0.
Decimal pround(Context& context, Decimal amount, int currency);

/// The rounding unit of a currency as stored; 0 for an unknown one.
Decimal pgetredondeo(Context& context, int currency);

/// The symbol of a currency; blank for an unknown one.
QString pgetsimb(Context& context, int currency);

/// The newest index value of a currency on or before a date, even when it is 0; 0 when there is none.
Decimal pgetbase(Context& context, int currency, QDate date);

} // namespace prices

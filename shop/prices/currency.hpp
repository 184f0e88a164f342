#pragma once
#include "ground/core/context.hpp"
#include "ground/core/decimal.hpp"
#include "schema/money.hpp"

#include <QDate>

#include <map>
#include <optional>
#include <tuple>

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
Decimal convertCurrency(Context& context, Decimal amount, int from, int to, QDate date,
                        RateCriterion criterion = latestOfficial);

/// Converts as `convertCurrency` does, reading each rate only once. For one short job with many amounts: it never sees
/// a rate that is entered after it first looked.
class Exchange {
public:
    explicit Exchange(Context& context) : db_(context.db) {}

    Decimal convert(Decimal amount, int from, int to, QDate date, RateCriterion criterion = latestOfficial);

private:
    /// So many `units` of a currency are worth so many `dollars`. Kept as a pair so that a conversion divides once.
    struct Parity {
        Decimal units;
        Decimal dollars;
    };

    Decimal dollarRate(QDate date, RateCriterion criterion);
    std::optional<Parity> parity(int currency, QDate date, Decimal dollar);

    struct Quote {
        Decimal rate;
        Decimal arbitrage;
    };

    db::Database& db_;
    std::map<std::tuple<QDate, DollarRate, bool>, Decimal> dollarRates_;
    std::map<std::pair<int, QDate>, Quote> quotes_;
};

/// Rounds an amount to the unit of its currency, or to cents when it has none. Currency 0 gives 0.
Decimal roundedToCurrency(Context& context, Decimal amount, int currency);

/// The rounding unit of a currency as stored; 0 for an unknown one.
Decimal roundingUnit(Context& context, int currency);

/// The symbol of a currency; blank for an unknown one.
QString currencySymbol(Context& context, int currency);

/// The name of a currency; blank for an unknown one.
QString currencyName(Context& context, int currency);

/// The newest index value of a currency on or before a date, even when it is 0; 0 when there is none.
Decimal currencyIndexOn(Context& context, int currency, QDate date);

} // namespace prices

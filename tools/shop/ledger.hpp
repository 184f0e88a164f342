#pragma once
#include "schema/ledger.hpp"
#include "schema/money.hpp"
#include "schema/stock.hpp"
#include "tools/shop/builder.hpp"

namespace seed {

/// The imputation codes of the chart that every shop starts with.
namespace accounts {
inline constexpr int cash = 1101;
inline constexpr int dollarCash = 1102;
inline constexpr int cheques = 1111;
inline constexpr int dollarCheques = 1112;
inline constexpr int cards = 1211;
inline constexpr int dollarCards = 1212;
inline constexpr int customers = 1201;
inline constexpr int capitalSubscribers = 1301;
inline constexpr int purchaseVat = 1311;
inline constexpr int goods = 1401;
inline constexpr int basicVat = 2101;
inline constexpr int minimumVat = 2102;
inline constexpr int collectedForOthers = 2201;
inline constexpr int vouchers = 2202;
inline constexpr int subscribedCapital = 3101;
inline constexpr int integratedCapital = 3102;
inline constexpr int sales = 4101;
inline constexpr int surcharges = 4201;
inline constexpr int exchangeGains = 4202;
inline constexpr int financialAdjustments = 4203;
inline constexpr int costOfSales = 5101;
inline constexpr int consumption = 5102;
inline constexpr int discounts = 5201;
inline constexpr int exchangeLosses = 5202;
inline constexpr int rounding = 5203;
} // namespace accounts

/// Accounts, automatic postings and depots.
struct Ledger : virtual Area {
    /// An account of the chart, with one imputation code that names it.
    RowBuilder account(int code, Amount imputation, const QString& name, int currency = nationalCurrency) const;
    RowBuilder automaticPosting(AutomaticItem item, Amount imputation) const;
    /// Where a kind of payment instrument is posted, in pesos and in dollars.
    void postsPaper(const QString& paper, Amount pesoAccount, Amount dollarAccount) const;

    /// Gives a branch a depot of its own number to sell from.
    void salesDepot(int branch) const;
    void costCriterion(const QString& letters) const;

    /// The chart, and all that makes sales and collections post to it: summarised entries, with a cost of sales at the
    /// last purchase cost.
    void addChartOfAccounts() const;
};

} // namespace seed

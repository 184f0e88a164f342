#pragma once
#include "ground/core/context.hpp"
#include "ground/db/query.hpp"
#include "schema/money.hpp"

#include <functional>
#include <optional>
#include <variant>

namespace pos {

/// Why a code or an order gives the sale no line.
enum class Refusal {
    NoProduct = 1,
    NoPrice,
    NotInSaleList,
    NoReference,
    OutOfDate,
    OrderAlreadyTaken,
    OrderNotOfToday,
    NoSuchOrder,
    OrderOfAnotherCustomer,
    NationalCurrencyOnly,
    OrderNoLongerWaiting,
    OrderTooLong,
    AmountTooLarge,
};

/// What the cashier is told.
QString refusalText(Refusal refusal);

template <class Result>
using OrRefusal = std::variant<Result, Refusal>;

struct Price {
    Decimal net; ///< of one unit, unrounded
    int currency = nationalCurrency;
    Decimal vatRate;
    bool promotable = false;
    int list = 0;           ///< the one whose row gave the price
    bool lacksRate = false; ///< `net` is 0 only because the list's currency has no exchange rate
    bool promoted = false;  ///< a promotion that may price it is in force today
};

/// Has the cashier type a unit price with VAT, above 0. Empty when none is given.
using AskPrice = std::function<std::optional<Decimal>(const QString& description, int currency)>;

/// A product's row of a list, read with the product itself.
struct ReadWithProduct {
    std::optional<Price> price; ///< empty when the list holds no usable row of the product
};

/// Reads, with each product that a query of products finds, its row of a list other than 0: on a server a scan then
/// waits for one statement, not two. `readWithProduct` gives what a row of it says.
db::Query withPriceIn(Context& context, db::Query products, int list);
ReadWithProduct readWithProduct(Context& context, const db::Row& product, int list);

/// A product's price in force in a list or, failing that, in its associated list; in national currency or dollars.
/// List 0 stands for the first of the sale lists 1 to 5 that prices it. Empty when no list searched holds the product.
/// `read` is the product's row of the list when it was read with the product.
std::optional<Price> listPrice(Context& context, qint64 product, int list,
                               const std::optional<ReadWithProduct>& read = std::nullopt);

/// The price at which a product is sold: that of its list, that of its promotion, or one typed for the occasion.
OrRefusal<Price> salePrice(Context& context, qint64 product, const QString& description, int list,
                           const AskPrice& askPrice, const std::optional<ReadWithProduct>& read = std::nullopt);

} // namespace pos

#pragma once
#include "daemon/books/books.hpp"

namespace noctar {

/// The depot under which an inventory of all depots, and its company-wide figures, are filed.
inline constexpr int allDepots = 0;

struct DepotRange {
    int first = 1;
    int last = 999;
};

struct OnHand {
    Decimal quantity;
    int packages = 0;

    bool operator==(const OnHand&) const = default;
};

/// The stock of a product at the close of a day: the last physical count and the movements since.
OnHand pstkprod(Books& books, qint64 product, QDate day, DepotRange depots = {});

/// The date of the last general inventory strictly before a date; empty when there is none.
QDate pgetuiff(Context& context, QDate before);

} // namespace noctar

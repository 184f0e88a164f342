#pragma once
#include "daemon/books/missing_price.hpp"
#include "schema/ledger.hpp"
#include "shared/core/context.hpp"
#include "shared/prices/currency.hpp"

namespace noctar {

/// What one attempt at posting one sale works with.
class Books {
public:
    /// Without a source, a missing price is 0.
    explicit Books(Context& context, MissingPriceSource missingPrices = {});

    Context& context;

    /// The installation's cost criterion, as its four letters.
    QString pgetcrit();
};

} // namespace noctar

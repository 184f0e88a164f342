#pragma once
#include "ground/core/context.hpp"
#include "ground/core/decimal.hpp"
#include "schema/ledger.hpp"

#include <functional>

namespace backoffice {

/// The imputation that the automatic concepts in use give a numbered screen item; 0 when none is set up.
Decimal automaticImputation(Context& context, AutomaticItem item);

struct ImputationMove {
    int family = 0;
    int subfamily = 0;
    Decimal from;
    Decimal to;
};

/// After a subfamily's sales imputation changed: asks, and on Yes moves to the new imputation every price row of the
/// subfamily's products that still holds the old one, in every list. `cancelled` is asked after each row and each
/// product. Gives the number of price rows moved.
int moveSalesImputation(Context& context, const ImputationMove& move, const std::function<bool()>& cancelled);

} // namespace backoffice

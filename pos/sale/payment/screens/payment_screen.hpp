#pragma once
#include "pos/sale/document/sale.hpp"
#include "pos/sale/terms/plan_totals.hpp"

#include <functional>

namespace pos {

struct Till;

/// Takes the payment of a pending ticket, less what has been paid on it already. It returns only when the ticket is
/// paid, or the cashier chooses to void it or to leave it pending; `settlePayment` then carries that out.
/// A ticket that is not pending is left as it is, and the cashier is told. A ticket is pending while it is being paid,
/// so another workstation finds it in its lists: the caller holds it for this one (`settlePayment`).
/// `meanwhile` runs once the screen has been painted, while the cashier takes the payment.
PaymentResult runPaymentScreen(Till& till, const DocumentKey& ticket, const AmountsDue& due,
                               const std::function<void()>& meanwhile = {});

} // namespace pos

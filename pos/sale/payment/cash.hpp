#pragma once
#include "pos/sale/payment/balance.hpp"

#include <optional>

namespace pos {

struct Till;

/// Money that goes back to the customer.
struct Change {
    Decimal amount{};
    int currency = nationalCurrency;

    bool operator==(const Change&) const = default;
};

/// Cash laid on the counter.
struct Tender {
    PaymentRow row;  ///< with the whole amount handed over
    Decimal missing; ///< in the row's currency, after every payment that is stored
    /// In a larger delivery, how much of it the shop keeps, whatever is missing. The rest goes back as it came.
    std::optional<Decimal> delivered;
};

struct CashOutcome {
    /// Nothing was recorded: an amount that it would write does not fit its column, as the pesos paid out for a
    /// fortune in dollars.
    bool tooLarge = false;
    Change change;
    bool replaced = false; ///< the ticket had this row already, and its amount has given way to the new one
    bool settles = false;  ///< what the shop keeps reaches all that was missing
};

/// Records a cash payment and works out its change. Pesos are recorded net of it. Dollars are recorded whole, and
/// their change is given in pesos and taken off the ticket's cash in pesos, which may fall below zero. Records nothing
/// when an amount would not fit its column.
CashOutcome recordCashPayment(Till& till, const DocumentKey& ticket, const Tender& tender, const DayRates& rates);

} // namespace pos

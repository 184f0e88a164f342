#pragma once
#include "ground/db/row.hpp"
#include "pos/cash/tally.hpp"

namespace pos {

/// The cash that went into a drawer or out of it other than by a sale.
struct CashMovements {
    Decimal openingFloat{}; ///< in national currency
    Amounts withdrawn{};
};

/// Those of a row of KSESION.
CashMovements cashMovementsOf(const db::Row& session);

/// The rows of KVENTA that a session has confirmed, whatever their type.
db::Condition confirmedIn(const QString& session);

/// The payments of a session's confirmed tickets, ticket by ticket. Change given for dollars is a negative one.
std::vector<PaymentItem> confirmedPaymentsOfSession(Context& context, const QString& session);

struct SessionFigures {
    QString session;
    CashMovements movements;
    Tally tally;
};

/// What a session should hold at this moment: its payments and, in cash, its float less its withdrawals.
SessionFigures expectedHoldings(Context& context, const QString& session);

} // namespace pos

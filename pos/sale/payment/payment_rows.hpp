#pragma once
#include "ground/core/context.hpp"
#include "ground/db/query.hpp"
#include "schema/document_key.hpp"
#include "schema/money.hpp"
#include "schema/payments.hpp"

#include <QDate>

#include <vector>

namespace pos {

/// A row of KPAGO: one instrument, or "paper", with which a ticket is paid.
struct PaymentRow {
    QString type{}; ///< a code of OFTIP
    QString number{};
    int issuer = 0;
    int currency = nationalCurrency;
    Decimal amount{}; ///< negative when paid out to the customer
    QDate dueDate{};
    Decimal collected{}; ///< read only: not 0 on the row of a collection order, which another program writes

    bool isCash() const { return type.startsWith(paper::cash); }
    bool isCheque() const { return type.startsWith(paper::cheque); }
    bool isCard() const { return type.startsWith(paper::card); }
    /// Credit for returned goods or containers gives change, as cash does, when it is corrected.
    bool isLikeCash() const { return isCash() || type.startsWith(paper::refund) || type.startsWith(paper::containers); }

    bool operator==(const PaymentRow&) const = default;
};

using PaymentRows = std::vector<PaymentRow>;

/// A ticket's cash in one currency. Its number is made from both, so there is only ever one such row.
PaymentRow cashRow(const DocumentKey& ticket, int currency, Decimal amount, QDate day);

/// In key order.
PaymentRows paymentsOf(Context& context, const DocumentKey& ticket);

/// The stored row that has the key of `row`, as a query.
db::Query paymentQuery(Context& context, const DocumentKey& ticket, const PaymentRow& row);

/// Records an instrument. False when the ticket had it already: that row then takes the new amount and currency.
bool storePayment(Context& context, const DocumentKey& ticket, const PaymentRow& row, int branch);

/// Deletes a payment row, if it is there.
void deletePayment(Context& context, const DocumentKey& ticket, const PaymentRow& row);

} // namespace pos

/*
 * Walks a ticket's payment rows and joins their formatted texts; a ticket without rows gives an
 * empty string.
 */
#include "tests/support/payment/stored_payments.hpp"

#include "pos/sale/payment/payment_rows.hpp"

QString storedPayments(Context& context, const DocumentKey& ticket) {
    QStringList texts;
    for (const pos::PaymentRow& row : pos::paymentsOf(context, ticket))
        texts << row.type + ' ' + QString::number(row.currency) + ' ' + row.amount.format(2);
    return texts.join(", ");
}

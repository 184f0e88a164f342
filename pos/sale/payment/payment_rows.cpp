/*
 * Reads and writes the rows with which a ticket is paid. A row's key is the ticket, the
 * instrument's type, its number and its issuer, and paymentQuery builds it for both updating and
 * deleting. cashRow makes the number out of the ticket and the currency, so storing cash again
 * lands on the row that is there.
 */
#include "pos/sale/payment/payment_rows.hpp"

#include "ground/core/text.hpp"
#include "ground/db/database.hpp"
#include "schema/sales.hpp"
#include "shop/sales/stored_payment.hpp"

namespace pos {

PaymentRow cashRow(const DocumentKey& ticket, int currency, Decimal amount, QDate day) {
    // The currency's digit takes the place of the first letter of the series.
    constexpr int currencyPlace = 4;
    // Padding keeps the digit and the ticket's number in fixed places for short types. A type
    // "ABCDEF" in currency 2 begins "ABCD2F".
    QString number = text::leftAligned(ticket.type, KPAGO.kventip.width());
    number.replace(currencyPlace, 1, QString::number(currency));
    number += text::number(ticket.number, KPAGO.kvennro.width());
    return {.type = paper::cash, .number = number, .currency = currency, .amount = amount, .dueDate = day};
}

PaymentRows paymentsOf(Context& context, const DocumentKey& ticket) {
    PaymentRows rows;
    for (const db::Row& row : context.db.from(KPAGO).key(ticket.type, ticket.number).orderByKey().all()) {
        PaymentRow& payment = rows.emplace_back(sales::storedPayment<PaymentRow>(row));
        payment.collected = row[KPAGO.kOpfiCobro];
    }
    return rows;
}

db::Query paymentQuery(Context& context, const DocumentKey& ticket, const PaymentRow& row) {
    // A number longer than the column could never match what is stored there.
    const QString number = text::cut(row.number, KPAGO.kOpFiNro.width());
    return context.db.from(KPAGO).key(ticket.type, ticket.number, row.type, number, row.issuer);
}

bool storePayment(Context& context, const DocumentKey& ticket, const PaymentRow& row, int branch) {
    // The insert itself detects a duplicate key. The update then leaves the due date and the
    // branch as first recorded.
    const bool isNew = context.db.insert(KPAGO, {{KPAGO.kventip, ticket.type},
                                                 {KPAGO.kvennro, ticket.number},
                                                 {KPAGO.OpFiTipo, row.type},
                                                 {KPAGO.kOpFiNro, row.number},
                                                 {KPAGO.kOpFiEmitN, row.issuer},
                                                 {KPAGO.kCod_moned, row.currency},
                                                 {KPAGO.kOpFiImpor, row.amount},
                                                 {KPAGO.kOpFiVencF, row.dueDate},
                                                 {KPAGO.kOpFiSucu, branch}});
    if (!isNew)
        paymentQuery(context, ticket, row).update({{KPAGO.kOpFiImpor, row.amount}, {KPAGO.kCod_moned, row.currency}});
    return isNew;
}

// Only the key fields of the row count, so a different amount does not keep it from being deleted.
void deletePayment(Context& context, const DocumentKey& ticket, const PaymentRow& row) {
    paymentQuery(context, ticket, row).remove();
}

} // namespace pos

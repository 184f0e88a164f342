#pragma once
#include "ground/db/row.hpp"
#include "schema/sales.hpp"

namespace sales {

/// What a ticket's payment row (`KPAGO`) holds of its paper, read as both programs read it into a payment of their own
/// that has these members: its type, number and issuer, its currency, its amount and its due date.
template <class Payment>
Payment storedPayment(const db::Row& row) {
    Payment payment{};
    payment.type = row[KPAGO.OpFiTipo];
    payment.number = row[KPAGO.kOpFiNro];
    payment.issuer = row[KPAGO.kOpFiEmitN];
    payment.currency = row[KPAGO.kCod_moned];
    payment.amount = row[KPAGO.kOpFiImpor];
    payment.dueDate = row[KPAGO.kOpFiVencF];
    return payment;
}

} // namespace sales

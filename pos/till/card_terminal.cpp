/*
 * Runs charge, confirm and voucher in that order, converting between the till's currency numbers,
 * from 1, and the terminal's, from 0.
 */
#include "pos/till/card_terminal.hpp"

namespace pos {

CardPayment payByCard(CardTerminal& terminal, int currency, Decimal amount, const DocumentKey& sale) {
    const QString series = sale.type.mid(4, 2).leftJustified(2); // a ticket's type code has four letters
    CardPayment payment = terminal.charge(currency - 1, amount);
    payment.currency += 1;
    // The && keeps a payment that was not approved from being confirmed.
    payment.approved = payment.approved && terminal.confirm(series + ' ' + QString::number(sale.number));
    if (payment.approved)
        terminal.printVoucher();
    return payment;
}

} // namespace pos

#pragma once
#include "ground/core/decimal.hpp"
#include "schema/document_key.hpp"

namespace pos {

/// A card payment as it ended at the terminal, where the cashier may have changed the amount.
struct CardPayment {
    bool approved = false;
    int currency = 0;
    Decimal amount;
    QString card;
    QString authorisation;
};

/// A card terminal. It talks to the card processor, shows its own windows and prints its own vouchers.
class CardTerminal {
public:
    virtual ~CardTerminal() = default;

    /// Runs one payment and returns when it is over. The terminal counts currencies from 0, national currency, so
    /// that the US dollar is 1, both in what it is asked and in what it answers.
    virtual CardPayment charge(int terminalCurrency, Decimal amount) = 0;

    /// Makes the payment just approved final, under the sale's reference. False when it could not.
    virtual bool confirm(const QString& reference) = 0;

    virtual void printVoucher() = 0;
};

/// Runs a card payment for a sale, in one of the till's currencies, and tells the currency that it was made in. It
/// comes back approved only when it was also confirmed.
CardPayment payByCard(CardTerminal& terminal, int currency, Decimal amount, const DocumentKey& sale);

} // namespace pos

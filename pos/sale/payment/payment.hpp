#pragma once
#include "pos/sale/payment/cash.hpp"

#include <functional>

namespace pos {

/// The payment of one ticket, from what it is due to the change. Each payment is stored as it is taken, so a new
/// Payment of the same ticket goes on from where the last one was left.
class Payment {
public:
    enum class Stage {
        Collecting,
        GivingChange,
        Paid,
        WithoutRates, ///< the ticket involves dollars, and today they have no value
    };

    /// Asks how much of the cash handed over stays with the shop. Empty when the cashier withdraws.
    using AskDelivery = std::function<std::optional<Decimal>(Decimal tendered)>;

    /// A ticket that comes to less than nothing has its refund recorded at once.
    Payment(Till& till, DocumentKey ticket, const AmountsDue& due, AskDelivery askDelivery);

    const DocumentKey& ticket() const { return ticket_; }
    Stage stage() const { return stage_; }
    const DayRates& rates() const { return rates_; }
    const Bill& bill() const { return bill_; }
    /// The currency in which amounts are shown and cash is taken.
    int currency() const { return currency_; }
    Decimal total() const { return bill_.total.in(currency_); }
    Decimal missing() const { return missingNow_; }
    const Equivalents& missingInBoth() const { return missing_; }
    const PaymentRows& rows() const { return rows_; }
    /// What the ticket has in cash of the current currency. A further cash payment replaces it.
    Decimal cashTaken() const;
    const Change& change() const { return change_; }
    bool acceptsLargerDelivery() const { return largerDelivery_; }

    // Collecting. Each tells the cashier what it refuses or replaces.
    void payCash(Decimal tendered);
    void payWith(const PaymentRow& instrument);
    void switchCurrency();
    /// Turning it on takes a supervisor.
    void toggleLargerDelivery();
    /// Whether a supervisor allows the sale to be voided, which is then the caller's to do, and to record with the void
    /// (`Till::voidAllowedBy`): a void that does not happen leaves no deed in the trail.
    bool authoriseVoid();

    // Going through the recorded payments, between these two calls.
    void beginReview();
    void endReview();
    void readRows();
    Equivalents missingWithout(const PaymentRow& row) const;
    /// One commit, so that the old row is never lost without the new one.
    void replace(const PaymentRow& old, PaymentRow edited);
    void remove(const PaymentRow& row);

    /// How many times the cashier must still acknowledge the change. Where the key that confirmed something else has
    /// brought it up, once is too easily done by habit.
    int acknowledgmentsDue() const { return 1 + static_cast<int>(lingers_) + static_cast<int>(paidByPaper_); }
    void acknowledgeChange();

private:
    bool refusesAsExcessive(Decimal tendered);
    /// Gives whether it replaced another amount; empty, with nothing stored and the cashier told, when an amount
    /// that it would write is past what its column holds. `old` goes in the same commit.
    std::optional<bool> takeCash(const PaymentRow& row, Decimal missing, const PaymentRow* old);
    /// Moves on when nothing is missing, and says whether it did.
    bool finishIfCovered();

    Till& till_;
    DocumentKey ticket_;
    AskDelivery askDelivery_;
    DayRates rates_;
    Bill bill_;
    Stage stage_ = Stage::Collecting;
    int currency_;
    PaymentRows rows_;
    Equivalents missing_;
    Decimal missingNow_; ///< in the current currency
    Change change_;
    bool largerDelivery_ = false;
    bool settled_ =
        false; ///< a payment reached all that was asked for, so what the exchange's rounding leaves is not owed
    bool lingers_ = false;
    bool paidByPaper_ = false;
};

} // namespace pos

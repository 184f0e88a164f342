/*
 * Takes one ticket from its amounts due to the change handed back. Taking, replacing or removing a
 * payment writes the ticket's stored rows first and then rereads them through readRows, which
 * works out what is still missing. finishIfCovered turns a missing amount of zero into the next
 * stage, so it must run after readRows. Cash goes through takeCash, which leaves its change and
 * whether it settled the ticket in members that those two steps read.
 */
#include "pos/sale/payment/payment.hpp"

#include "ground/db/database.hpp"
#include "pos/sale/pricing/conversion.hpp"
#include "pos/sale/pricing/sale_price.hpp"
#include "pos/till/audit.hpp"
#include "pos/till/till.hpp"
#include "pos/till/wording.hpp"
#include "schema/sales.hpp"

#include <algorithm>

namespace pos {
namespace {

/// Less than this is not worth asking for.
constexpr Equivalents negligible{0.1_dec, 0.01_dec};

/// Empty unless both currencies have one of 100 or more: smaller ones mean that the table was never filled in.
std::optional<Equivalents> largestBanknotes(Context& context) {
    constexpr int least = 100;
    const auto largest = [&](int currency) {
        return context.db.from(CAMMON).key(currency).value(db::max(CAMMON.CamValor));
    };
    const Equivalents notes{largest(nationalCurrency), largest(dollarCurrency)};
    // Both notes must qualify: 2000 in pesos with 50 in dollars gives empty, and
    // refusesAsExcessive then sets no cap.
    return notes.national >= least && notes.dollars >= least ? std::optional(notes) : std::nullopt;
}

// A ticket due only in pesos counts too when an earlier payment of it was in dollars.
bool involvesDollars(const AmountsDue& due, const PaymentRows& rows) {
    return !due.dollars.isZero() || std::ranges::count(rows, dollarCurrency, &PaymentRow::currency) > 0;
}

} // namespace

// Members are initialised in order of declaration, so rates_ must stay declared before bill_, and
// bill_ before currency_.
Payment::Payment(Till& till, DocumentKey ticket, const AmountsDue& due, AskDelivery askDelivery)
    : till_(till), ticket_(std::move(ticket)), askDelivery_(std::move(askDelivery)), rates_(till),
      bill_(billFor(due, rates_)), currency_(bill_.parts.national.isZero() ? dollarCurrency : nationalCurrency) {
    readRows();
    const Decimal net = bill_.total.national;
    // Tested before the refund, so that nothing is stored for a ticket stopped here. A positive
    // total stays in Collecting even when earlier rows already cover it.
    if (involvesDollars(due, rows_) && !dollarsAccepted(till)) {
        stage_ = Stage::WithoutRates;
    } else if (net < 0) {
        // A net of -150 is stored as a cash row of -150 and shown as change of 150. Opening the
        // ticket again updates that same row, because cashRow gives it the same number.
        storePayment(till, ticket_, cashRow(ticket_, nationalCurrency, net, till.clock.today()), till.branch);
        change_.amount = -net;
        stage_ = Stage::GivingChange;
    } else if (net.isZero()) {
        stage_ = Stage::Paid;
    }
}

Decimal Payment::cashTaken() const {
    const auto cash = std::ranges::find_if(
        rows_, [this](const PaymentRow& row) { return row.isCash() && row.currency == currency_; });
    return cash == rows_.end() ? 0 : cash->amount;
}

void Payment::payCash(Decimal tendered) {
    if (tendered <= 0 || refusesAsExcessive(tendered))
        return;
    const std::optional<bool> replaced =
        takeCash(cashRow(ticket_, currency_, tendered, till_.clock.today()), missingNow_, nullptr);
    if (!replaced)
        return;
    if (*replaced)
        till_.person.tell("Puede tener un sólo pago efectivo por moneda, se actualizó el importe");
    // Change from a larger delivery needs a second acknowledgment.
    lingers_ = lingers_ || (largerDelivery_ && change_.amount > 0);
    readRows();
    finishIfCovered();
}

void Payment::payWith(const PaymentRow& instrument) {
    // Here missing_ still holds what was owed before this instrument, so the comparison has to
    // come before readRows.
    if (storePayment(till_, ticket_, instrument, till_.branch))
        settled_ = instrument.amount >= missing_.in(instrument.currency);
    else
        till_.person.tell("Modificación de importe para ese papel de pago");
    // Set before readRows, which expresses missingNow_ in this currency.
    currency_ = instrument.currency;
    readRows();
    paidByPaper_ = finishIfCovered();
}

void Payment::switchCurrency() {
    if (rates_.selling <= 0 || rates_.buying <= 0) {
        till_.person.error("No puede cambiar la moneda cuando sólo está habilitada la venta en moneda nacional.");
        return;
    }
    currency_ = currency_ == nationalCurrency ? dollarCurrency : nationalCurrency;
    missingNow_ = missing_.in(currency_);
}

void Payment::toggleLargerDelivery() {
    if (largerDelivery_)
        largerDelivery_ = false;
    else
        largerDelivery_ =
            askAndAudit(till_, Permission::LargerPayment, "Aceptar mayor entrega " + auditedDocument(ticket_));
}

bool Payment::authoriseVoid() {
    till_.voidAllowedBy = askSupervisor(till_, Permission::VoidSale);
    return till_.voidAllowedBy.has_value();
}

// Clears the change of earlier payments, so that endReview shows only what a correction gives
// back.
void Payment::beginReview() {
    change_ = {};
    readRows();
}

void Payment::endReview() {
    readRows();
    if (finishIfCovered())
        lingers_ = true;
}

void Payment::readRows() {
    rows_ = paymentsOf(till_, ticket_);
    missing_ = settled_ ? Equivalents{} : settleAgainstDue(rows_, bill_.parts, rates_).missing;
    // A remainder of 0.05 pesos becomes 0, while 0.10 is still asked for. missing_ keeps the exact
    // figure.
    missingNow_ = missing_.in(currency_).abs() < negligible.in(currency_) ? 0 : missing_.in(currency_);
}

// Leaves settled_ aside and works from the rows, so it tells what would be owed if this one went.
// The row must equal the recorded one in every field to be left out.
Equivalents Payment::missingWithout(const PaymentRow& row) const {
    PaymentRows others = rows_;
    std::erase(others, row);
    return settleAgainstDue(others, bill_.parts, rates_).missing;
}

void Payment::replace(const PaymentRow& old, PaymentRow edited) {
    // Dollars under the number of the pesos would have the change, in pesos, taken off them.
    if (edited.type == paper::cash)
        edited = cashRow(ticket_, edited.currency, edited.amount, edited.dueDate);
    const Decimal missing = missingWithout(old).in(edited.currency);
    if (edited.isLikeCash()) {
        takeCash(edited, missing, &old);
    } else {
        // The old row goes first, since the edited one may have the same key: stored first, it
        // would only update that row and then be deleted with it.
        till_.db.transact([&] {
            deletePayment(till_, ticket_, old);
            settled_ = storePayment(till_, ticket_, edited, till_.branch) && edited.amount >= missing;
        });
    }
    readRows();
}

// Does not reset settled_. The list that calls this stays open only while something is missing,
// which means that settled_ is false.
void Payment::remove(const PaymentRow& row) {
    deletePayment(till_, ticket_, row);
    readRows();
}

// Each call uses up one acknowledgment: with both flags set it takes three to reach Paid, as
// acknowledgmentsDue counts.
void Payment::acknowledgeChange() {
    if (paidByPaper_)
        paidByPaper_ = false;
    else if (lingers_)
        lingers_ = false;
    else
        stage_ = Stage::Paid;
}

bool Payment::refusesAsExcessive(Decimal tendered) {
    // New cash replaces the old, so only the difference counts: with 300 taken and 200 missing,
    // 2600 exceeds by 2100 and is refused if the largest note is 2000.
    const Decimal excess = tendered - cashTaken() - missingNow_;
    if (!till_.options.capsCashAtLargestNote() || excess <= 0)
        return false;
    const std::optional<Equivalents> notes = largestBanknotes(till_);
    if (!notes || excess <= notes->in(currency_))
        return false;
    till_.person.tell("El monto indicado sobrepasa el faltante en más de " + alignedAmount(notes->in(currency_), 7) +
                      " por lo que no es aceptado.");
    return true;
}

std::optional<bool> Payment::takeCash(const PaymentRow& row, Decimal missing, const PaymentRow* old) {
    change_ = {};
    Tender tender{row, missing, std::nullopt};
    if (largerDelivery_) {
        tender.delivered = row.amount > missing ? askDelivery_(row.amount) : row.amount;
        // Withdrawing stores nothing, yet gives false rather than empty.
        if (!tender.delivered)
            return false;
    }
    CashOutcome outcome;
    // The old row goes only with the new one.
    till_.db.transactIf([&] {
        if (old)
            deletePayment(till_, ticket_, *old);
        outcome = recordCashPayment(till_, ticket_, tender, rates_);
        // False when too large, so that the deletion of the old row is not committed either.
        return !outcome.tooLarge;
    });
    if (outcome.tooLarge) {
        inform(till_, refusalText(Refusal::AmountTooLarge));
        return std::nullopt;
    }
    change_ = outcome.change;
    settled_ = outcome.settles;
    return outcome.replaced;
}

bool Payment::finishIfCovered() {
    if (!missingNow_.isZero())
        return false;
    stage_ = change_.amount > 0 ? Stage::GivingChange : Stage::Paid;
    return true;
}

} // namespace pos

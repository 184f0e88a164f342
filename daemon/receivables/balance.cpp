/*
 * Moves a customer's balance and closing window by one document. debtOf signs the amounts by the
 * document's type; the total then goes to DeudAdeuda in dollars, and the window share comes off
 * DeudWindow in national currency. The customer row is changed in place in the batch's memory,
 * with no update statement here. Nothing records which documents were counted, so a second call
 * for the same one counts it again.
 */
#include "daemon/receivables/balance.hpp"

#include "daemon/batch/document_text.hpp"
#include "daemon/history/customer_history.hpp"
#include "daemon/receivables/closing_window.hpp"
#include "daemon/receivables/debits_and_credits.hpp"
#include "ground/core/text.hpp"
#include "ground/db/database.hpp"
#include "schema/company.hpp"
#include "schema/customers.hpp"
#include "schema/documents.hpp"

namespace noctar {
namespace {

/// What a document adds to the customer's debt, in its own currency; negative for a credit.
struct Debt {
    Decimal total;
    Decimal inWindow;
};

Debt debtOf(BatchMemory& memory, const DocumentKey& document, const db::Row& header, Decimal applied) {
    // An invoice of 100 with 30 already applied has 70 pending; adding the 30 back moves the
    // balance by the full 100.
    const Decimal amount = header[DOCUME.DocuPend] + applied;
    if (document.beginsWithOneOf(balanceDebits))
        return {amount, debitInWindow(memory, header)};
    if (document.beginsWithOneOf(balanceCredits))
        return {-amount, -creditInWindow(memory, header)};
    // A type that is neither debit nor credit moves nothing.
    return {};
}

/// A note gives back at the rate of the document that it corrects.
QDate rateDate(const DocumentKey& document, const db::Row& header) {
    const QDate corrected = header[DOCUME.DocuAfcFch];
    return document.type.startsWith(u'N') && corrected.isValid() ? corrected : header[DOCUME.DocuFchEmi];
}

void noteChangeOfSign(Context& context, int customer, const DocumentKey& document, Decimal before, Decimal after) {
    // 50 to -10 is noted; a change from or to exactly zero is not, as the product is then 0.
    if (before.sign() * after.sign() >= 0 || !context.db.find(SISIMP, ownRow, QString("POS")))
        return;
    appendCustomerHistory(context, customer,
                          QString("CAPM %1  %2  %3  (%4)")
                              .arg(text::number(after, 12, 2), spaced(document),
                                   context.clock.now().time().toString("HH:mm:ss"), text::number(before, 12, 2)));
}

} // namespace

void updateBalance(BatchMemory& memory, const DocumentKey& document, Decimal applied) {
    if (const std::optional<db::Row> header = memory.context.db.find(DOCUME, document.type, document.number))
        updateBalance(memory, document, *header, applied);
}

void updateBalance(BatchMemory& memory, const DocumentKey& document, const db::Row& header, Decimal applied) {
    Context& context = memory.context;
    db::Row* locked = memory.lockedCustomer(header[DOCUME.Nro_deudor]);
    if (!locked)
        return;
    db::Row& account = *locked;

    const int currency = header[DOCUME.DocuMoneda];
    const Debt debt = debtOf(memory, document, header, applied);
    account.add(DEUDOR.DeudAdeuda, memory.convert(debt.total, currency, dollarCurrency, rateDate(document, header)));

    const Decimal before = account[DEUDOR.DeudWindow];
    // DeudWindow is what remains: with 500 left, a debit of 100 leaves 400 and a credit of 100
    // leaves 600. Currency codes below the national one are converted as national.
    const Decimal after = before - memory.convert(debt.inWindow, std::max(currency, nationalCurrency), nationalCurrency,
                                                  header[DOCUME.DocuFchEmi]);
    if (after <= account[DEUDOR.DeudWindMN])
        noteChangeOfSign(context, account[DEUDOR.Nro_deudor], document, before, after);
    // DeudWindMN is the ceiling, so a credit cannot raise the window above it.
    account.set(DEUDOR.DeudWindow, std::min(after, account[DEUDOR.DeudWindMN]));
    account.set(DEUDOR.DeudTimeSt, std::max(account[DEUDOR.DeudTimeSt], context.clock.now()));
}

} // namespace noctar

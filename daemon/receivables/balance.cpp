#include "daemon/receivables/balance.hpp"

#include "daemon/books/document_text.hpp"
#include "daemon/history/customer_history.hpp"
#include "daemon/receivables/closing_window.hpp"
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

Debt debtOf(Books& books, const DocumentKey& document, const db::Row& header, Decimal applied) {
    const Decimal amount = header[DOCUME.DocuPend] + applied;
    if (document.beginsWithOneOf({u"FC", u"DC", u"DEV"}))
        return {amount, debitInWindow(books, header)};
    if (document.beginsWithOneOf({u"N", u"PAG", u"SEÑ", u"CCD"}))
        return {-amount, -creditInWindow(books, header)};
    return {};
}

/// A note gives back at the rate of the document that it corrects.
QDate rateDate(const DocumentKey& document, const db::Row& header) {
    const QDate corrected = header[DOCUME.DocuAfcFch];
    return document.type.startsWith(u'N') && corrected.isValid() ? corrected : header[DOCUME.DocuFchEmi];
}

void noteChangeOfSign(Context& context, int customer, const DocumentKey& document, Decimal before, Decimal after) {
    if (before.sign() * after.sign() >= 0 || !context.db.find(SISIMP, ownRow, QString("POS")))
        return;
    appendCustomerHistory(context, customer,
                          QString("CAPM %1  %2  %3  (%4)")
                              .arg(text::number(after, 12, 2), spaced(document),
                                   context.clock.now().time().toString("HH:mm:ss"), text::number(before, 12, 2)));
}

} // namespace

void updateBalance(Books& books, const DocumentKey& document, Decimal applied) {
    if (const std::optional<db::Row> header = books.context.db.find(DOCUME, document.type, document.number))
        updateBalance(books, document, *header, applied);
}

void updateBalance(Books& books, const DocumentKey& document, const db::Row& header, Decimal applied) {
    Context& context = books.context;
    db::Row* locked = books.lockedCustomer(header[DOCUME.Nro_deudor]);
    if (!locked)
        return;
    db::Row& account = *locked;

    const int currency = header[DOCUME.DocuMoneda];
    const Debt debt = debtOf(books, document, header, applied);
    account.add(DEUDOR.DeudAdeuda, books.convert(debt.total, currency, dollarCurrency, rateDate(document, header)));

    const Decimal before = account[DEUDOR.DeudWindow];
    const Decimal after = before - books.convert(debt.inWindow, std::max(currency, nationalCurrency), nationalCurrency,
                                                 header[DOCUME.DocuFchEmi]);
    if (after <= account[DEUDOR.DeudWindMN])
        noteChangeOfSign(context, account[DEUDOR.Nro_deudor], document, before, after);
    account.set(DEUDOR.DeudWindow, std::min(after, account[DEUDOR.DeudWindMN]));
    account.set(DEUDOR.DeudTimeSt, std::max(account[DEUDOR.DeudTimeSt], context.clock.now()));
}

} // namespace noctar

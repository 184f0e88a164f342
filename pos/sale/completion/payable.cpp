/*
 * Works out what is paid today, per currency, for a ticket's collections and its fiscal documents.
 * Amounts gather in an AmountsDue: lines are summed under their profile's terms, rounded to cents
 * per document, then added. The split uses the same sums on its drafts, so both must change
 * together.
 */
#include "pos/sale/completion/payable.hpp"

#include "ground/db/database.hpp"
#include "pos/fiscal/fiscal_document.hpp"
#include "pos/sale/document/sale_header.hpp"

#include <algorithm>
#include <iterator>

namespace pos {

namespace {

// Any currency but the dollar counts as national, as the filter in `collectedToday` also assumes.
Decimal& partOf(AmountsDue& due, int currency) {
    return currency == dollarCurrency ? due.dollars : due.national;
}

Decimal todayOf(const SaleLines& lines, KnownProfiles& profiles) {
    Decimal today;
    for (const SaleLine& line : lines) {
        if (!line.isVoided() && line.kind != LineKind::Gift)
            today += priceUnderTerms(line, profiles[line.profile]).today;
    }
    return today;
}

} // namespace

void addPaidToday(AmountsDue& due, int currency, const SaleLines& lines, KnownProfiles& profiles) {
    // Rounding comes before adding, so two documents of 0.004 each add 0.00, not 0.01.
    partOf(due, currency) += todayOf(lines, profiles).rounded(2);
}

DocumentPayable fiscalDocumentPayable(Context& context, const SaleHeader& document, KnownProfiles& profiles) {
    const SaleLines lines = linesOf(context, document.key);
    const prices::DocumentTotals totals = totalsOf(context, document.key.type, lines, document.stamp.date());
    AmountsDue due;
    addPaidToday(due, document.currency, lines, profiles);
    const Decimal today = partOf(due, document.currency);
    // The second figure is the remainder, so both parts add up to exactly what the document
    // charges.
    return {today, totals.charged() - today};
}

AmountsDue collectedToday(const SaleLines& ticketLines, KnownProfiles& profiles) {
    SaleLines collections;
    std::ranges::copy_if(ticketLines, std::back_inserter(collections), &SaleLine::isCollection);
    AmountsDue due;
    for (const int currency : {nationalCurrency, dollarCurrency}) {
        SaleLines ofCurrency;
        std::ranges::copy_if(collections, std::back_inserter(ofCurrency), [currency](const SaleLine& line) {
            return (line.currency == dollarCurrency) == (currency == dollarCurrency);
        });
        // Collections are rounded once per currency, not line by line.
        partOf(due, currency) = todayOf(ofCurrency, profiles).rounded(2);
    }
    return due;
}

AmountsDue ticketPayable(Context& context, const DocumentKey& ticket) {
    KnownProfiles profiles(context);
    AmountsDue due = collectedToday(linesOf(context, ticket), profiles);
    for (const db::Row& row : fiscalDocumentsQuery(context, ticket).all()) {
        const SaleHeader document = saleHeaderFrom(row);
        SaleLines lines = linesOf(context, document.key);
        // A credit note stores as positive the quantities that the ticket takes back.
        if (document.key.isCreditNote()) {
            // Negated on the local copy only, so that a credit note lowers the amount due: 3
            // returned units count as -3.
            for (SaleLine& line : lines)
                line.quantity = -line.quantity;
        }
        addPaidToday(due, document.currency, lines, profiles);
    }
    // Rounded last, once sales and returns are set against each other.
    return roundedForPayment(context, due);
}

} // namespace pos

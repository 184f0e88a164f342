/*
 * Composes the payment receipts of a ticket as one document, with a block for each line that calls
 * for a receipt. collectionReceiptsOf loads the header and lines, drops the lines without a
 * receipt, and has fillReceipt write each block from the shared header and its own line. Nothing
 * is printed here: the caller gets the document, or nothing when there is no header or no line
 * left.
 */
#include "pos/sale/receipt/collection_receipt.hpp"

#include "ground/core/amount_words.hpp"
#include "ground/core/dates.hpp"
#include "ground/core/text.hpp"
#include "ground/db/database.hpp"
#include "ground/report/composer.hpp"
#include "pos/printout/printout.hpp"
#include "pos/sale/document/classification.hpp"
#include "pos/sale/document/sale_header.hpp"
#include "pos/till/lookups.hpp"
#include "pos/till/wording.hpp"
#include "schema/customers.hpp"
#include "shop/company/identity.hpp"
#include "shop/prices/currency.hpp"

namespace pos {
namespace {

constexpr report::Font strong{.size = 11, .bold = true};
constexpr report::Font italic{.italic = true};

/// Always two lines or more, so that every receipt has the same height.
QStringList inWords(Decimal amount) {
    // The words leave out the sign, as they are made from the absolute amount. An amount whose
    // words fit in 45 characters takes one line and gets an empty one below it.
    constexpr int lineWidth = 45;
    QStringList lines = text::applyWordWrap(amountInWords(amount.abs()).trimmed(), lineWidth);
    while (lines.size() < 2)
        lines << QString();
    return lines;
}

void fillReceipt(report::Block& block, Context& context, const SaleHeader& ticket, const SaleLine& line) {
    // A receipt is in national currency or in dollars: any other currency code of the line is
    // shown as dollars.
    const int currency = line.currency == nationalCurrency ? nationalCurrency : dollarCurrency;
    // The cashier named is the one who opened the ticket's session, which need not be the person
    // now at the till.
    const int cashier = openerOf(context, ticket.session);

    block.centred("** PAGO **", strong)
        .centred(company::companyName(context).trimmed(), report::Font{.bold = true})
        .space(2)
        .text("Recibimos de " + customerName(context, ticket.customer))
        .text("la cantidad de " + prices::currencyName(context, currency).trimmed());
    for (const QString& words : inWords(line.price))
        block.text(words, italic);
    // The number, date, cashier and session come from the ticket, so they are the same on each of
    // its receipts, while the product, reference and amount come from the line.
    block.rule()
        .figure(ticket.key.type + ' ' + text::number(ticket.key.number, 7), "Fecha " + dates::formatLong(ticket.stamp))
        .figure("Cajero " + text::number(cashier, 3) + ' ' + company::userName(context, cashier),
                "Sesión " + ticket.session)
        .text("Referencia " + productDescription(context, line.product))
        .rule()
        .row({{line.reference},
              {prices::currencySymbol(context, currency).trimmed() + ' ' + alignedAmount(line.price), 0,
               report::Align::Right, strong}})
        .space(8);
}

} // namespace

std::optional<report::Document> collectionReceiptsOf(Context& context, const DocumentKey& ticket,
                                                     report::PrintedAs printed) {
    const std::optional<SaleHeader> header = headerOf(context, ticket);
    SaleLines lines = linesOf(context, ticket);
    // The test takes a list of lines, so each line is wrapped in a list of its own to be judged
    // alone. Passing the whole ticket would give one answer for all its lines.
    std::erase_if(lines, [](const SaleLine& line) { return !printsCollectionReceipt({line}); });
    if (!header || lines.empty())
        return std::nullopt;

    report::Composer receipts("Intervención 2015", report::ticketRoll);
    // The notice is added once, ahead of the first receipt, and not to each block.
    if (printed == report::PrintedAs::Copy)
        receipts.add(copyNotice(receipts));
    for (const SaleLine& line : lines) {
        // Each line gets a fresh block, so that its receipt stays apart from the one before.
        report::Block block = receipts.block();
        fillReceipt(block, context, *header, line);
        receipts.add(block);
    }
    return receipts.finish();
}

} // namespace pos

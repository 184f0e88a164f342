#pragma once
#include "pos/sale/document/sale_header.hpp"
#include "pos/sale/document/sale_line.hpp"
#include "pos/sale/terms/plan_totals.hpp"
#include "pos/sale/terms/profile_terms.hpp"
#include "shop/prices/document_totals.hpp"

namespace pos {

/// Adds what one fiscal document is paid today, as its CFE states it: what the terms of its lines ask today, to the
/// cent, and the cents by which the CFE, rounding the nets and the VAT of each rate, parts from what its lines add up
/// to. Those go with its last line of goods: paid today unless that line is on house credit, and then financed with
/// it, as the daemon plans them. A credit note, whose lines the ticket holds as negative, takes its share off. So what
/// a ticket's documents make together, as each is signed, is what its payment takes.
void addPaidToday(AmountsDue& due, int currency, const SaleLines& lines, const prices::DocumentTotals& document,
                  KnownProfiles& profiles);

/// What one fiscal document finances beyond what the terms of its lines ask: the cents by which its CFE parts from its
/// lines, when its last line of goods, which they go with, is on house credit.
Decimal financedCents(const SaleLines& lines, const prices::DocumentTotals& document, KnownProfiles& profiles);

/// A fiscal document's payable as its CFE states it, with VAT, in its own currency: what of it is paid today, as
/// addPaidToday() has it, and the rest, which goes on house credit.
struct DocumentPayable {
    Decimal today;
    Decimal onCredit;
};
DocumentPayable fiscalDocumentPayable(Context& context, const SaleHeader& document, KnownProfiles& profiles);

/// What the ticket's collection lines, which no fiscal document holds, ask today in each currency, to the cent.
AmountsDue collectedToday(const SaleLines& ticketLines, KnownProfiles& profiles);

/// What a pending ticket is to be paid today, in each currency, rounded by the currency's unit: what the terms of its
/// lines ask today, with the cents by which its fiscal documents' CFEs part from the lines. The payment screen asks
/// for this, and the documents that it signs add up to it with what goes on credit.
AmountsDue ticketPayable(Context& context, const DocumentKey& ticket);

} // namespace pos

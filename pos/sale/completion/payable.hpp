#pragma once
#include "pos/sale/document/sale_header.hpp"
#include "pos/sale/document/sale_line.hpp"
#include "pos/sale/terms/plan_totals.hpp"
#include "pos/sale/terms/profile_terms.hpp"

namespace pos {

/// Adds what one fiscal document is paid today: what the terms of its lines ask today, to the cent. A credit note,
/// whose lines the ticket holds as negative, takes its share off. So what a ticket's documents make together is what
/// its payment takes.
void addPaidToday(AmountsDue& due, int currency, const SaleLines& lines, KnownProfiles& profiles);

/// What a fiscal document charges, with VAT, in its own currency: what of it is paid today, as addPaidToday() has it,
/// and the rest, which goes on house credit.
struct DocumentPayable {
    Decimal today;
    Decimal onCredit;
};
DocumentPayable fiscalDocumentPayable(Context& context, const SaleHeader& document, KnownProfiles& profiles);

/// What the ticket's collection lines, which no fiscal document holds, ask today in each currency, to the cent.
AmountsDue collectedToday(const SaleLines& ticketLines, KnownProfiles& profiles);

/// What a pending ticket is to be paid today, in each currency, rounded by the currency's unit: what the terms of its
/// lines ask today. The payment screen asks for this, and the documents that it signs charge it with what goes on
/// credit.
AmountsDue ticketPayable(Context& context, const DocumentKey& ticket);

} // namespace pos

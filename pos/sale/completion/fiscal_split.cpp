#include "pos/sale/completion/fiscal_split.hpp"

#include "ground/core/text.hpp"
#include "ground/db/database.hpp"
#include "pos/fiscal/fiscal_document.hpp"
#include "pos/fiscal/lookups.hpp"
#include "pos/sale/completion/payable.hpp"
#include "pos/sale/document/classification.hpp"
#include "pos/sale/document/numbering.hpp"
#include "pos/sale/document/sale_line.hpp"
#include "pos/sale/payment/balance.hpp"
#include "pos/sale/terms/profile_terms.hpp"
#include "schema/products.hpp"
#include "shop/prices/currency.hpp"

#include <algorithm>
#include <map>

namespace pos {
namespace {

/// What sets the lines of one fiscal document apart from those of another.
struct Grouping {
    int supplier = 0;
    bool sold = true; ///< false for goods taken back
    int currency = 0;

    bool operator==(const Grouping&) const = default;
};

/// A fiscal document about to be written.
struct Draft {
    Grouping grouping;
    QString type;
    InvoiceData buyer;
    SaleLines lines; ///< as the ticket has them
    DocumentKey key;

    /// Net of VAT, and negative on a credit note.
    Decimal total() const {
        Decimal sum;
        for (const SaleLine& line : lines)
            sum += line.value().net();
        return sum;
    }
};

QString fiscalType(const Grouping& grouping, bool buyerHasRut) {
    const DocumentKind kind = grouping.sold ? DocumentKind::Invoice : DocumentKind::CreditNote;
    return fiscalTypeCode(kind, grouping.supplier > 0, buyerHasRut);
}

std::vector<Draft> draftsOf(Context& context, const SaleHeader& ticket) {
    const auto rows = linesQuery(context, ticket.key)
                          .leftJoin(PRODUC, PRODUC.Cod_prod == KVENTA1.Cod_prod)
                          .leftJoin(SUBFAM, SUBFAM.Cod_famili == PRODUC.Cod_famili && SUBFAM.SFamCod == PRODUC.SFamCod)
                          .orderByKey()
                          .all();
    std::vector<Draft> drafts;
    for (const db::Row& row : rows) {
        const SaleLine line = saleLineFrom(row);
        if (line.isVoided() || line.isCollection())
            continue;
        const Grouping grouping{row[SUBFAM.SFamCodPro], line.quantity > 0, line.currency};
        auto draft = std::ranges::find(drafts, grouping, &Draft::grouping);
        if (draft == drafts.end()) {
            const QString type = fiscalType(grouping, ticket.invoiceData.hasRut());
            draft = drafts.insert(draft, {.grouping = grouping, .type = type, .buyer = ticket.invoiceData});
        }
        draft->lines.push_back(line);
    }
    return drafts;
}

Decimal nationalTotal(Context& context, const Draft& draft) {
    if (draft.grouping.currency != dollarCurrency)
        return draft.total();
    return prices::convertCurrency(context, draft.total(), dollarCurrency, nationalCurrency, context.clock.today());
}

/// What the cashier gives for one document holds for it and for those that follow.
void identifyLargeBuyers(Context& context, InvoiceData buyer, std::vector<Draft>& drafts, const AskInvoiceData& ask) {
    const Decimal threshold = identificationThreshold(context);
    if (threshold <= 0)
        return;
    const QString ticketTaxId = buyer.taxId;
    for (Draft& draft : drafts) {
        if (nationalTotal(context, draft) >= threshold)
            buyer = ask(buyer).value_or(buyer);
        if (buyer.taxId.isEmpty())
            buyer.taxId = ticketTaxId;
        draft.buyer = buyer;
    }
}

/// A group too long for one CFE is shared evenly among several, so that a rounding line is not left on its own.
std::vector<Draft> withinLineLimit(const std::vector<Draft>& drafts, int mostLines) {
    std::vector<Draft> fitting;
    for (const Draft& draft : drafts) {
        const auto count = std::ssize(draft.lines);
        const auto shares = (count + mostLines - 1) / mostLines;
        const auto startOf = [&](auto share) { return draft.lines.begin() + count * share / shares; };
        for (int share = 0; share < shares; ++share)
            fitting.push_back({draft.grouping, draft.type, draft.buyer, {startOf(share), startOf(share + 1)}});
    }
    return fitting;
}

/// Every till takes the ranges in the order of their types, so two of them never wait for each other's.
bool drawNumbers(Context& context, std::vector<Draft>& drafts, int branch) {
    std::multimap<QString, Draft*> byType;
    for (Draft& draft : drafts)
        byType.emplace(draft.type, &draft);
    for (const auto& [type, draft] : byType) {
        // The documents' rows commit durably after it, and take it to the disk first.
        const std::optional<DocumentKey> key = drawNumber(context, type, branch, db::Durability::Redoable);
        if (!key)
            return false;
        draft->key = *key;
    }
    return true;
}

/// A credit note states as positive what it gives back, so a rounding that raises the ticket's amount lowers it.
bool recordLines(Context& context, const Draft& draft, int branch) {
    OpenDocument document{draft.key, branch};
    return std::ranges::all_of(draft.lines, [&](SaleLine line) {
        if (line.kind == LineKind::Rounding && !draft.grouping.sold)
            line.price = -line.price;
        line.quantity = line.quantity.abs();
        line.reference.clear();
        return appendLine(context, document, line);
    });
}

bool isOnCredit(const Draft& draft, KnownProfiles& profiles) {
    return std::ranges::any_of(draft.lines,
                               [&](const SaleLine& line) { return profiles[line.profile].instalments > 0; });
}

/// A final consumer, a buyer without a RUT, gets part of the VAT of an invoice back when he pays in one instalment
/// under one of two profiles.
bool refundsVat(const Draft& draft, KnownProfiles& profiles) {
    const bool toAFinalConsumer = draft.grouping.sold && draft.type == fiscalType(draft.grouping, false);
    return toAFinalConsumer && std::ranges::any_of(draft.lines, [&](const SaleLine& line) {
               return isVatRefundProfile(line.profile) && profiles[line.profile].instalments == 1;
           });
}

void recordHeader(Context& context, const SaleHeader& ticket, const Draft& draft) {
    SaleHeader header = ticket;
    header.key = draft.key;
    header.status = SaleStatus::Pending;
    header.owner = ticket.key;
    header.invoiceData = draft.buyer;
    header.currency = draft.grouping.currency;
    header.amount = draft.total();
    header.financed = 0;
    storeHeader(context, header);

    KnownProfiles profiles(context);
    const QString vatRefundNote = "\r\nAplica Devolucion IVA Ley 19.210\r\nSólo para Ventas Retencion 1 cuota.";
    context.db.from(KVENTA)
        .key(draft.key.type, draft.key.number)
        .update({{KVENTA.kvenProvee, draft.grouping.supplier},
                 {KVENTA.kvenRollSe, isOnCredit(draft, profiles) ? "CR" : "CO"},
                 {KVENTA.kvenAdenda, refundsVat(draft, profiles) ? vatRefundNote : QString()}});
}

/// The document that takes the rounding line: that of the line's own group, else the first sale in national currency,
/// else the first credit note in it, so that no document is signed for a rounding alone. Only a ticket without a
/// document in national currency gives the line one of its own.
Draft& roundingDraftOf(std::vector<Draft>& drafts, const Grouping& own, bool buyerHasRut) {
    const auto isNational = [](const Draft& draft) { return draft.grouping.currency == nationalCurrency; };
    auto found = std::ranges::find(drafts, own, &Draft::grouping);
    if (found == drafts.end())
        found =
            std::ranges::find_if(drafts, [&](const Draft& draft) { return isNational(draft) && draft.grouping.sold; });
    if (found == drafts.end())
        found = std::ranges::find_if(drafts, isNational);
    return found != drafts.end() ? *found : drafts.emplace_back(Draft{own, fiscalType(own, buyerHasRut)});
}

/// What the ticket's documents will charge today in each currency, with its collections.
AmountsDue dueOf(Context& context, const SaleHeader& ticket, const std::vector<Draft>& drafts) {
    KnownProfiles profiles(context);
    AmountsDue due = collectedToday(linesOf(context, ticket.key), profiles);
    for (const Draft& draft : drafts)
        addPaidToday(due, draft.grouping.currency, draft.lines, profiles);
    return due;
}

/// Rounds what is paid today in national currency with a line on the ticket and on one of the documents. The cents of
/// other currencies are paid as they are.
bool addRoundingLine(Context& context, const SaleHeader& ticket, int lastLine, std::vector<Draft>& drafts,
                     qint64 product, Decimal due) {
    const Decimal difference = prices::roundedToCurrency(context, due, nationalCurrency) - due;
    if (difference.isZero())
        return true;
    SaleLine rounding{.kind = LineKind::Rounding, .product = product, .price = difference, .profile = cashProfile};
    OpenDocument onTicket{ticket.key, ticket.branch, lastLine};
    if (!appendLine(context, onTicket, rounding))
        return false;
    rounding.number = onTicket.lastLine;
    const db::Row ofProduct = context.db.findOrBlank(PRODUC, product);
    const db::Row subfamily = context.db.findOrBlank(SUBFAM, ofProduct[PRODUC.Cod_famili], ofProduct[PRODUC.SFamCod]);
    const Grouping own{subfamily[SUBFAM.SFamCodPro], true, nationalCurrency};
    roundingDraftOf(drafts, own, ticket.invoiceData.hasRut()).lines.push_back(rounding);
    return true;
}

/// The ticket's amounts to pay today and to finance are what the payment will take and the receivables will hold, as
/// its documents charge them with their rounding. What is paid today is the bill that the payment asks for, with
/// dollars at today's selling rate: goods brought back in one currency are set against those bought in the other, and
/// their difference is rounded to its currency's unit. A bill that comes to nothing takes no payment, and the ticket
/// then owes nothing. What it finances is what the terms of its lines ask.
void recordAmountDue(Context& context, const SaleHeader& ticket, const std::vector<Draft>& drafts) {
    const AmountsDue today = roundedForPayment(context, dueOf(context, ticket, drafts));
    const AmountsDue asked = billFor(today, DayRates(context)).parts;
    const Decimal amount = asked.national + inNationalCurrency(context, asked.dollars, dollarCurrency);
    context.db.from(KVENTA)
        .key(ticket.key.type, ticket.key.number)
        .update({{KVENTA.kvenpagomn, amount.rounded(2)}, {KVENTA.kvenpagous, ticket.financed.rounded(2)}});
}

/// What record() writes, or false for the caller to take it back.
bool recordNow(Context& context, const SaleHeader& ticket, std::vector<Draft>& drafts, qint64 roundingProduct) {
    const SaleLines lines = linesOf(context, ticket.key);
    const int lastLine = lines.empty() ? 0 : lines.back().number;
    if (roundingProduct > 0 && !isOnlyCollections(lines) &&
        !addRoundingLine(context, ticket, lastLine, drafts, roundingProduct, dueOf(context, ticket, drafts).national))
        return false;
    recordAmountDue(context, ticket, drafts);
    if (!drawNumbers(context, drafts, ticket.branch))
        return false;
    for (const Draft& draft : drafts) {
        if (!recordLines(context, draft, ticket.branch))
            return false;
        // Gifts on their own are no document: their lines keep the number drawn for them, and it stays used.
        if (!draft.total().isZero())
            recordHeader(context, ticket, draft);
    }
    finishDocument(context, ticket.key, {SaleStatus::Recorded, SaleStatus::Pending});
    return true;
}

/// A failure takes back the numbers drawn so far, which nobody has seen, so it leaves no gap in any range. Each attempt
/// begins from the drafts as they were given.
bool record(Context& context, const SaleHeader& ticket, const std::vector<Draft>& drafts, qint64 roundingProduct) {
    return context.db.transactIf([&] {
        std::vector<Draft> attempt = drafts;
        return recordNow(context, ticket, attempt, roundingProduct);
    });
}

} // namespace

bool splitIntoFiscalDocuments(Context& context, const DocumentKey& ticket, const AskInvoiceData& ask,
                              qint64 roundingProduct) {
    const std::optional<SaleHeader> header = headerOf(context, ticket);
    if (!header)
        return true;

    context.person.showStatus("KAVPOS procesando comprobantes de " + ticket.type + " " +
                              text::number(ticket.number, 6));
    std::vector<Draft> drafts = draftsOf(context, *header);
    if (!header->invoiceData.hasRut())
        identifyLargeBuyers(context, header->invoiceData, drafts, ask);
    // Room is kept for a rounding line, which is added once the documents' totals are known, and for the item by which
    // a CFE states the cent that the rounding of each rate parts from its lines.
    const int roundingItems = 1 + (roundingProduct > 0 ? 1 : 0);
    drafts = withinLineLimit(drafts, header->invoiceData.mostLines() - roundingItems);
    const bool recorded = record(context, *header, drafts, roundingProduct);
    context.person.showStatus({});
    return recorded;
}

} // namespace pos

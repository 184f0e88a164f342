#include "daemon/settlement/settlement.hpp"

#include "daemon/batch/document_text.hpp"
#include "daemon/receivables/due_rows.hpp"
#include "daemon/settlement/application.hpp"
#include "daemon/settlement/cash_document.hpp"
#include "daemon/settlement/numbering.hpp"
#include "ground/core/text.hpp"
#include "schema/documents.hpp"
#include "schema/payments.hpp"
#include "schema/sales.hpp"

namespace noctar {
namespace {

constexpr int keptObservationWidth = 49;

int settlementCurrency(int currency) {
    return currency == nationalCurrency ? nationalCurrency : dollarCurrency;
}

/// What of a debit's own instalments falls due on a day.
Decimal dueOn(BatchMemory& memory, const DocumentKey& debit, QDate date) {
    Decimal due;
    for (const db::Row& row : memory.dueRowsOf(debit)) {
        if (row[VENCIM.DocuFchVto] == date && row[VENCIM.DocuAsoNro] == debit.number &&
            text::withoutTrailingBlanks(row[VENCIM.DocuAsoTip]) == text::withoutTrailingBlanks(debit.type))
            due += row[VENCIM.DocuMonto];
    }
    return due;
}

TicketSums sumsOf(BatchMemory& memory, const Ticket& ticket) {
    TicketSums sums;
    const auto in = [&sums](int currency) -> CurrencySums& {
        return currency == nationalCurrency ? sums.national : sums.dollar;
    };
    for (const FiscalDocument& document : ticket.documents) {
        if (document.currency == 0)
            continue;
        in(document.currency).hasDocuments = true;
        in(document.currency).due +=
            document.key.isCreditNote() ? -document.pending : dueOn(memory, document.key, ticket.date);
    }
    for (const Payment& payment : ticket.payments) {
        if (payment.isForCollectionOrder() && documentNamedIn(payment.number).isCollectionOrder())
            continue;
        (payment.amount > 0 ? in(payment.currency).paidIn : in(payment.currency).paidOut) += payment.amount.abs();
        if (payment.amount > 0 && payment.type.startsWith(paper::cash))
            in(payment.currency).cashIn += payment.amount;
    }
    for (const CollectionLine& line : ticket.lines) {
        if (line.counts)
            in(line.currency).lines += line.amount;
    }
    return sums;
}

SettlementPlan planFor(BatchMemory& memory, const TicketSums& sums, QDate date) {
    // Most tickets convert nothing, and are spared reading the rates.
    std::optional<SettlementPlan> plan = planSettlement(sums, {});
    if (!plan) {
        plan = planSettlement(sums, {memory.convert(1, dollarCurrency, nationalCurrency, date, prices::latestBuying),
                                     memory.convert(1, dollarCurrency, nationalCurrency, date, prices::latestSelling)});
    }
    if (!plan)
        throw Refusal("Sin cotización del dólar");
    return *plan;
}

/// In the order in which they are issued.
std::vector<CashDocument> documentsOf(const SettlementPlan& plan) {
    std::vector<CashDocument> documents;
    const auto add = [&documents](const QString& type, int currency, const std::optional<DocumentRequest>& request) {
        if (request)
            documents.push_back({type, currency, *request});
    };
    add(collectionType, nationalCurrency, plan.national.collection);
    add(collectionType, dollarCurrency, plan.dollar.collection);
    add(refundType, nationalCurrency, plan.national.refund);
    add(refundType, dollarCurrency, plan.dollar.refund);
    return documents;
}

/// Each payment goes to one document only: the first that takes its sign and its currency.
void sharePayments(const Ticket& ticket, std::vector<CashDocument>& documents) {
    for (const Payment& payment : ticket.payments) {
        const auto taker = std::ranges::find_if(documents, [&payment](const CashDocument& document) {
            return payment.amount.sign() == (document.typeCode == refundType ? -1 : 1) &&
                   (document.request.bothCurrencies || document.currency == settlementCurrency(payment.currency));
        });
        if (taker != documents.end() && !payment.isForCollectionOrder())
            taker->payments.push_back(payment);
    }
}

/// Each order is paid once: by the collection in its currency, or else by the only one.
void shareOrders(const Ticket& ticket, std::vector<CashDocument>& documents) {
    if (documents.empty() || documents.front().typeCode != collectionType)
        return;
    std::vector<DocumentKey> shared;
    const auto share = [&](const DocumentKey& order, int currency) {
        if (!order.isNumbered() || std::ranges::count(shared, order) > 0)
            return;
        const auto own = std::ranges::find_if(documents, [currency](const CashDocument& document) {
            return document.typeCode == collectionType && document.currency == settlementCurrency(currency);
        });
        (own == documents.end() ? documents.front() : *own).orders.push_back(order);
        shared.push_back(order);
    };
    for (const CollectionLine& line : ticket.lines)
        share(line.order, line.currency);
    for (const Payment& payment : ticket.payments) {
        if (payment.isForCollectionOrder() && payment.amount <= 0)
            share(documentNamedIn(payment.number), payment.currency);
    }
}

/// Issues the documents, the first with the changes of the ticket's header, and sets what the credit notes left of each
/// refund against the collection of its currency. Returns the letters that this adds to the trace.
QString issue(BatchMemory& memory, const Ticket& ticket, const std::vector<CashDocument>& documents, db::Row& header) {
    QHash<int, DocumentKey> collections;
    QMap<int, IssuedDocument> refunds;
    db::Row* ticketHeader = &header;
    for (const CashDocument& wanted : documents) {
        const IssuedDocument issued = issueCashDocument(memory, ticket, wanted, std::exchange(ticketHeader, nullptr));
        if (issued.key.isRefund())
            refunds[wanted.currency] = issued;
        else
            collections[wanted.currency] = issued.key;
    }
    QString trace;
    for (const auto& [currency, refund] : refunds.asKeyValueRange()) {
        if (refund.unapplied > 0 && collections.contains(currency)) {
            trace += currency == nationalCurrency ? "x" : "y";
            applyCredit(memory, refund.key, collections[currency], ticket.date, refund.unapplied);
        }
    }
    return trace;
}

/// Sets what is left of the ticket's credit notes against what is left of its invoices. Returns its trace letters.
QString applyCreditNotes(BatchMemory& memory, const Ticket& ticket) {
    // Each credit applied changes the pending amounts, of documents that the batch may have just issued.
    const auto pendingOf = [&memory](const DocumentKey& key) -> Decimal {
        if (const db::Row* header = memory.headerAtHand(key))
            return (*header)[DOCUME.DocuPend];
        return memory.context.db.from(DOCUME).key(key.type, key.number).value(DOCUME.DocuPend);
    };
    QString trace;
    for (const FiscalDocument& note : ticket.documents) {
        Decimal credit = note.key.isCreditNote() ? pendingOf(note.key) : Decimal();
        for (const FiscalDocument& invoice : ticket.documents) {
            if (credit > 0 && invoice.key.isInvoice() && invoice.currency == note.currency &&
                pendingOf(invoice.key) > 0) {
                trace += "{";
                credit = applyCredit(memory, invoice.key, note.key, ticket.date, credit);
            }
        }
    }
    return trace;
}

} // namespace

void settleTicket(BatchMemory& memory, db::Row& header, QDate date, std::vector<Payment> payments,
                  std::vector<FiscalDocument> fiscalDocuments) {
    const Ticket ticket = readTicket(memory, header, date, std::move(payments), std::move(fiscalDocuments));
    if (ticket.branch == 0)
        return;
    const TicketSums sums = sumsOf(memory, ticket);
    if (sums.returnsCollections()) {
        refundReturnedOrders(memory, ticket);
        return;
    }

    const SettlementPlan plan = planFor(memory, sums, date);
    std::vector<CashDocument> documents = documentsOf(plan);
    sharePayments(ticket, documents);
    shareOrders(ticket, documents);
    // The ticket is marked posted with its first document, with the trace as it stands by then: refunds and credit
    // notes add to it later.
    const auto observe = [&](const QString& trace) {
        header.set(KVENTA.kvenobs, trace + ' ' + text::cut(ticket.observation, keptObservationWidth));
    };
    QString trace = plan.trace;
    observe(trace);
    trace += issue(memory, ticket, documents, header);
    trace += applyCreditNotes(memory, ticket);
    observe(trace);
}

} // namespace noctar

#include "daemon/settlement/cash_document.hpp"

#include "daemon/ledger/cash_entries.hpp"
#include "daemon/receivables/balance.hpp"
#include "daemon/receivables/due_rows.hpp"
#include "daemon/settlement/application.hpp"
#include "daemon/settlement/cancellation_text.hpp"
#include "daemon/settlement/instruments.hpp"
#include "daemon/settlement/numbering.hpp"
#include "schema/documents.hpp"
#include "schema/sale_conditions.hpp"

namespace noctar {
namespace {

constexpr int shownNumberWidth = 10;

void showProgress(Context& context, const DocumentKey& document, const QString& target) {
    context.person.showStatus("Confirmando: " + joined(document, shownNumberWidth) + " contra " + target);
}

/// It begins with the ticket, which the journal reads back from there.
QString commentFor(const Ticket& ticket, const QString& trace, const QString& remark) {
    return joined(ticket.key) + trace + text::cut(remark, 35);
}

/// A refund owes its amount until credits are applied to it.
void recordOwnDueDate(BatchMemory& memory, const DocumentKey& refund, QDate date, Decimal amount) {
    recordDue(memory, refund, refund, {date}, -amount);
}

void countAndPost(BatchMemory& memory, const Ticket& ticket, const DrawnNumber& drawn) {
    markNumberUsed(memory, drawn.document);
    postCashDocument(memory, drawn.document,
                     entryOfDay(memory, Journal::Cash, ticket.date, drawn.branch, ticket.cashier));
}

/// The ticket's invoices for a collection, its credit notes for a refund.
std::vector<DocumentKey> counterpartsOf(const Ticket& ticket, const CashDocument& wanted) {
    std::vector<DocumentKey> keys;
    for (const FiscalDocument& document : ticket.documents) {
        if (document.currency == wanted.currency &&
            (wanted.typeCode == refundType ? document.key.isCreditNote() : document.key.isInvoice()))
            keys.push_back(document.key);
    }
    return keys;
}

QString targetText(const DocumentKey& affected, bool withLines) {
    if (!affected.isNumbered())
        return withLines ? "Orden de Cobranza" : "Comprobante Desconocido";
    return joined(affected, shownNumberWidth) + (withLines ? " y Orden de Cobranza" : "");
}

/// The collection behind the last of some rows of VENCIM, by due date.
DocumentKey lastCollectionIn(db::Query rows) {
    const std::vector<db::Row> payments =
        rows.where(schema::ofKind(VENCIM.DocuAsoTip, DocumentKind::Collection)).orderByKey().all();
    return payments.empty() ? DocumentKey() : associatedOf(payments.back());
}

/// The collection that paid the invoice which a credit note cancels.
DocumentKey payingCollection(Context& context, const DocumentKey& note) {
    if (!note.isCreditNote())
        return {};
    const DocumentKey invoice =
        cancelledInvoice(context.db.from(DOCUME).key(note.type, note.number).value(DOCUME.DocuComent));
    return invoice.isNumbered() ? lastCollectionIn(rowsOf(context, invoice)) : DocumentKey();
}

/// It names its journal entry from the start, which spares writing the number afterwards.
db::Row headerOf(const Ticket& ticket, const CashDocument& wanted, const DrawnNumber& drawn,
                 const DocumentKey& affected, const Entry& entry) {
    return db::Row(DOCUME, {{DOCUME.DocuTip, drawn.document.type},
                            {DOCUME.DocuNro, drawn.document.number},
                            {DOCUME.DocuStatus, DocumentStatus::Open},
                            {DOCUME.DocuFchEmi, ticket.date},
                            {DOCUME.DocuAfcTip, affected.type},
                            {DOCUME.DocuAfcNro, affected.number},
                            {DOCUME.DocuAfcFch, ticket.date},
                            {DOCUME.DocuMoneda, wanted.currency},
                            {DOCUME.Nro_deudor, ticket.customer},
                            {DOCUME.DocuNeto, wanted.request.amount},
                            {DOCUME.DocuMerca, wanted.request.amount},
                            {DOCUME.DocuTotal, wanted.request.amount},
                            {DOCUME.DocuComent, commentFor(ticket, wanted.request.trace, ticket.observation)},
                            {DOCUME.SucuCod, drawn.branch},
                            {DOCUME.Cod_sector, ticket.sector},
                            {DOCUME.Cod_seccio, ticket.section},
                            {DOCUME.DocuNAsie, entry.number}});
}

/// The header is what settles and posts the document keeps up to date instead of reading it again. A refund may give
/// back an instrument that a collection took in, which it looks for first, so only a collection's goes with it.
NewCashDocument newDocument(BatchMemory& memory, const Ticket& ticket, const CashDocument& wanted, db::Row header,
                            db::Row* ticketHeader) {
    const DocumentKey document{header[DOCUME.DocuTip], header[DOCUME.DocuNro]};
    NewCashDocument issued{
        .header = std::move(header), .instrument = std::nullopt, .written = {}, .ticket = ticketHeader};
    if (!document.isRefund() && !wanted.payments.empty())
        issued.instrument = newInstrument(memory, ticket, wanted.payments.front(), document);
    return issued;
}

void offer(BatchMemory& memory, NewCashDocument& document) {
    document.written = memory.context.db.insertTogether(document.parts());
}

/// A collection that pays nothing but the ticket's invoices, with one payment at most, goes in with its first payment
/// to them. One that pays orders goes first, and so does one whose payments may meet each other's numbers, so that the
/// first keeps the number it was given.
bool goesInWithItsFirstPayment(const CashDocument& wanted, const std::vector<DocumentKey>& counterparts) {
    return wanted.typeCode == collectionType && wanted.orders.empty() && !counterparts.empty() &&
           wanted.payments.size() <= 1;
}

/// The collection that paid a collection order, known by the amount that it applied to the order's last debit, or
/// else by its paying the instalment: one that the order asked too much of was paid what it owed.
DocumentKey collectionOf(Context& context, const DocumentKey& order) {
    std::optional<db::Row> listed;
    for (const db::Row& row : rowsNaming(context, order).orderByKey().all()) {
        if (ownerOf(row).isOneOf(debtsOfCollectionOrders))
            listed = row;
    }
    if (!listed)
        return {};
    const db::Query instalment =
        rowsOf(context, ownerOf(*listed)).where(VENCIM.DocuFchVto == (*listed)[VENCIM.DocuFchVto]);
    const DocumentKey asked =
        lastCollectionIn(db::Query(instalment).where(VENCIM.DocuPagado == (*listed)[VENCIM.VencOrden]));
    return asked.isNumbered() ? asked : lastCollectionIn(instalment);
}

std::vector<DocumentKey> ordersGivenBack(const Ticket& ticket) {
    std::vector<DocumentKey> orders;
    for (const Payment& payment : ticket.payments) {
        if (payment.isForCollectionOrder())
            orders = {documentNamedIn(payment.number)};
    }
    for (const CollectionLine& line : ticket.lines) {
        if (line.order.isNumbered() && line.amount < 0)
            orders.push_back(line.order);
    }
    return orders;
}

/// Takes back all that a collection paid.
void unapply(BatchMemory& memory, const DocumentKey& collection) {
    Context& context = memory.context;
    for (const db::Row& row : rowsNaming(context, collection).orderByKey().forUpdate().all()) {
        const DocumentKey paid = ownerOf(row);
        context.db.remove(row);
        memory.forgetDueRows();
        memory.forgetHeader(paid);
        context.db.from(DOCUME).key(paid.type, paid.number).update({{DOCUME.DocuStatus, DocumentStatus::Open}});
        recomputePending(context, paid);
    }
}

/// The refund is a copy of the collection's header, which the collection pays whole.
void refundWhole(BatchMemory& memory, const Ticket& ticket, db::Row header) {
    Context& context = memory.context;
    const DocumentKey collection{header[DOCUME.DocuTip], header[DOCUME.DocuNro]};
    const DrawnNumber drawn = drawDocumentNumber(memory, refundType, 0);
    const DocumentKey& refund = drawn.document;
    showProgress(context, refund, spaced(collection, 6));

    if (!context.db.insert(header.set({{DOCUME.DocuTip, refund.type},
                                       {DOCUME.DocuNro, refund.number},
                                       {DOCUME.DocuFchEmi, ticket.date},
                                       {DOCUME.DocuAfcTip, collection.type},
                                       {DOCUME.DocuAfcNro, collection.number},
                                       {DOCUME.DocuAfcFch, ticket.date},
                                       {DOCUME.DocuPend, 0},
                                       {DOCUME.DocuStatus, DocumentStatus::Settled},
                                       {DOCUME.DocuComent, commentFor(ticket, "/#", header[DOCUME.DocuComent])}})))
        throw NumberTaken(refund);
    recordOwnDueDate(memory, refund, ticket.date, header[DOCUME.DocuTotal]);
    unapply(memory, collection);
    recordDue(memory, refund, collection, {ticket.date}, header[DOCUME.DocuTotal]);
    // What the collection kept as credit goes back with the rest of its money. The balance had taken the whole
    // collection off, what it paid and what it kept, and takes the whole refund back.
    memory.forgetHeader(collection);
    recomputePending(context, collection);
    updateBalance(memory, refund, header[DOCUME.DocuTotal]);
    reverseMovements(memory, collection, refund);
    countAndPost(memory, ticket, drawn);
}

/// What a collection takes for another entity, with the ticket's lines of its currency that name no order: it is owed
/// to that entity, and pays no debt of the customer's nor is his credit.
Decimal forOutsideEntities(const Ticket& ticket, const CashDocument& wanted) {
    Decimal amount;
    if (wanted.typeCode != collectionType || !wanted.request.withLines)
        return amount;
    for (const CollectionLine& line : ticket.lines) {
        const int currency = line.currency == nationalCurrency ? nationalCurrency : dollarCurrency;
        if (line.counts && !line.order.isNumbered() && currency == wanted.currency)
            amount += line.amount;
    }
    return amount;
}

/// What a cash document has left once its counterparts took their share stands pending on it, and the customer's
/// balance counts it as it counts any document's pending amount. A collection's is what it took and paid nothing with,
/// such as what an order asked beyond what its instalments still owed by the time it was collected: the customer's
/// credit, to be applied to what he owes later, as a credit note's is. A refund's is what it gave out that no credit
/// note paid, such as change, which the collection that took the money pays next.
void keepWhatIsLeft(db::Row& document, Decimal left) {
    document.set({{DOCUME.DocuPend, std::max(left, Decimal())},
                  {DOCUME.DocuStatus, left > 0 ? DocumentStatus::Open : DocumentStatus::Settled}});
}

/// What is left of a document, applied to its counterparts in turn: a collection pays their debits, and a refund is
/// paid by their credits. `issued` is the document's header at hand, unless it is gone. Gives what is still left.
Decimal applyToCounterparts(BatchMemory& memory, const DocumentKey& document, std::span<const DocumentKey> counterparts,
                            QDate date, Decimal left, NewCashDocument* issued) {
    for (const DocumentKey& counterpart : counterparts) {
        if (left <= 0)
            break;
        const auto [debit, credit] =
            document.isRefund() ? std::pair(document, counterpart) : std::pair(counterpart, document);
        left = issued ? applyCredit(memory, debit, credit, date, left, *issued)
                      : applyCredit(memory, debit, credit, date, left);
    }
    return left;
}

} // namespace

IssuedDocument issueCashDocument(BatchMemory& memory, const Ticket& ticket, const CashDocument& wanted,
                                 db::Row* ticketHeader) {
    Context& context = memory.context;
    const std::vector<DocumentKey> counterparts = counterpartsOf(ticket, wanted);
    const DocumentKey affected = counterparts.empty() ? DocumentKey() : counterparts.front();
    const DrawnNumber drawn = drawDocumentNumber(memory, wanted.typeCode, ticket.branch);
    const DocumentKey& document = drawn.document;
    showProgress(context, document, targetText(affected, wanted.request.withLines));

    const Decimal total = wanted.request.amount.rounded(2);
    const Entry entry = entryOfDay(memory, Journal::Cash, ticket.date, drawn.branch, ticket.cashier);
    NewCashDocument issued =
        newDocument(memory, ticket, wanted, headerOf(ticket, wanted, drawn, affected, entry), ticketHeader);
    const std::size_t goWithHeader = issued.instrument ? 1 : 0;
    std::vector<MovedInstrument> instruments;
    // Once offered, the document is stored or its number was taken meanwhile; its first instrument is recorded as
    // written or not.
    const auto recordOffered = [&] {
        if (!issued.isStored())
            throw NumberTaken(document);
        if (issued.instrument) {
            instruments.insert(instruments.begin(), recordInstrument(memory, ticket, wanted.payments.front(), document,
                                                                     *std::exchange(issued.instrument, std::nullopt),
                                                                     std::span(issued.written).subspan(1)));
        }
    };
    const bool goesInWithPayment = goesInWithItsFirstPayment(wanted, counterparts);
    if (!goesInWithPayment) {
        offer(memory, issued);
        recordOffered();
    }
    // A number just drawn names no movement and no due date yet: the document's instruments are those that it records
    // here, and what it pays the batch keeps.
    memory.startRowsNaming(document);
    if (document.isRefund())
        recordOwnDueDate(memory, document, ticket.date, total);
    const DocumentKey paidBy = payingCollection(context, affected);
    for (const Payment& payment : std::span(wanted.payments).subspan(goWithHeader))
        instruments.push_back(recordInstrument(memory, ticket, payment, document, paidBy));

    Decimal left = total - applyToOrders(memory, document, wanted.orders);
    // Paying the orders lowers what the document has pending, in its stored header, which may be gone.
    bool atHand = true;
    if (!wanted.orders.empty()) {
        std::optional<db::Row> stored = context.db.findForUpdate(DOCUME, document.type, document.number);
        if ((atHand = stored.has_value()))
            issued.header = std::move(*stored);
    }
    left = applyToCounterparts(memory, document, counterparts, ticket.date, left, atHand ? &issued : nullptr);
    if (goesInWithPayment) {
        if (!issued.isOffered()) // nothing was left to pay
            offer(memory, issued);
        recordOffered();
    }
    context.person.showStatus({});
    if (atHand) {
        const Decimal outside = forOutsideEntities(ticket, wanted);
        keepWhatIsLeft(issued.header, left - outside);
        updateBalance(memory, document, issued.header, total - left);
        markNumberUsed(memory, issued.header);
        postCashDocument(memory, document, issued.header, entry, std::move(instruments));
    } else {
        markNumberUsed(memory, document);
    }
    return {document, left};
}

void refundReturnedOrders(BatchMemory& memory, const Ticket& ticket) {
    Context& context = memory.context;
    bool refunded = false;
    for (const DocumentKey& order : ordersGivenBack(ticket)) {
        // A collection that paid several of these orders is not found again once it has been taken back.
        const DocumentKey collection = collectionOf(context, order);
        if (const std::optional<db::Row> header = context.db.from(DOCUME)
                                                      .key(collection.type, collection.number)
                                                      .with(DOCUME.DocuAdenda, DOCUME.DocuXML)
                                                      .first()) {
            refundWhole(memory, ticket, *header);
            refunded = true;
        }
    }
    if (!refunded)
        throw Refusal("Sin cobranza que devolver");
}

} // namespace noctar

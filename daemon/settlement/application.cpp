#include "daemon/settlement/application.hpp"

#include "daemon/batch/document_text.hpp"
#include "daemon/ledger/sales_entry.hpp"
#include "daemon/receivables/balance.hpp"
#include "daemon/receivables/debits_and_credits.hpp"
#include "daemon/receivables/due_rows.hpp"
#include "ground/core/text.hpp"
#include "schema/documents.hpp"
#include "schema/sales.hpp"
#include "shop/company/audit_trail.hpp"

#include <algorithm>
#include <map>

namespace noctar {
namespace {

Decimal owedBy(const db::Row& dueRow) {
    return dueRow[VENCIM.DocuMonto] - dueRow[VENCIM.DocuPagado];
}

db::Row& setPending(db::Row& header, Decimal pending) {
    header.set(DOCUME.DocuPend, std::max(pending, Decimal()));
    return header.set(DOCUME.DocuStatus, pending > 0 ? DocumentStatus::Open : DocumentStatus::Settled);
}

/// Pays the instalments among some rows of a debit, in their order, and returns how much that took. The payments'
/// rows of VENCIM are left in `payments`, for the caller to accumulate().
Decimal payInstalments(std::span<const db::Row> rows, const DocumentKey& credit, Decimal amount,
                       std::vector<db::Row>& payments) {
    // An instalment keeps its full amount for good; its payments are the rows of the same date and due type.
    std::map<std::pair<QDate, QString>, Decimal> unpaid;
    const auto unpaidOf = [&unpaid](const db::Row& row) -> Decimal& {
        return unpaid[{row[VENCIM.DocuFchVto], row[VENCIM.VencTipo]}];
    };
    for (const db::Row& row : rows)
        unpaidOf(row) += owedBy(row);

    Decimal applied;
    for (const db::Row& row : rows) {
        const Decimal share = std::min({owedBy(row), unpaidOf(row), amount - applied});
        if (share <= 0)
            continue;
        payments.push_back(dueRow(ownerOf(row), credit, dueOf(row))
                               .set({{VENCIM.DocuPagado, share},
                                     {VENCIM.VencOrden, row[VENCIM.VencOrden]},
                                     {VENCIM.VencDocum, row[VENCIM.VencDocum]},
                                     {VENCIM.VencEfect, row[VENCIM.VencEfect]}}));
        unpaidOf(row) -= share;
        applied += share;
    }
    return applied;
}

Decimal payDebit(BatchMemory& memory, const DocumentKey& debit, Decimal pending, const DocumentKey& credit, QDate date,
                 Decimal amount, std::vector<db::Row>& payments) {
    Context& context = memory.context;
    // A copy: paying them adds rows to those that the batch has at hand.
    std::vector<db::Row> rows;
    std::ranges::copy_if(memory.dueRowsOf(debit), std::back_inserter(rows),
                         [date](const db::Row& row) { return row[VENCIM.DocuFchVto] >= date; });
    std::span<const db::Row> payable(
        rows.begin(), std::ranges::find_if(rows, [date](const db::Row& row) { return row[VENCIM.DocuFchVto] > date; }));
    Decimal limit;
    if (credit.isCreditNote() && debit.beginsWithOneOf(refundsOfCreditNotes)) {
        limit = creditLeftBy(context, credit, date);
    } else {
        for (const db::Row& row : payable)
            limit += owedBy(row);
    }
    if (credit.isCreditNote() && limit == 0) {
        limit = pending;
        payable = rows;
    }
    return payInstalments(payable, credit, std::min(amount, limit), payments);
}

/// Adds what a credit note gives back to the lines of an invoice. Only the lines of other programs keep that count.
void countCreditedQuantities(Context& context, const DocumentKey& debit, const DocumentKey& note) {
    DocumentKey invoice = debit;
    if (debit.beginsWithOneOf(refundsOfCreditNotes)) {
        const db::Row header = context.db.findOrBlank(DOCUME, note.type, note.number);
        invoice = {header[DOCUME.DocuAfcTip], header[DOCUME.DocuAfcNro]};
    }
    if (!invoice.isInvoice())
        return;
    for (db::Row& line : context.db.from(DOCULI)
                             .key(invoice.type, invoice.number)
                             .where(DOCULI.DocuBrutoL > 0 && DOCULI.LogCosMO < DOCULI.DocuCantid)
                             .forUpdate()
                             .all()) {
        const Decimal returned =
            context.db.from(KVENTA1)
                .key(note.type, note.number)
                .where(KVENTA1.kvenasotip == invoice.type && KVENTA1.kvenasonro == invoice.number)
                .where(KVENTA1.Cod_prod == line[DOCULI.Cod_prod] && KVENTA1.MediCod == line[DOCULI.MediCod])
                .where(KVENTA1.MozoCod == line[DOCULI.MozoCod] && KVENTA1.MesaCod == line[DOCULI.MesaCod])
                .value(db::sum(KVENTA1.kvencantid));
        context.db.update(line.add(DOCULI.LogCosMO, returned));
    }
}

/// Accumulates the payments of a debit's instalments and writes the headers that they changed, with the rows of a
/// document not yet offered. A single payment goes in the same statement as the rest; of several, the answer would not
/// tell which one met a row with its key, which is then added to, so they go first, one by one.
void writePayments(BatchMemory& memory, std::vector<db::Row>& payments, std::span<db::Row* const> headers,
                   NewCashDocument* unoffered) {
    db::Database& db = memory.context.db;
    std::vector<std::span<db::Row>> parts;
    const bool single = payments.size() == 1;
    if (single)
        parts.emplace_back(payments);
    else
        std::ranges::for_each(payments, [&memory](db::Row& payment) { accumulate(memory, std::move(payment)); });
    if (unoffered)
        std::ranges::copy(unoffered->parts(), std::back_inserter(parts));
    if (parts.empty()) {
        db.updateTogether(headers);
        return;
    }
    std::vector<db::Row*> changed(headers.begin(), headers.end());
    if (unoffered && unoffered->ticket)
        changed.push_back(unoffered->ticket);
    // An instrument's number may be taken, which only the answer tells, unless it was free when its payment was read
    // and no instrument of the batch has it: one that another writer stores meanwhile fails the batch, which is then
    // posted again sale by sale (BatchMemory::writeSaleRows()).
    const NewInstrument* instrument = unoffered && unoffered->instrument ? &*unoffered->instrument : nullptr;
    const bool answerTells =
        instrument && (!instrument->numberWasFree || memory.hasInstrumentLike(instrument->instrument));
    if (instrument)
        memory.noteInstrument(instrument->instrument);
    std::vector<int> written = answerTells ? db.writeTogether(parts, changed) : memory.writeSaleRows(parts, changed);
    written.resize(parts.size());
    if (single)
        accumulated(memory, payments.front(), written.front() > 0);
    if (unoffered)
        unoffered->written.assign(written.begin() + (single ? 1 : 0), written.end());
}

/// A document's header, locked: the one given when it is that document's, else the one that the batch has at hand,
/// else as read.
class LockedHeader {
public:
    LockedHeader(BatchMemory& memory, const DocumentKey& document, db::Row* issued) {
        if (issued && DocumentKey{(*issued)[DOCUME.DocuTip], (*issued)[DOCUME.DocuNro]} == document)
            header_ = issued;
        else if (!(header_ = memory.headerAtHand(document)) &&
                 (read_ = memory.context.db.findForUpdate(DOCUME, document.type, document.number)))
            header_ = &*read_;
    }

    db::Row* operator->() const { return header_; }
    db::Row& operator*() const { return *header_; }
    explicit operator bool() const { return header_ != nullptr; }

private:
    std::optional<db::Row> read_;
    db::Row* header_ = nullptr;
};

Decimal settle(BatchMemory& memory, const DocumentKey& debit, const DocumentKey& credit, QDate date, Decimal amount,
               NewCashDocument* document) {
    Context& context = memory.context;
    db::Transaction transaction(context.db);
    Decimal applied;
    // The instalment's payment and both headers' new figures go in one write, which on a server is one round trip
    // where each was its own: nothing reads them in between.
    std::vector<db::Row> payments;
    std::vector<db::Row*> changed;
    db::Row* issued = document ? &document->header : nullptr;
    // A header not yet offered goes in with its figures as they end up here.
    const auto change = [&](db::Row& header) {
        if (&header != issued || document->isOffered())
            changed.push_back(&header);
    };
    const LockedHeader debitHeader(memory, debit, issued);
    if (debitHeader) {
        const Decimal pending = (*debitHeader)[DOCUME.DocuPend];
        applied = payDebit(memory, debit, pending, credit, date, amount, payments);
        if (pending - applied < 1) // less than one unit is written off
            setPending(*debitHeader, 0);
        else
            debitHeader->set(DOCUME.DocuPend, pending - applied);
        change(*debitHeader);
    }
    std::optional<LockedHeader> creditHeader;
    if (applied > 0) {
        memory.auditTrail.recordEvent(company::currentUser, "Cancel: " + spaced(debit) + " con " + joined(credit));
        if (creditHeader.emplace(memory, credit, issued); *creditHeader)
            change(setPending(**creditHeader, (**creditHeader)[DOCUME.DocuPend] - applied));
    }
    writePayments(memory, payments, changed, document && !document->isOffered() ? document : nullptr);
    if (credit.isCreditNote())
        countCreditedQuantities(context, debit, credit);
    transaction.commit();
    return amount - applied;
}

/// What each instalment of a debit still owes, as its rows stand and as the shares of an order take from them.
class OwedInstalments {
public:
    OwedInstalments(Context& context, const DocumentKey& debit) : debit_(debit), rows_(rowsOf(context, debit).all()) {
        for (const db::Row& row : rows_)
            left_ += owedBy(row);
    }

    /// An instalment is its own rows and their payments of one due date and due type; an order that names a due date
    /// under a type that none of that date's own rows has names them all.
    Decimal owedOn(const Due& due) const {
        const QString type = text::withoutTrailingBlanks(due.type);
        const auto ofDate = [&due](const db::Row& row) { return row[VENCIM.DocuFchVto] == due.date; };
        const auto ofType = [&](const db::Row& row) {
            return ofDate(row) && text::withoutTrailingBlanks(row[VENCIM.VencTipo]) == type;
        };
        const bool typed =
            std::ranges::any_of(rows_, [&](const db::Row& row) { return ofType(row) && associatedOf(row) == debit_; });
        Decimal owed;
        for (const db::Row& row : rows_) {
            if (typed ? ofType(row) : ofDate(row))
                owed += owedBy(row);
        }
        return std::min(owed, left_);
    }

    /// Takes as much of an amount as the instalment still owes, and gives how much that was.
    Decimal take(const Due& due, Decimal amount) {
        const Decimal share = std::max(std::min(amount, owedOn(due)), Decimal());
        if (share > 0) {
            rows_.push_back(dueRow(debit_, {}, due).set(VENCIM.DocuPagado, share));
            left_ -= share;
        }
        return share;
    }

private:
    DocumentKey debit_;
    std::vector<db::Row> rows_;
    Decimal left_; ///< what the whole document owes
};

/// Applies a collection to one document for what an order asks of some of its instalments. No instalment is paid more
/// than it owes: what the order asks beyond one pays what it asks too little of the others, and the rest is left to
/// the collection, as the customer's credit. A document that is not stored is paid what the order asks.
Decimal collectFrom(BatchMemory& memory, const DocumentKey& debit, const DocumentKey& collection,
                    std::span<const db::Row> listed) {
    Context& context = memory.context;
    std::vector<Decimal> shares;
    for (const db::Row& row : listed)
        shares.push_back(row[VENCIM.VencOrden]);
    if (context.db.from(DOCUME).key(debit.type, debit.number).exists()) {
        OwedInstalments owed(context, debit);
        Decimal beyond;
        for (std::size_t each = 0; each < listed.size(); ++each) {
            const Decimal asked = std::exchange(shares[each], owed.take(dueOf(listed[each]), shares[each]));
            beyond += asked - shares[each];
        }
        for (std::size_t each = 0; each < listed.size() && beyond > 0; ++each) {
            const Decimal more = owed.take(dueOf(listed[each]), beyond);
            shares[each] += more;
            beyond -= more;
        }
    }
    Decimal total;
    for (const Decimal share : shares)
        total += share;
    lowerPending(memory, debit, total);
    lowerPending(memory, collection, total);
    Decimal applied;
    for (std::size_t each = 0; each < listed.size(); ++each) {
        if (shares[each] != 0)
            applied += recordDue(memory, debit, collection, dueOf(listed[each]), shares[each]);
    }
    return applied;
}

} // namespace

Decimal applyCredit(BatchMemory& memory, const DocumentKey& debit, const DocumentKey& credit, QDate date,
                    Decimal amount) {
    return settle(memory, debit, credit, date, amount, nullptr);
}

Decimal applyCredit(BatchMemory& memory, const DocumentKey& debit, const DocumentKey& credit, QDate date,
                    Decimal amount, NewCashDocument& issued) {
    return settle(memory, debit, credit, date, amount, &issued);
}

std::vector<std::span<db::Row>> NewCashDocument::parts() {
    std::vector<std::span<db::Row>> rows{{&header, 1}};
    if (instrument) {
        rows.emplace_back(&instrument->instrument, 1);
        rows.emplace_back(&instrument->movement, 1);
    }
    return rows;
}

Decimal applyToOrders(BatchMemory& memory, const DocumentKey& collection, std::span<const DocumentKey> orders) {
    Context& context = memory.context;
    Decimal applied;
    for (const DocumentKey& order : orders) {
        const std::vector<db::Row> listed = rowsNaming(context, order).orderByKey().all();
        // In the order of their keys, the rows of one document follow each other.
        for (auto first = listed.begin(); first != listed.end();) {
            const auto last =
                std::find_if(first, listed.end(), [&](const db::Row& row) { return ownerOf(row) != ownerOf(*first); });
            applied += collectFrom(memory, ownerOf(*first), collection, std::span(first, last));
            first = last;
        }
        memory.forgetHeader(order);
        context.db.from(DOCUME).key(order.type, order.number).update({{DOCUME.DocuStatus, DocumentStatus::Settled}});
    }
    return applied;
}

void lowerPending(BatchMemory& memory, const DocumentKey& document, Decimal amount) {
    Context& context = memory.context;
    memory.forgetHeader(document);
    std::optional<db::Row> found = context.db.findForUpdate(DOCUME, document.type, document.number);
    if (!found)
        return;
    db::Row& header = *found;
    if (header[DOCUME.DocuStatus] == DocumentStatus::Unconfirmed) {
        memory.auditTrail.recordEvent(company::currentUser,
                                      "Confirma y Cancela " + joined(document) + header[DOCUME.DocuComent]);
        updateBalance(memory, document);
        postToSalesEntry(memory, document);
    }
    context.db.update(setPending(
        header, prices::roundedToCurrency(context, header[DOCUME.DocuPend] - amount, header[DOCUME.DocuMoneda])));
}

} // namespace noctar

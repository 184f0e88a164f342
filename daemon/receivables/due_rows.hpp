#pragma once
#include "daemon/batch/batch_memory.hpp"
#include "ground/db/database.hpp"
#include "schema/document_key.hpp"
#include "schema/receivables.hpp"

namespace noctar {

/// Where an amount stands among a document's due dates.
struct Due {
    QDate date;
    QString type = {}; ///< the subfamily's priority letter, a blank and the class of the payment medium
    int profile = 0;
};

/// A document's instalments, and the applications that pay them.
db::Query rowsOf(Context& context, const DocumentKey& document);
/// The rows that name a document as the associated one: what it paid, or what an order collects.
db::Query rowsNaming(Context& context, const DocumentKey& document);

DocumentKey ownerOf(const db::Row& dueRow);
DocumentKey associatedOf(const db::Row& dueRow);
Due dueOf(const db::Row& dueRow);

/// What is due less what is paid, over some rows of VENCIM.
Decimal outstanding(const db::Query& rows);

/// A row of VENCIM without amounts.
db::Row dueRow(const DocumentKey& owner, const DocumentKey& associated, const Due& due);
/// Stores a new row, or adds its two amounts to the row that already has its key; and so in the rows that the batch
/// has at hand of its document.
void accumulate(BatchMemory& memory, db::Row row);
/// What accumulate() does once the row's insert has been tried, where it went with others: adds the amounts of a row
/// that was not inserted to the row that has its key, and keeps the row among those that the batch has at hand.
void accumulated(BatchMemory& memory, const db::Row& row, bool inserted);

/// Whether documents of this type are owed by the customer.
bool isDebitType(const QString& type);

/// Records a document's own due date, when both keys are of one type, or else applies one document to the other.
/// Returns the amount recorded: an application to a debit is capped at what that debit still owes.
Decimal recordDue(BatchMemory& memory, const DocumentKey& affected, const DocumentKey& applying, const Due& due,
                  Decimal amount);

/// All that has been paid or credited through a document.
Decimal paidThrough(Context& context, const DocumentKey& document);

/// A credit's total less what it has paid of instalments due up to a date. It can be negative.
Decimal creditLeftBy(Context& context, const DocumentKey& credit, QDate date);

/// Works out again the pending amount and the status of an open document from its rows.
void recomputePending(Context& context, const DocumentKey& document);

} // namespace noctar

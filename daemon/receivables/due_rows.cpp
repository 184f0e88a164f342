/*
 * Records instalments and payments as rows of VENCIM and derives pending amounts from them.
 * recordDue chooses which document owns the row and which column takes the amount; accumulate then
 * inserts it or adds it to the row with the same key, and accumulated brings the rows that the
 * batch has at hand into line. Payments may also reach the capital ledger and the withholdings.
 * recomputePending works from the stored sums, so it has to run after the rows are written.
 */
#include "daemon/receivables/due_rows.hpp"

#include "daemon/ledger/cash_entries.hpp"
#include "daemon/receivables/debits_and_credits.hpp"
#include "ground/core/text.hpp"
#include "schema/documents.hpp"

#include <algorithm>
#include <tuple>

namespace noctar {
namespace {

const QString capitalFolder = "GECT";
constexpr int unusedWithholding = -8;
// A pending amount of 0.49 settles a document; 0.50 leaves it open.
constexpr Decimal settledBelow = 0.5_dec;
// creditLeftBy needs a last date; this one is far enough ahead to take in applications to
// instalments not yet due.
constexpr int yearsAhead = 30;

/// Paying a document of a capital folder is paying in capital.
void postCapitalPayment(BatchMemory& memory, const db::Row& paid, const DocumentKey& paying, Decimal amount) {
    if (amount <= 0 || paid[DOCUME.CarpTipo] != capitalFolder || !paying.beginsWithOneOf(capitalPayments))
        return;
    // Stored by now: a collection that the batch issues pays here once lowering its debits' pending has written it.
    const QDate issued = memory.context.db.from(DOCUME).key(paying.type, paying.number).value(DOCUME.DocuFchEmi);
    // A refund is posted with the opposite sign.
    postCapitalInstalment(memory, {capitalFolder, paid[DOCUME.CarpNro]}, paying.isRefund() ? -amount : amount,
                          issued.isValid() ? issued : memory.context.clock.today(), paying);
}

/// The same payment seen from the other side: an invoice of a capital folder that uses up an earlier credit.
void postCapitalInvoice(BatchMemory& memory, const DocumentKey& credit, const DocumentKey& invoice, Decimal amount) {
    if (amount <= 0 || !invoice.isInvoice() || !credit.beginsWithOneOf(capitalCredits))
        return;
    // An invoice not stored yet gives a blank header, which has no capital folder, and so posts
    // nothing.
    const db::Row header = memory.context.db.findOrBlank(DOCUME, invoice.type, invoice.number);
    if (header[DOCUME.CarpTipo] == capitalFolder)
        postCapitalInstalment(memory, {capitalFolder, header[DOCUME.CarpNro]}, amount, memory.context.clock.today(),
                              invoice);
}

bool withholds(const db::Row& link, const QString& dueType) {
    const QString withheld = text::leftAligned(link[RETVEN.VenRVTip], 3);
    const QString wanted = text::leftAligned(dueType, 3);
    // A withholding also covers the type made of its first and third characters and a '$': one for
    // "ABC" covers "AC$".
    return wanted == withheld || wanted == QString(withheld[0]) + withheld[2] + '$';
}

/// Adds a payment to the first withholding that covers its instalment.
void payWithholding(Context& context, const DocumentKey& debit, const Due& due, Decimal amount) {
    // All five columns are needed to tie an instalment to its own withholding, as one document may
    // appear in several.
    const db::Condition sameDocument = RETVEN.ReteFEmi == RETDOC.ReteFEmi && RETVEN.HabiCod == RETDOC.HabiCod &&
                                       RETVEN.CliNro == RETDOC.CliNro && RETVEN.VDocTip == RETDOC.VDocTip &&
                                       RETVEN.VDocNro == RETDOC.VDocNro;
    // The rows are locked before they are added to, and the order makes the choice of the first
    // match repeatable.
    for (db::Row& link : context.db.from(RETDOC)
                             .join(RETVEN, sameDocument)
                             .join(RETENC, RETENC.ReteFEmi == RETDOC.ReteFEmi && RETENC.HabiCod == RETDOC.HabiCod)
                             .where(RETVEN.VDocTip == debit.type && RETVEN.VDocNro == debit.number)
                             .where(RETVEN.VenrATip == debit.type && RETVEN.VenrANro == debit.number)
                             .where(RETVEN.VenRFVto == due.date && RETVEN.HabiCod != unusedWithholding)
                             .where(RETDOC.RetDMonto > 0)
                             .orderByKey()
                             .orderBy(RETVEN.VenRVTip)
                             .forUpdate()
                             .all()) {
        if (!withholds(link, due.type))
            continue;
        // A withholding in dollars is added to at its own rate, ReteCoti: a payment of 10 at 40
        // adds 400.
        link.add(RETDOC.RetDOrig, link[RETVEN.VenRMone] == dollarCurrency ? amount * link[RETENC.ReteCoti] : amount);
        context.db.update(link.set(RETDOC.RetDPrior, due.type));
        // Stopping here keeps one payment from being counted in two withholdings.
        return;
    }
}

// Returns what was really applied, which may be less than asked; the caller has to go on with that
// figure.
Decimal applyToDebit(BatchMemory& memory, const DocumentKey& debit, const DocumentKey& credit, const Due& due,
                     Decimal amount) {
    Context& context = memory.context;
    Due counted = due;
    if (const std::optional<db::Row> header = context.db.find(DOCUME, debit.type, debit.number)) {
        // The row is dated no earlier than the debit's issue. payWithholding still gets the
        // original `due`, since it looks for that exact date.
        counted.date = std::max(due.date, (*header)[DOCUME.DocuFchEmi]);
        // Applying 100 where 60 is owed records 60; where nothing is owed, or less than nothing,
        // it records none. The cap comes before the capital posting so that both use the same
        // amount.
        if (const Decimal owed = outstanding(rowsOf(context, debit)); owed < amount)
            amount = std::max(owed, Decimal());
        postCapitalPayment(memory, *header, credit, amount);
    }
    if (amount > 0) {
        accumulate(memory, dueRow(debit, credit, counted).set(VENCIM.DocuPagado, amount));
        payWithholding(context, debit, due, amount);
    }
    return amount;
}

// A debit's pending comes from the rows it owns, a credit's from its total less the rows that name
// it. Other types keep what is stored.
Decimal recomputedPending(Context& context, const DocumentKey& document, const db::Row& header) {
    if (document.beginsWithOneOf(pendingDebits))
        return prices::roundedToCurrency(context, outstanding(rowsOf(context, document)), header[DOCUME.DocuMoneda]);
    if (document.beginsWithOneOf(pendingCredits))
        return creditLeftBy(context, document, context.clock.today().addYears(yearsAhead));
    return header[DOCUME.DocuPend];
}

/// The key of VENCIM as the database compares it: text without its trailing blanks, in the order of its characters.
auto keyOf(const db::Row& row) {
    return std::tuple(text::withoutTrailingBlanks(row[VENCIM.DocuTip]), row[VENCIM.DocuNro], row[VENCIM.DocuFchVto],
                      text::withoutTrailingBlanks(row[VENCIM.DocuAsoTip]), row[VENCIM.DocuAsoNro],
                      text::withoutTrailingBlanks(row[VENCIM.VencTipo]));
}

/// Keeps a row just written among rows that the batch has at hand: as a new one, or added to the one that has its key.
void keepWritten(BatchMemory& memory, std::vector<db::Row>* atHand, const db::Row& row, bool inserted) {
    if (!atHand)
        return;
    // The binary search relies on the rows being in the order of keyOf, and inserting at `place`
    // preserves it.
    const auto place = std::ranges::lower_bound(*atHand, keyOf(row), {}, keyOf);
    const bool found = place != atHand->end() && keyOf(*place) == keyOf(row);
    // The database says whether the key was new, and the rows at hand must agree. When they do
    // not, they are dropped, to be read again rather than trusted.
    if (inserted && !found) {
        atHand->insert(place, row);
    } else if (!inserted && found) {
        place->add(VENCIM.DocuMonto, row[VENCIM.DocuMonto]).add(VENCIM.DocuPagado, row[VENCIM.DocuPagado]);
        // The database already holds these sums, so the row must not count as changed.
        place->markStored();
    } else {
        // They were not what the database holds after all.
        memory.forgetDueRows();
    }
}

} // namespace

db::Query rowsOf(Context& context, const DocumentKey& document) {
    return context.db.from(VENCIM).key(document.type, document.number);
}

db::Query rowsNaming(Context& context, const DocumentKey& document) {
    // The opposite direction of rowsOf: rows that other documents own, or the document itself,
    // with this one as their associated document.
    return context.db.from(VENCIM).where(VENCIM.DocuAsoTip == document.type && VENCIM.DocuAsoNro == document.number);
}

DocumentKey ownerOf(const db::Row& dueRow) {
    return {dueRow[VENCIM.DocuTip], dueRow[VENCIM.DocuNro]};
}

DocumentKey associatedOf(const db::Row& dueRow) {
    return {dueRow[VENCIM.DocuAsoTip], dueRow[VENCIM.DocuAsoNro]};
}

Due dueOf(const db::Row& dueRow) {
    return {dueRow[VENCIM.DocuFchVto], dueRow[VENCIM.VencTipo], dueRow[VENCIM.VencPlazCo]};
}

Decimal outstanding(const db::Query& rows) {
    return rows.value(db::sum(VENCIM.DocuMonto - VENCIM.DocuPagado));
}

// Both amounts stay blank; the caller sets the one that applies.
db::Row dueRow(const DocumentKey& owner, const DocumentKey& associated, const Due& due) {
    return db::Row(VENCIM, {{VENCIM.DocuTip, owner.type},
                            {VENCIM.DocuNro, owner.number},
                            {VENCIM.DocuFchVto, due.date},
                            {VENCIM.DocuAsoTip, associated.type},
                            {VENCIM.DocuAsoNro, associated.number},
                            {VENCIM.VencTipo, due.type},
                            {VENCIM.VencPlazCo, due.profile}});
}

void accumulate(BatchMemory& memory, db::Row row) {
    // The insert returns false when the key is already there, which turns the write into an
    // addition.
    accumulated(memory, row, memory.context.db.insert(row));
}

// For a row whose insert has already been tried. `inserted` must be that insert's own result: a
// wrong true loses the amounts, and a wrong false adds them twice.
void accumulated(BatchMemory& memory, const db::Row& row, bool inserted) {
    if (!inserted) {
        // The sum is made in the database: 30 stored as paid and 20 in `row` become 50, without
        // reading the old value first.
        memory.context.db.from(VENCIM)
            .where(db::hasKey(VENCIM, row.key()))
            .update({{VENCIM.DocuMonto, VENCIM.DocuMonto + row[VENCIM.DocuMonto]},
                     {VENCIM.DocuPagado, VENCIM.DocuPagado + row[VENCIM.DocuPagado]}});
    }
    // The same row can be at hand twice, under its owner and under the document it names, and both
    // copies have to follow.
    keepWritten(memory, memory.dueRowsAtHand(ownerOf(row)), row, inserted);
    keepWritten(memory, memory.rowsNamingAtHand(associatedOf(row)), row, inserted);
    // A document's header read ahead says how many due dates named it then: a credit note writes some of its invoice's.
    memory.forgetAhead(ownerOf(row));
}

bool isDebitType(const QString& type) {
    return DocumentKey{type}.beginsWithOneOf(appliedDebits);
}

Decimal recordDue(BatchMemory& memory, const DocumentKey& affected, const DocumentKey& applying, const Due& due,
                  Decimal amount) {
    // Without a number there is no document to name in a row, so the amount is handed back
    // unrecorded.
    if (!applying.isNumbered())
        return amount;
    Context& context = memory.context;
    // Decided by type alone; the numbers are not compared.
    const bool ownRow = affected.type == applying.type;
    if (!ownRow && (isDebitType(affected.type) || affected.isOrder()))
        return applyToDebit(memory, affected, applying, due, amount);

    if (amount > 0) {
        postCapitalPayment(memory, context.db.findOrBlank(DOCUME, affected.type, affected.number), applying, amount);
        postCapitalInvoice(memory, affected, applying, amount);
    }
    // A document's own instalment goes to DocuMonto, except a refund's, which counts as paid. A
    // credit used by another document gets a row owned by that document and naming the credit,
    // with the amount in DocuPagado.
    const db::Number& column = ownRow && !affected.isRefund() ? VENCIM.DocuMonto : VENCIM.DocuPagado;
    accumulate(memory,
               (ownRow ? dueRow(affected, applying, due) : dueRow(applying, affected, due)).set(column, amount));
    return amount;
}

Decimal paidThrough(Context& context, const DocumentKey& document) {
    return rowsNaming(context, document).value(db::sum(VENCIM.DocuPagado));
}

Decimal creditLeftBy(Context& context, const DocumentKey& credit, QDate date) {
    // A credit of 100 with 40 applied to instalments due by `date` leaves 60; later ones are not
    // taken off.
    return context.db.from(DOCUME).key(credit.type, credit.number).value(DOCUME.DocuTotal) -
           rowsNaming(context, credit).where(VENCIM.DocuFchVto <= date).value(db::sum(VENCIM.DocuPagado));
}

void recomputePending(Context& context, const DocumentKey& document) {
    db::Transaction transaction(context.db);
    // The header is locked before the rows are summed, so two recomputations of one document
    // cannot overwrite each other's result.
    std::optional<db::Row> header = context.db.findForUpdate(DOCUME, document.type, document.number);
    // A document in another status is left alone, so a settled one is not reopened here.
    if (header && (*header)[DOCUME.DocuStatus] == DocumentStatus::Open) {
        const Decimal pending = std::max(recomputedPending(context, document, *header), Decimal());
        // A small remainder stays visible: with 0.30 pending the document is settled, yet DocuPend
        // keeps 0.30.
        header->set(DOCUME.DocuPend, pending);
        header->set(DOCUME.DocuStatus, pending < settledBelow ? DocumentStatus::Settled : DocumentStatus::Open);
        context.db.update(*header);
    }
    transaction.commit();
}

} // namespace noctar

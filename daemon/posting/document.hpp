#pragma once
#include "daemon/batch/batch_memory.hpp"
#include "ground/db/row.hpp"
#include "schema/document_key.hpp"
#include "shop/prices/document_totals.hpp"

#include <span>

// How an invoice or credit note of the tills becomes the back-office document of the same key.
namespace noctar {

/// A sale's header, with what the posting derives from its session, workstation and branch.
struct ConfirmedSale {
    DocumentKey key;
    const db::Row& header; ///< of KVENTA, long texts included, as the posting holds it
    DocumentKey ticket;
    QDate date; ///< the day on which its cash session opened
    int user = 0;
    int depot = 0;
    int sector = 0;
    int section = 0;
    int stampedBranch = 0;
};

struct LineTotals {
    int lines = 0;
    /// As the document's CFE states them: the books take its net, VAT and total, and their rounding the cents by
    /// which these part from the lines'.
    prices::DocumentTotals stated;
    std::vector<DocumentKey> creditedInvoices; ///< each once, ending with the one named last
    /// On a credit note, what its last line that is no rounding refers to, which its comment names.
    std::optional<DocumentKey> cancels;
    /// As stored, for the journal; none when a key was taken meanwhile, and the journal reads what holds them.
    std::optional<std::vector<db::Row>> stored;
    /// What storeDocument() writes with the header: the stock rows, the lines and the due dates.
    std::vector<db::Row> movements;
    std::vector<db::Row> documentLines;
    std::vector<db::Row> dueRows;
};

/// It refers to `header`, which must outlive it.
ConfirmedSale describeSale(BatchMemory& memory, const db::Row& header);

/// The lines that documents take, in the order of their key: goods and rounding, but no voided lines and no gifts.
std::vector<db::Row> postableLines(Context& context, std::span<const DocumentKey> sales);

/// Lines that move no stock and are worth ten cents at most make no document.
bool isRoundingOnly(std::span<const db::Row> lines);

/// Works out the document's lines, with their stock movements and due dates.
LineTotals workOutLines(BatchMemory& memory, const ConfirmedSale& sale, std::span<const db::Row> lines);

struct StoredDocument {
    /// As stored, for the balance and the journal to start from; or, when the key was taken meanwhile, the row that
    /// holds it.
    std::optional<db::Row> header;
    Decimal applied;    ///< of a credit note, to the invoices that it credits
    bool isNew = false; ///< the header is this document's, stored naming its sales entry
};

/// Stores the document: its lines, stock movements and due dates, and its header, with the sale's header in KVENTA
/// (`saleHeader`, which the caller has marked posted) in the same statement; and brings up to date the invoices that a
/// credit note has been applied to.
StoredDocument storeDocument(BatchMemory& memory, const ConfirmedSale& sale, db::Row& saleHeader, LineTotals& totals);

} // namespace noctar

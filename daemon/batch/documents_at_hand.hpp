#pragma once
#include "ground/core/context.hpp"
#include "ground/db/row.hpp"
#include "schema/document_key.hpp"

#include <map>
#include <vector>

namespace noctar {

/// Copies of rows that the batch has written or locked, as the database holds them: the headers in DOCUME of the
/// documents that its postings issue or settle, and their due dates in VENCIM. The postings that read them again take
/// them from here, and keep them as they write them; whatever writes them otherwise forgets them first, and they are
/// read again when next asked for. Nothing here is written later than the database has it: a copy is of a row that is
/// written already, or that has just been read.
class DocumentsAtHand {
public:
    explicit DocumentsAtHand(Context& context) : context_(context) {}
    DocumentsAtHand(const DocumentsAtHand&) = delete;
    DocumentsAtHand& operator=(const DocumentsAtHand&) = delete;

    /// Keeps the header of a document that the batch has just written or locked.
    void keepHeader(db::Row header);
    /// The header as kept, for whoever writes it to keep it up to date; none when it is not at hand.
    db::Row* header(const DocumentKey& document);
    /// Keeps the headers, locked, and the due dates, in the order of their key, of documents stored before the batch
    /// that its coming tickets settle, read for all of them at once. What is at hand of a document already stays.
    void keepStoredDocuments(std::vector<db::Row> headers, std::vector<db::Row> dueRows);
    /// For a write of a document's header that does not go through header().
    void forgetHeader(const DocumentKey& document);

    /// A document's rows in VENCIM, in the order of their key, read once and then kept as the batch's postings write
    /// them.
    const std::vector<db::Row>& dueRowsOf(const DocumentKey& document);
    /// Where a row of VENCIM just written is to be kept, in the order of the key; none when its document's are not
    /// at hand.
    std::vector<db::Row>* dueRows(const DocumentKey& document);
    /// A document that has no rows in VENCIM yet: from here those that the postings write are at hand.
    void startDueRows(const DocumentKey& document);
    /// A document that no row of VENCIM names yet: from here those that the postings write are at hand.
    void startRowsNaming(const DocumentKey& document);
    /// The rows that name the document as the associated one, in the order of the key; none when not at hand.
    std::vector<db::Row>* rowsNaming(const DocumentKey& document);
    /// For a write that changed rows of VENCIM otherwise: they are read again when asked for.
    void forgetDueRows();

    /// The sale's savepoint was taken back, and with it what its postings wrote of these rows.
    void forgetAll();

private:
    Context& context_;
    using Key = std::pair<QString, int>; ///< mapKey()
    std::map<Key, db::Row> headers_;
    std::map<Key, std::vector<db::Row>> dueRows_;
    std::map<Key, std::vector<db::Row>> rowsNaming_;
};

} // namespace noctar

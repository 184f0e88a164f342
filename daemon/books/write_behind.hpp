#pragma once
#include "ground/core/context.hpp"
#include "ground/db/database.hpp"
#include "ground/db/unwritten.hpp"
#include "schema/document_key.hpp"

#include <map>
#include <span>
#include <vector>

namespace noctar {

/// The rows that a batch's postings write but hold for its end, to write them in few statements where each sale wrote
/// its own: the sales' headers marked posted, the new documents' rows, the changes to issued headers and the
/// instruments' movements; and the due dates in VENCIM of the documents that it touches, read once and kept as its
/// postings change them. They are written when the batch ends; a sale taken back to its savepoint takes back what it
/// held, and the rows of the sales before it are held again as they were.
///
/// The new documents' rows, the changes of issued headers and the instruments' movements are held until a reader that
/// must find them has them written, the documents' rows and changes all together (writeHeldDocuments(),
/// writeHeldRowsMetBy()). A statement of the batch's connection that may read or write one of them while they are held
/// stops a developer's build, and has them written first in the one that the shops run (db::UnwrittenRows).
class WriteBehind final : public db::UnwrittenRows {
public:
    explicit WriteBehind(Context& context) : context_(context) {}
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;
    ~WriteBehind() override = default;

    [[nodiscard]] bool holdsAny() const override;
    [[nodiscard]] const db::Row* rowMetBy(const db::Touch& touch) const override;
    /// The documents' rows and changes all together, or the movements, whichever the statement may meet.
    void writeBeforeTouching(const db::Touch& touch) override;

    /// Writes the rows that the batch holds of its new documents, and the changes that it holds of issued headers. A
    /// row whose key is taken meanwhile is refused.
    void writeHeldDocuments() { writeIssuedRows(); }
    /// Writes what the batch holds that the query may meet, for a reader that must find it.
    void writeHeldRowsMetBy(const db::Query& query);

    /// Marks a sale's header in KVENTA posted, with what its posting set on it besides, when the batch ends, together
    /// with every other sale's.
    void markPosted(db::Row header);
    /// Whether the batch has posted the sale, whose header it may not have written yet.
    [[nodiscard]] bool isPosted(const DocumentKey& sale) const;
    /// Keeps the header of a document that the batch's posting has just stored in DOCUME.
    void holdIssuedHeader(db::Row header);
    /// The header as held, kept up to date by whoever writes it through here; none when the batch holds none.
    db::Row* issuedHeader(const DocumentKey& document);
    /// Keeps the headers, locked, and the due dates in VENCIM, in the order of their key, of documents stored before
    /// the batch that its coming tickets settle, read for all of them at once, as those of the documents that it issues
    /// are kept, so that no ticket locks and reads them on its own. What the batch already holds of a document stays as
    /// it holds it.
    void holdStoredDocuments(std::vector<db::Row> headers, std::vector<db::Row> dueRows);
    /// For a write of a document's header that does not go through issuedHeader(). The new documents' rows that the
    /// batch holds are written first, as that write may be of one of them: written later, the header would be held
    /// again as written, and read stale.
    void forgetIssuedHeader(const DocumentKey& document);
    /// Writes what a settlement changed on an issued header at once or, when `deferred`, when the batch ends.
    void headerChanged(db::Row& header, bool deferred);
    /// Holds a new document's rows, to be written with those of every other new document of the batch.
    void holdIssuedRows(db::Row header, std::vector<db::Row> movements, std::vector<db::Row> lines,
                        std::vector<db::Row> instruments);
    /// Whether the batch holds the document's rows, which are not written yet.
    [[nodiscard]] bool holdsUnwritten(const DocumentKey& document) const;
    /// Whether the batch holds the rows, not written yet, of a document whose sale names this ticket: the batch holds
    /// those of the documents that it has posted, and no other.
    [[nodiscard]] bool holdsDocumentOf(const DocumentKey& ticket) const;
    /// Whether an instrument that a collection of the batch holds for its end, or held and has written since, has the
    /// key of this one.
    [[nodiscard]] bool holdsInstrumentLike(const db::Row& instrument) const;
    /// How many stock movements of the product the batch holds unwritten, dated from `from` (from any day, when null)
    /// to `to`.
    [[nodiscard]] int unwrittenMovementsOf(qint64 product, QDate from, QDate to) const;
    /// Records an instrument's movement in OFMOV when the batch ends.
    void recordMovement(db::Row movement);
    /// Writes everything that it holds, with the changes of `rows` and the `counters`, in one statement where the
    /// database takes one.
    void store(std::vector<db::Row*> rows, std::span<const db::Database::Update> counters);

    /// A document's rows in VENCIM, in the order of their key, read once a batch and then kept as the batch's
    /// postings change them.
    const std::vector<db::Row>& dueRowsOf(const DocumentKey& document);
    /// Where a row of VENCIM that a posting has just written is to be kept, in the order of the key; none when the
    /// batch does not hold its document's rows.
    std::vector<db::Row>* heldDueRows(const DocumentKey& document);
    /// A document that has no rows of VENCIM yet: from here the batch holds those that its postings write.
    void holdDueRows(const DocumentKey& document);
    /// A document that is named by no row of VENCIM yet: from here the batch holds those that its postings write.
    void holdRowsNaming(const DocumentKey& document);
    /// The rows that name the document as the associated one, in the order of the key; none when they are not held.
    std::vector<db::Row>* heldRowsNaming(const DocumentKey& document);
    /// For a write that changed rows of VENCIM otherwise: they are read again when asked for.
    void forgetDueRows();

    void keep();
    void takeBack();

private:
    Context& context_;
    std::vector<db::Row> postedSales_;                          ///< their headers, to be written
    std::map<std::pair<QString, int>, db::Row> issuedHeaders_;  ///< by the document's key, without blanks
    std::map<std::pair<QString, int>, db::Row> changedHeaders_; ///< with their changes, not written yet
    std::vector<db::Row> movements_;                            ///< of instruments, the first ones written
    std::size_t movementsWritten_ = 0;
    std::map<std::pair<QString, int>, std::vector<db::Row>> dueRows_; ///< by the document's key, without blanks
    std::map<std::pair<QString, int>, std::vector<db::Row>> rowsNaming_;
    /// A new document's rows, held until the batch writes them.
    struct IssuedRows {
        std::pair<QString, int> key;
        db::Row header;
        std::vector<db::Row> movements;
        std::vector<db::Row> lines;
        std::vector<db::Row> dueRows; ///< all that name it as their owner
        std::vector<db::Row> instruments;
    };
    /// Those from `issuedWritten_` on are not written yet.
    std::vector<IssuedRows> issued_;
    std::size_t issuedWritten_ = 0;
    /// The unwritten rows of the document, kept as they were for the sale being posted before it changes them.
    IssuedRows* unwritten(const DocumentKey& document);
    void writeNewDocuments();
    /// Copies of the new documents' rows that the batch has not written, each table's together.
    struct UnwrittenRows {
        std::vector<db::Row> movements;
        std::vector<db::Row> lines;
        std::vector<db::Row> dueRows;
        std::vector<db::Row> headers;
        std::vector<db::Row> instruments;
    };
    [[nodiscard]] UnwrittenRows unwrittenRows() const;
    /// Once the rows have been written, with how many of each table were: a taken key refuses them all.
    void documentsWritten(const UnwrittenRows& rows, std::span<const int> written);
    [[nodiscard]] const db::Row* documentRowMetBy(const db::Touch& touch) const;
    [[nodiscard]] const db::Row* movementMetBy(const db::Touch& touch) const;
    void writeIssuedRows();
    void writeMovements();
    /// Keeps the changed header, or that there was none, as it was for the sale being posted before it touches it.
    void keepChangedHeader(const std::pair<QString, int>& key);
    void writeChangedHeaders();
    /// As they were when the sale being posted began.
    struct Kept {
        std::size_t postedSales = 0;
        std::size_t movements = 0;
        std::size_t movementsWritten = 0;
        std::size_t issued = 0;
        std::size_t issuedWritten = 0;
        /// The header and due dates of an earlier sale's invoice that this one changed, by its place in `issued_`.
        std::map<std::size_t, std::pair<db::Row, std::vector<db::Row>>> touched;
        /// The changed headers that this one touched, as they were; none for one that it changed first.
        std::map<std::pair<QString, int>, std::optional<db::Row>> changedHeaders;
    } kept_;
    db::HeldUntilTouched heldUntilTouched_{context_.db, *this};
};

} // namespace noctar

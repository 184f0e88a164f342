#pragma once
#include "daemon/batch/batch_memory.hpp"
#include "daemon/batch/missing_price.hpp"
#include "daemon/posting/batch_pace.hpp"
#include "daemon/posting/sale_part.hpp"
#include "daemon/settlement/ticket.hpp"
#include "ground/core/context.hpp"
#include "ground/db/database.hpp"
#include "schema/document_key.hpp"

#include <QDateTime>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace noctar {

class Attempt;
struct Outcome;

/// Whatever is not Posted has left the sale as it was.
enum class PostingResult {
    Posted = 0,
    NoBranch = 1,
    NoPayments = 2,   ///< a ticket with something to pay has no payment row
    Duplicate = 3,    ///< its back-office document exists already
    NotConfirmed = 4, ///< a till has taken it back, or removed it, or it has been posted meanwhile
    Refused = 5,      ///< for the reason in the audit trail
    Held = 6,         ///< a row that it needs stayed held by another program past the daemon's patience
};

/// Hears that the posting of a sale waits for a row that another program holds, since when; and, with no sale, that
/// the wait has ended.
using WaitReport = std::function<void(const DocumentKey* sale, const QDateTime& since)>;

/// Posts confirmed sales one after another, several to a transaction, each in a savepoint of its own but a ticket that
/// settles the document posted just before it, which shares the document's: a kill leaves every sale posted whole or
/// untouched, and a sale that fails is taken back alone while the others go on. A batch ends after `mostSalesInBatch`
/// sales or once it has lasted its longest, whichever comes first, after the sale during which another program started
/// to wait for SQLite's file (but for a whole batch now and then, wholeBatchAtLeastEvery), before a question is put to
/// a person, and before the posting waits for a row that someone else holds. Each sale's result is reported once its
/// batch has committed; a batch left unfinished is taken back whole. The journal entries that the sales post to, and
/// their customers' balances, are kept in memory and written when the batch ends; should that fail, the batch is taken
/// back and its sales are posted again, each in a batch of its own, so that the failure falls on the sale that causes
/// it.
class SalesPosting {
public:
    using Report = std::function<void(const DocumentKey& sale, PostingResult result)>;

    static constexpr int mostSalesInBatch = 50;
    /// Each commit writes the log, and on a server is a round trip, and a batch's entries, stamps and reference rows
    /// are read once for all its sales. A till that must write meanwhile waits on a server only for a row that it
    /// shares with the batch, which is rare, and on SQLite, where one writer holds the whole file, for the rest of the
    /// sale in progress: the batch ends as soon as a writer waits, but now and then (wholeBatchAtLeastEvery), and the
    /// next one begins once that writer has had its turn. On a server a batch lasts longer, so that beside many tills
    /// it holds enough sales to share its reference rows and its entries among. See docs/posting.md.
    static constexpr std::chrono::milliseconds longestBatch(db::Dialect dialect) {
        return std::chrono::milliseconds(dialect == db::Dialect::Sqlite ? 100 : 300);
    }
    /// Beside tills that sell flat out a writer always waits on SQLite, and a batch ended for each would post one sale
    /// a turn, far fewer than they sell: so a batch that begins this long after the last one that a waiting writer
    /// did not cut short runs whole, and the others are cut short as usual.
    static constexpr std::chrono::milliseconds wholeBatchAtLeastEvery{100};

    /// How long a sale waits for a row that another program holds, unless the setting `espera_bloqueo` gives other
    /// seconds: then it is left for the next pass.
    static constexpr int usualPatienceSeconds = 60;

    /// `askPrice` as in postSale().
    SalesPosting(Context& context, MissingPriceSource askPrice, Report report, WaitReport waits = {});
    SalesPosting(const SalesPosting&) = delete;
    SalesPosting& operator=(const SalesPosting&) = delete;
    ~SalesPosting();

    /// The sales that post() will be given next, in their order, from the next one on: what each of them begins with
    /// is read ahead, for as many as the batch may still take. A sale given otherwise drops them.
    void expect(std::vector<DocumentKey> sales);
    /// As postSale() does, in the open batch or in a new one.
    void post(const DocumentKey& sale);
    /// Commits the open batch and reports its sales.
    void finish();
    /// Where what the batches find of the costs that are not there is kept, for the postings after this one; else it
    /// lasts as long as this one.
    void rememberCostlessSearchesIn(BatchMemory::CostlessSearches& searches) { costless_ = &searches; }

private:
    /// Whether the part of a document that posts may stay open for its ticket to be settled in.
    enum class PartEnd { MayWaitForTicket, Kept };

    /// A sale as post() is given it: a document, or a ticket after those of its documents that wait.
    PostingResult postOffered(const DocumentKey& sale);
    /// A ticket after its fiscal documents, those that the open batch has not posted yet.
    PostingResult postAfterItsDocuments(const DocumentKey& ticket);
    /// A ticket's fiscal documents between two sales, as the open batch has them at hand or with their stored headers:
    /// a read that fails between two sales, which no single sale can be blamed for, takes the batch back.
    std::vector<FiscalDocument> documentsAgainst(const DocumentKey& ticket);
    /// A ticket's documents as the open part has them at hand, when that part posted one of them and began with the
    /// sale reported last; none otherwise.
    std::optional<std::vector<FiscalDocument>> documentsInOpenPart(const DocumentKey& ticket);
    /// Settles a ticket in the part that posted the sale before it, one of its documents. When the ticket fails in
    /// it, the part takes both back, and the document is posted again in a part of its own, for the ticket to be
    /// posted as any other.
    PostingResult settleInOpenPart(const DocumentKey& ticket, std::vector<FiscalDocument> documents);
    /// Tries a sale in a part of its own until it is kept or given up (nextStep()). `documents` as Attempt takes them.
    PostingResult postInOwnPart(const DocumentKey& key, std::optional<std::vector<FiscalDocument>> documents = {},
                                PartEnd end = PartEnd::MayWaitForTicket);
    /// Runs the attempt in the open part, after reading ahead if it `readsAhead`; alone, the sale's writes are stored
    /// within the part too.
    Outcome tryInOpenPart(Attempt& attempt, const DocumentKey& key, bool readsAhead);
    /// Posts a document in a part of its own, which ends with it, before its ticket, which then has a part of its own.
    PostingResult postBeforeItsTicket(const DocumentKey& document);
    PostingResult kept(const DocumentKey& key, PostingResult result, PartEnd end);
    /// Audits the reason once the attempt's own writes have been taken back.
    PostingResult givenUp(Attempt& attempt, const QString& reason);
    /// As givenUp(), and tells the person once the batch has committed.
    PostingResult givenUpAloud(Attempt& attempt, const QString& reason);
    /// Has the sale wait for a row that another program holds, since `since`, which it sets on the first wait. False
    /// once the wait has lasted past the daemon's patience.
    bool waitedForHeldRow(const DocumentKey& key, std::optional<QDateTime>& since);
    /// Keeps what the open part has posted, if a part is open. Should that fail, the batch is taken back.
    void keepOpenPart();
    /// Takes back what the open part has posted. The rows that the batch sent are answered for first: one that failed
    /// is no single sale's, and takes the whole batch back instead.
    void takeBackOpenPart();
    /// Commits, and lets a writer that waits for the batch, on SQLite, have its turn before the next one. The batch is
    /// `cutShort` when it ends early for that writer.
    void endBatch(bool cutShort = false);
    /// As finish() does; a batch not `cutShort` counts as whole.
    void commitBatch(bool cutShort);
    /// Moves the stock movements that wait apart among the rest once there are enough of them.
    void moveMovementsWhenMany();
    /// Writes what the batch keeps for its end, commits and reports its sales. When that cannot be written, which no
    /// single sale can be blamed for, the batch is taken back.
    void commit();
    /// Takes the open batch back whole, and keeps its sales to be posted again each in a batch of its own: the one
    /// way that a batch is given up. It throws, for whoever posted the sale in hand to post them.
    [[noreturn]] void takeBack();
    /// Ends the open batch; what it found of the costs that are not there outlives it when it was committed.
    void close(bool committed);
    /// The sales of a batch that was taken back, each in a batch of its own, so that a failure falls on its sale.
    void repostEachAlone(const std::vector<DocumentKey>& sales);
    /// For the sale being posted, if it was expected and its rows have not been read yet: its own and those of the
    /// sales expected after it that the batch may still take.
    void readAhead(const DocumentKey& sale);
    [[nodiscard]] UnitPrice rememberedAnswer(const MissingPrice& question) const;
    void open();
    BatchMemory& memory() { return open_->batch.memory; }

    Context& context_;
    MissingPriceSource askPrice_;
    Report report_;
    WaitReport waits_;
    std::chrono::milliseconds patience_;
    /// The open batch, with the reference rows that it has read and the journal entries that it posts to.
    std::optional<OpenBatch> open_;
    BatchTimes times_;
    ExpectedSales expected_{mostSalesInBatch};
    BatchMemory::CostlessSearches ownCostless_;
    BatchMemory::CostlessSearches* costless_ = &ownCostless_; ///< as the last batch left them, for the next one
    bool alone_ = false;                                      ///< each sale is a batch, which writes its own journal
    std::vector<std::pair<MissingPrice, UnitPrice>> answers_; ///< for the sale being posted
    std::vector<std::pair<DocumentKey, PostingResult>> reported_;
    std::vector<DocumentKey> takenBack_;
};

/// Posts one confirmed sale, all of it or nothing. An invoice or credit note becomes a back-office document with its
/// stock movements, due dates, balance and journal entry; a ticket is settled, after its own fiscal documents.
/// `askPrice` may wait for a person: it is called with no transaction open, and the posting then starts again.
PostingResult postSale(Context& context, const DocumentKey& sale, const MissingPriceSource& askPrice = {});

} // namespace noctar

#include "daemon/posting/posting.hpp"

#include "daemon/books/document_text.hpp"
#include "daemon/ledger/accounts.hpp"
#include "daemon/ledger/open_entries.hpp"
#include "daemon/ledger/sales_entry.hpp"
#include "daemon/posting/attempt.hpp"
#include "daemon/posting/document.hpp"
#include "daemon/posting/read_ahead.hpp"
#include "daemon/receivables/balance.hpp"
#include "daemon/settlement/numbering.hpp"
#include "daemon/settlement/settlement.hpp"
#include "daemon/settlement/ticket.hpp"
#include "ground/core/text.hpp"
#include "ground/db/database.hpp"
#include "ground/db/unwritten.hpp"
#include "schema/company.hpp"
#include "schema/documents.hpp"
#include "schema/payments.hpp"
#include "schema/receivables.hpp"
#include "schema/sales.hpp"
#include "schema/stock.hpp"
#include "schema/users.hpp"

#include <QScopeGuard>

#include <algorithm>
#include <map>
#include <optional>
#include <thread>

namespace noctar {
namespace {

constexpr std::chrono::milliseconds retryPause{100};
/// A till's confirmation writes the file twice, its payment and then, after signing, the confirmation, a few
/// milliseconds apart: the daemon keeps out that long after the till's first write has got in.
constexpr std::chrono::milliseconds tillsTurn{10};
/// How long the daemon waits at most for a waiting writer to get in, so that a writer stuck in its wait cannot stop
/// the posting.
constexpr std::chrono::milliseconds longestWaitForTill{50};
constexpr std::chrono::microseconds lookAgain{250};
/// On SQLite the batches' stock movements wait apart, in a table whose few pages they share, and go among the rest
/// this many at a time, sorted by product (db::sql::recentPart()), so that moving them holds the file about as long as
/// a batch does.
constexpr int movementsMovedTogether = 1000;

/// Unwinds the posting's transaction so that the question can be put.
struct PriceNeeded : std::exception {
    explicit PriceNeeded(const MissingPrice& missing) : question(missing) {}
    MissingPrice question;
};

/// The batch's journal could not be written when the batch ended in the middle of a sale, or a sale met a number that
/// another writer stored after the batch had read them: the batch has been taken back whole, that sale's documents
/// with it.
struct BatchTakenBack : std::exception {};

} // namespace

/// The part of the batch's transaction that a sale is posted in, with what the batch keeps in memory as it was when
/// the part began: leaving it unkept takes them back together.
class SalesPosting::Part {
public:
    Part(Books& books, const DocumentKey& sale)
        : sale(sale), books_(books), savepoint_(books.context.db), events_(books.auditTrail.held()),
          journal_(books.openEntries()) {
        books.keepHeldRows();
    }
    Part(const Part&) = delete;
    Part& operator=(const Part&) = delete;
    ~Part() {
        if (kept_)
            return;
        books_.takeBackHeldRows();
        books_.auditTrail.forgetSince(events_);
    }

    void keep() {
        journal_.commit();
        savepoint_.commit();
        kept_ = true;
    }

    const DocumentKey sale; ///< the one that it began with

private:
    Books& books_;
    db::Savepoint savepoint_;
    std::size_t events_;
    OpenEntries::Savepoint journal_;
    bool kept_ = false;
};

namespace {

std::chrono::milliseconds patienceOf(const Settings& settings) {
    constexpr int millisecondsPerSecond = 1000;
    const Decimal seconds = settings.number("espera_bloqueo", SalesPosting::usualPatienceSeconds);
    return std::chrono::milliseconds(seconds.sign() < 0 ? 0 : (seconds * millisecondsPerSecond).rounded(0).toInt());
}

} // namespace

SalesPosting::SalesPosting(Context& context, MissingPriceSource askPrice, Report report, WaitReport waits)
    : context_(context), askPrice_(std::move(askPrice)), report_(std::move(report)), waits_(std::move(waits)),
      patience_(patienceOf(context.settings)) {}

SalesPosting::~SalesPosting() = default;

void SalesPosting::expect(std::vector<DocumentKey> sales) {
    expected_ = std::move(sales);
    nextExpected_ = 0;
}

void SalesPosting::post(const DocumentKey& sale) {
    if (nextExpected_ < expected_.size() && expected_[nextExpected_] == sale)
        ++nextExpected_;
    else
        expect({});
    const auto clearStatus = qScopeGuard([this] { context_.person.showStatus({}); });
    try {
        reported_.emplace_back(sale, postWhole(sale));
    } catch (const BatchTakenBack&) {
        postAlone(std::exchange(takenBack_, {}));
        postAlone({sale});
        return;
    }
    // A till that waits for SQLite's file to confirm a sale waits no longer than this sale took.
    const bool writerWaits = context_.db.keepsAWriterWaiting();
    if (std::ssize(reported_) < mostSalesInBatch && context_.clock.elapsed() < batchEnds_ && !writerWaits)
        return;
    endBatch(writerWaits);
}

PostingResult SalesPosting::postWhole(const DocumentKey& sale) {
    if (std::optional<PostingResult> settled = settleInOpenPart(sale))
        return *settled;
    keepOpenPart();
    if (!isTicket(sale))
        return postOne(sale);
    // A ticket settled before one of its documents is posted would never pay that document. Its documents as found
    // here are those that it settles, unless it posts one of them now.
    std::vector<FiscalDocument> documents = documentsAgainst(sale);
    // One that the open batch has posted reads as confirmed until the batch writes its status.
    for (FiscalDocument& document : documents)
        document.awaitsPosting = document.awaitsPosting && !(books_ && books().isPosted(document.key));
    if (std::ranges::none_of(documents, &FiscalDocument::awaitsPosting))
        return postOne(sale, std::move(documents));
    const bool documentsPosted = std::ranges::all_of(documents, [&](const FiscalDocument& document) {
        return !document.awaitsPosting || postOne(document.key) == PostingResult::Posted;
    });
    return documentsPosted ? postOne(sale) : PostingResult::Refused;
}

std::vector<FiscalDocument> SalesPosting::documentsAgainst(const DocumentKey& ticket) {
    try {
        return documentsOf(context_, books_ ? &books() : nullptr, ticket);
    } catch (const Refusal&) {
    } catch (const db::OutOfRange&) {
    }
    takeBack();
    throw BatchTakenBack();
}

std::optional<PostingResult> SalesPosting::settleInOpenPart(const DocumentKey& ticket) {
    // The part must have begun with the sale reported last, which can be taken back from the report and posted again.
    if (!openPart_ || !isTicket(ticket) || reported_.empty() || reported_.back().first != openPart_->sale)
        return std::nullopt;
    std::optional<std::vector<FiscalDocument>> documents = heldDocumentsOf(books(), ticket);
    if (!documents || std::ranges::none_of(
                          *documents, [&](const FiscalDocument& document) { return document.key == openPart_->sale; }))
        return std::nullopt;
    try {
        auto takenBack = qScopeGuard([this] { openPart_.reset(); });
        answers_.clear();
        Attempt attempt(books(), ticket, std::move(documents));
        readAhead(ticket);
        const PostingResult result = attempt.run();
        books().openEntries().refuseUnbalanced();
        takenBack.dismiss();
        keepOpenPart();
        return result;
    } catch (const PriceNeeded&) {
    } catch (const db::Contention&) {
    } catch (const Refusal&) {
    } catch (const db::OutOfRange&) {
    }
    // Whatever failed is met again by the ticket's own attempt, which handles it as it handles it for any sale.
    const DocumentKey document = reported_.back().first;
    reported_.pop_back();
    try {
        reported_.emplace_back(document, postOne(document));
    } catch (const BatchTakenBack&) {
        // Taken back with the batch, it is posted again alone before the ticket.
        takenBack_.push_back(document);
        throw;
    }
    return std::nullopt;
}

void SalesPosting::keepOpenPart() {
    if (openPart_)
        std::exchange(openPart_, {})->keep();
}

void SalesPosting::endBatch(bool writerWaits) {
    // A batch begun as soon as a waiting writer's first write is in would keep its next write waiting for the sale in
    // progress and the batch's commit. The commit wakes the writer, which is often in before the daemon could look.
    const bool letWriterThrough = writerWaits || context_.db.keepsAWriterWaiting();
    finish();
    if (!letWriterThrough)
        return;
    const auto givingUp = std::chrono::steady_clock::now() + longestWaitForTill;
    while (context_.db.keepsAWriterWaiting() && std::chrono::steady_clock::now() < givingUp)
        std::this_thread::sleep_for(lookAgain);
    std::this_thread::sleep_for(tillsTurn);
}

void SalesPosting::finish() {
    if (!commit())
        postAlone(std::exchange(takenBack_, {}));
}

void SalesPosting::moveMovementsWhenMany() {
    // A writer that waits has its turn first, and the movements wait for a later batch.
    if (context_.db.recentRowCount(STKMOV) >= movementsMovedTogether && !context_.db.keepsAWriterWaiting())
        context_.db.moveRecentRows(STKMOV);
}

bool SalesPosting::commit() {
    if (batch_) {
        keepOpenPart();
        try {
            store();
        } catch (const Refusal&) {
            return takeBack();
        } catch (const db::OutOfRange&) {
            return takeBack();
        }
        // Inside the batch, so that nothing after its commit can fail alone.
        moveMovementsWhenMany();
        batch_->commit();
    }
    close(true);
    if (!alone_)
        readsAheadFor_ = std::min(2 * std::max<std::size_t>(reported_.size(), 1), std::size_t{mostSalesInBatch});
    for (const auto& [sale, result] : std::exchange(reported_, {}))
        report_(sale, result);
    return true;
}

bool SalesPosting::takeBack() {
    close(false);
    for (const auto& [sale, result] : std::exchange(reported_, {}))
        takenBack_.push_back(sale);
    return false;
}

void SalesPosting::store() {
    books_->store();
}

void SalesPosting::close(bool committed) {
    if (books_)
        *costless_ = books().costlessSearches(committed);
    openPart_.reset();
    books_.reset();
    batch_.reset();
}

void SalesPosting::postAlone(const std::vector<DocumentKey>& sales) {
    alone_ = true;
    const auto inBatchesAgain = qScopeGuard([this] { alone_ = false; });
    for (const DocumentKey& sale : sales) {
        reported_.emplace_back(sale, postWhole(sale));
        endBatch();
    }
}

void SalesPosting::readAhead(const DocumentKey& sale) {
    if (alone_ || nextExpected_ == 0 || expected_[nextExpected_ - 1] != sale || books().hasReadAhead(sale))
        return;
    // This one and those after it, as many as the batch may still take besides those that it has reported.
    const std::size_t from = nextExpected_ - 1;
    const auto room = static_cast<std::size_t>(mostSalesInBatch - std::ssize(reported_));
    // A batch may end early, beside a till that waits for SQLite's file: the reading grows with what the batches post,
    // so that a till does not wait for rows read for sales that a later batch reads again.
    const std::size_t sales = std::min({room, readsAheadFor_, expected_.size() - from});
    readsAheadFor_ = std::min(2 * readsAheadFor_, std::size_t{mostSalesInBatch});
    noctar::readAhead(books(), std::span(expected_).subspan(from, sales));
}

UnitPrice SalesPosting::rememberedAnswer(const MissingPrice& question) const {
    for (const auto& [asked, answer] : answers_) {
        if (asked == question)
            return answer;
    }
    if (askPrice_)
        throw PriceNeeded(question);
    return {};
}

PostingResult SalesPosting::postOne(const DocumentKey& key, std::optional<std::vector<FiscalDocument>> documents) {
    answers_.clear();
    // Once the posting has had to wait for a row, it reads no more than the sale's own: a till may hold another.
    bool readsAhead = true;
    std::optional<QDateTime> waitingSince;
    const auto waitEnds = qScopeGuard([&] {
        if (waitingSince && waits_)
            waits_(nullptr, *waitingSince);
    });
    for (;;) {
        std::optional<Attempt> attempt;
        try {
            open();
            keepOpenPart();
            openPart_ = std::make_unique<Part>(books(), key);
            auto takenBack = qScopeGuard([this] { openPart_.reset(); });
            // Another attempt follows a commit, after which the documents are read again.
            attempt.emplace(books(), key, std::exchange(documents, std::nullopt));
            if (waitingSince)
                attempt->afterAWait();
            if (readsAhead)
                readAhead(key);
            const PostingResult result = attempt->run();
            // Here the attempt answers for an entry that does not balance; keeping the part would refuse it too.
            books().openEntries().refuseUnbalanced();
            // Alone, a sale writes its journal, balances and events within its savepoint, where a refusal falls on it.
            if (alone_)
                store();
            takenBack.dismiss();
            // A posted document's ticket, which usually comes next, settles it in the same part.
            if (alone_ || !key.isFiscal() || result != PostingResult::Posted)
                keepOpenPart();
            return result;
        } catch (const PriceNeeded& needed) {
            // A person may take long to answer: what the batch has posted is committed first.
            commitOrRestart();
            answers_.emplace_back(needed.question, askPrice_(needed.question));
        } catch (const db::Contention&) {
            // Giving up on a held row lets go of the others too, which their holder may be waiting for.
            readsAhead = false;
            commitOrRestart();
            const QDateTime now = context_.clock.now();
            if (!waitingSince)
                waitingSince = now;
            // Its holder may be a person who has gone for lunch: the sales behind it go on, and it waits its turn.
            if (waitingSince->msecsTo(now) >= patience_.count())
                return PostingResult::Held;
            if (waits_)
                waits_(&key, *waitingSince);
            context_.clock.sleep(retryPause);
        } catch (const NumberTaken& refusal) {
            // In a batch the number was drawn from what the batch had read of the stored ones, which another writer
            // has added to since: posted each alone, its sales draw from what is stored now.
            if (!alone_) {
                takeBack();
                throw BatchTakenBack();
            }
            attempt->auditRefusal(refusal.reason());
            return PostingResult::Refused;
        } catch (const OutOfNumbers& refusal) {
            attempt->auditRefusal(refusal.reason());
            commitOrRestart();
            context_.person.warn(refusal.reason());
            return PostingResult::Refused;
        } catch (const Refusal& refusal) {
            attempt->auditRefusal(refusal.reason());
            return PostingResult::Refused;
        } catch (const db::OutOfRange& error) {
            // One absurd figure must not stop the sales behind it.
            attempt->auditRefusal(error.text());
            return PostingResult::Refused;
        }
    }
}

void SalesPosting::commitOrRestart() {
    if (!commit())
        throw BatchTakenBack();
}

void SalesPosting::open() {
    if (batch_)
        return;
    // A batch posts sales that the tills committed durably, and marks them posted in its own transaction: should a
    // power loss take the batch back, they are confirmed again and the next pass posts them, so its commit need not
    // wait for the disk, which on SQLite was most of what a long history added to a round.
    batch_.emplace(context_.db, db::Locks::GiveUp, db::Durability::Redoable);
    batchEnds_ = context_.clock.elapsed() + longestBatch(context_.db.dialect());
    // Rows read inside the transaction stand for the whole batch: none of them is written by a posting, and the batch
    // is short enough that a change from the back office waits at most for the next one.
    // On SQLite a statement costs no round trip, and what a batch holds for its end is written while a till that has
    // started to wait for the file waits for it too: there each invoice is written as it is posted.
    const NewDocuments newDocuments = !alone_ && context_.db.dialect() != db::Dialect::Sqlite
                                          ? NewDocuments::HeldForTheEnd
                                          : NewDocuments::WrittenAsPosted;
    books_.emplace(context_, newDocuments, [this](const MissingPrice& question) { return rememberedAnswer(question); });
    books().startFrom(*costless_);
}

PostingResult postSale(Context& context, const DocumentKey& sale, const MissingPriceSource& askPrice) {
    PostingResult posted = PostingResult::Refused;
    SalesPosting posting(context, askPrice, [&](const DocumentKey&, PostingResult result) { posted = result; });
    posting.expect({sale});
    posting.post(sale);
    posting.finish();
    return posted;
}

} // namespace noctar

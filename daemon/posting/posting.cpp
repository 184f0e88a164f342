#include "daemon/posting/posting.hpp"

#include "daemon/posting/attempt.hpp"
#include "daemon/posting/outcome.hpp"
#include "daemon/posting/read_ahead.hpp"
#include "daemon/posting/sale_part.hpp"
#include "ground/db/database.hpp"
#include "schema/stock.hpp"

#include <QScopeGuard>

#include <algorithm>
#include <optional>

namespace noctar {
namespace {

constexpr std::chrono::milliseconds retryPause{100};
/// On SQLite the batches' stock movements wait apart, in a table whose few pages they share, and go among the rest
/// this many at a time, sorted by product (db::sql::recentPart()), so that moving them holds the file about as long as
/// a batch does.
constexpr int movementsMovedTogether = 1000;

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
    const Result result = postOffered(sale);
    if (!result) {
        repostEachAlone(std::exchange(takenBack_, {}));
        repostEachAlone({sale});
        return;
    }
    reported_.emplace_back(sale, *result);
    // A till that waits for SQLite's file to confirm a sale waits no longer than this sale took, but for a whole batch
    // now and then.
    const bool cutShort = !isOwedWholeBatch() && context_.db.keepsAWriterWaiting();
    if (std::ssize(reported_) < mostSalesInBatch && context_.clock.elapsed() < batchEnds_ && !cutShort)
        return;
    endBatch(cutShort);
}

bool SalesPosting::isOwedWholeBatch() const {
    return !lastWholeBatch_ || batchBegan_ - *lastWholeBatch_ >= wholeBatchAtLeastEvery;
}

SalesPosting::Result SalesPosting::postOffered(const DocumentKey& sale) {
    if (std::optional<std::vector<FiscalDocument>> documents = documentsInOpenPart(sale))
        return settleInOpenPart(sale, std::move(*documents));
    if (!keepOpenPart())
        return std::nullopt;
    return sale.settlesAsTicket() ? postAfterItsDocuments(sale) : postInOwnPart(sale);
}

SalesPosting::Result SalesPosting::postAfterItsDocuments(const DocumentKey& ticket) {
    // A ticket settled before one of its documents is posted would never pay that document. Its documents as found
    // here are those that it settles, unless it posts one of them now.
    std::optional<std::vector<FiscalDocument>> documents = documentsAgainst(ticket);
    if (!documents)
        return std::nullopt;
    if (std::ranges::none_of(*documents, &FiscalDocument::awaitsPosting))
        return postInOwnPart(ticket, std::move(*documents));
    for (const FiscalDocument& document : *documents) {
        if (!document.awaitsPosting)
            continue;
        const Result posted = postBeforeItsTicket(document.key);
        if (posted != PostingResult::Posted)
            return posted ? Result(PostingResult::Refused) : std::nullopt;
    }
    return postInOwnPart(ticket);
}

std::optional<std::vector<FiscalDocument>> SalesPosting::documentsAgainst(const DocumentKey& ticket) {
    std::vector<FiscalDocument> documents;
    const Outcome read = outcomeOf([&] {
        documents = documentsOf(context_, batch_ ? &memory() : nullptr, ticket);
        return PostingResult::Posted;
    });
    if (read.kind == Outcome::Kind::Finished)
        return documents;
    takeBack();
    return std::nullopt;
}

std::optional<std::vector<FiscalDocument>> SalesPosting::documentsInOpenPart(const DocumentKey& ticket) {
    // The part must have begun with the sale reported last, which can be taken back from the report and posted again.
    if (!openPart_ || !ticket.settlesAsTicket() || reported_.empty() || reported_.back().first != openPart_->sale)
        return std::nullopt;
    std::optional<std::vector<FiscalDocument>> documents = documentsAtHandOf(memory(), ticket);
    if (documents && std::ranges::none_of(
                         *documents, [&](const FiscalDocument& document) { return document.key == openPart_->sale; }))
        return std::nullopt;
    return documents;
}

SalesPosting::Result SalesPosting::settleInOpenPart(const DocumentKey& ticket, std::vector<FiscalDocument> documents) {
    answers_.clear();
    Attempt attempt(memory(), ticket, std::move(documents));
    const Outcome outcome = tryInOpenPart(attempt, ticket, true);
    if (outcome.kind == Outcome::Kind::Finished)
        return keepOpenPart() ? Result(outcome.result) : std::nullopt;
    // A write that the batch sent failed, which may be the document's: the batch goes back, document and all.
    if (nextStep(outcome.kind, alone_) == NextStep::PostAlone) {
        takeBack();
        return std::nullopt;
    }
    // Whatever failed is met again by the ticket's own attempt, which handles it as it handles it for any sale, after
    // the document, taken back with it, has been posted again in a part of its own.
    if (!takeBackOpenPart())
        return std::nullopt;
    const DocumentKey document = reported_.back().first;
    reported_.pop_back();
    const Result again = postBeforeItsTicket(document);
    if (!again) {
        // Taken back with the batch, it is posted again alone before the ticket.
        takenBack_.push_back(document);
        return std::nullopt;
    }
    reported_.emplace_back(document, *again);
    if (!keepOpenPart())
        return std::nullopt;
    return postAfterItsDocuments(ticket);
}

SalesPosting::Result SalesPosting::postBeforeItsTicket(const DocumentKey& document) {
    // Its part is kept as its attempt ends, and its rows go then.
    settlesApart_ = true;
    const auto ticketNext = qScopeGuard([this] { settlesApart_ = false; });
    return postInOwnPart(document);
}

SalesPosting::Result SalesPosting::postInOwnPart(const DocumentKey& key,
                                                 std::optional<std::vector<FiscalDocument>> documents) {
    answers_.clear();
    std::optional<QDateTime> waitingSince;
    const auto waitEnds = qScopeGuard([&] {
        if (waitingSince && waits_)
            waits_(nullptr, *waitingSince);
    });
    for (;;) {
        open();
        if (!keepOpenPart())
            return std::nullopt;
        openPart_ = std::make_unique<SalePart>(memory(), key);
        // Another try follows a commit, after which the documents are read again.
        Attempt attempt(memory(), key, std::exchange(documents, std::nullopt));
        if (waitingSince)
            attempt.afterAWait();
        // Once the posting has had to wait for a row, it reads no more than the sale's own: a till may hold another.
        const Outcome outcome = tryInOpenPart(attempt, key, !waitingSince);
        switch (nextStep(outcome.kind, alone_)) {
        case NextStep::Keep: return kept(key, outcome.result);
        case NextStep::GiveUp: return givenUp(attempt, outcome.reason);
        case NextStep::TakeBack: return takeBackOpenPart() ? Result(PostingResult::NotConfirmed) : std::nullopt;
        case NextStep::CommitThenGiveUp: return givenUpAloud(attempt, outcome.reason);
        case NextStep::CommitThenRetry:
            if (!takeBackOpenPart() || !commit())
                return std::nullopt;
            if (outcome.kind == Outcome::Kind::NeedsPrice)
                answers_.emplace_back(outcome.question, askPrice_(outcome.question));
            else if (!waitedForHeldRow(key, waitingSince))
                return PostingResult::Held;
            break;
        case NextStep::PostAlone: takeBack(); return std::nullopt;
        }
    }
}

Outcome SalesPosting::tryInOpenPart(Attempt& attempt, const DocumentKey& key, bool readsAhead) {
    Outcome outcome = outcomeOf([&] {
        if (readsAhead)
            readAhead(key);
        return PostingResult::Posted;
    });
    if (outcome.kind == Outcome::Kind::Finished)
        outcome = attempt.run();
    // Alone, a sale writes its journal, balances and events within its savepoint, where a refusal falls on it. In a
    // batch its rows go as its part is kept, in the statement of its document's if that waits for it: a part under
    // which nothing else ran then sends no savepoint, which would be a round trip of its own, and a sent write that
    // fails takes the batch back wherever it went (keepOpenPart()).
    if (alone_ && outcome.kind == Outcome::Kind::Finished) {
        outcome = outcomeOf([&] {
            batch_->store();
            context_.db.sendUnsent();
            return outcome.result;
        });
    }
    return outcome;
}

SalesPosting::Result SalesPosting::kept(const DocumentKey& key, PostingResult result) {
    if ((alone_ || !waitsForTicket(key, result)) && !keepOpenPart())
        return std::nullopt;
    return result;
}

bool SalesPosting::waitsForTicket(const DocumentKey& sale, PostingResult result) const {
    // A posted document's ticket, which usually comes next, settles it in the same part.
    return !settlesApart_ && sale.isPostedAsDocument() && result == PostingResult::Posted;
}

SalesPosting::Result SalesPosting::givenUp(Attempt& attempt, const QString& reason) {
    if (!takeBackOpenPart())
        return std::nullopt;
    attempt.auditRefusal(reason);
    return PostingResult::Refused;
}

SalesPosting::Result SalesPosting::givenUpAloud(Attempt& attempt, const QString& reason) {
    if (!givenUp(attempt, reason) || !commit())
        return std::nullopt;
    context_.person.warn(reason);
    return PostingResult::Refused;
}

bool SalesPosting::waitedForHeldRow(const DocumentKey& key, std::optional<QDateTime>& since) {
    const QDateTime now = context_.clock.now();
    if (!since)
        since = now;
    // Its holder may be a person who has gone for lunch: the sales behind it go on, and it waits its turn.
    if (since->msecsTo(now) >= patience_.count())
        return false;
    if (waits_)
        waits_(&key, *since);
    context_.clock.sleep(retryPause);
    return true;
}

bool SalesPosting::keepOpenPart() {
    if (!openPart_)
        return true;
    // A part's writes go as it is kept. Should they not go, the part is taken back, and the batch with it: a write that
    // the batch sent is not one sale's.
    const Outcome kept = outcomeOf([this] {
        std::exchange(openPart_, {})->keep();
        return PostingResult::Posted;
    });
    return kept.kind == Outcome::Kind::Finished || takeBack();
}

bool SalesPosting::takeBackOpenPart() {
    const Outcome sent = outcomeOf([this] {
        context_.db.awaitSent();
        return PostingResult::Posted;
    });
    if (sent.kind != Outcome::Kind::Finished)
        return takeBack();
    openPart_.reset();
    return true;
}

void SalesPosting::endBatch(bool cutShort) {
    // A batch begun as soon as a waiting writer's first write is in would keep its next write waiting for the sale in
    // progress and the batch's commit. The commit wakes the writer, which is often in before the daemon could look.
    const bool letWriterThrough = cutShort || context_.db.keepsAWriterWaiting();
    commitBatch(cutShort);
    if (letWriterThrough)
        context_.db.letWaitingWritersIn();
}

void SalesPosting::finish() {
    commitBatch(false);
}

void SalesPosting::commitBatch(bool cutShort) {
    if (transaction_ && !cutShort)
        lastWholeBatch_ = context_.clock.elapsed();
    if (!commit())
        repostEachAlone(std::exchange(takenBack_, {}));
}

void SalesPosting::moveMovementsWhenMany() {
    // A writer that waits has its turn first, and the movements wait for a later batch.
    if (context_.db.recentRowCount(STKMOV) >= movementsMovedTogether && !context_.db.keepsAWriterWaiting())
        context_.db.moveRecentRows(STKMOV);
}

bool SalesPosting::commit() {
    if (transaction_) {
        if (!keepOpenPart())
            return false;
        // A write that fails when the batch ends cannot be pinned on one sale.
        const Outcome stored = outcomeOf([this] {
            batch_->store();
            context_.db.awaitSent();
            return PostingResult::Posted;
        });
        if (stored.kind != Outcome::Kind::Finished)
            return takeBack();
        // Inside the batch, so that nothing after its commit can fail alone.
        moveMovementsWhenMany();
        transaction_->commit();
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

void SalesPosting::close(bool committed) {
    if (batch_)
        *costless_ = memory().costlessSearches(committed);
    openPart_.reset();
    batch_.reset();
    transaction_.reset();
}

void SalesPosting::repostEachAlone(const std::vector<DocumentKey>& sales) {
    alone_ = true;
    const auto inBatchesAgain = qScopeGuard([this] { alone_ = false; });
    for (const DocumentKey& sale : sales) {
        // Alone, a sale answers for whatever it meets (nextStep()), and its batch is not taken back.
        reported_.emplace_back(sale, postOffered(sale).value_or(PostingResult::Refused));
        endBatch();
    }
}

void SalesPosting::readAhead(const DocumentKey& sale) {
    if (alone_ || nextExpected_ == 0 || expected_[nextExpected_ - 1] != sale || memory().hasReadAhead(sale))
        return;
    // This one and those after it, as many as the batch may still take besides those that it has reported.
    const std::size_t from = nextExpected_ - 1;
    const auto room = static_cast<std::size_t>(mostSalesInBatch - std::ssize(reported_));
    // A batch may end early, beside a till that waits for SQLite's file: the reading grows with what the batches post,
    // so that a till does not wait for rows read for sales that a later batch reads again.
    const std::size_t sales = std::min({room, readsAheadFor_, expected_.size() - from});
    readsAheadFor_ = std::min(2 * readsAheadFor_, std::size_t{mostSalesInBatch});
    noctar::readAhead(memory(), std::span(expected_).subspan(from, sales));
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

void SalesPosting::open() {
    if (transaction_)
        return;
    // A failure among the sales of a batch that sends their rows takes it back, to post them again each alone
    // (nextStep()), where each write waits for its answer so that a failure falls on its sale. A batch inside another
    // transaction cannot be taken back by itself, and waits too.
    const bool sends = !alone_ && !context_.db.inTransaction();
    // A batch posts sales that the tills committed durably, and marks them posted in its own transaction: should a
    // power loss take the batch back, they are confirmed again and the next pass posts them, so its commit need not
    // wait for the disk, which on SQLite was most of what a long history added to a round.
    transaction_.emplace(context_.db, db::Locks::GiveUp, db::Durability::Redoable);
    batchBegan_ = context_.clock.elapsed();
    batchEnds_ = batchBegan_ + longestBatch(context_.db.dialect());
    // Rows read inside the transaction stand for the whole batch: none of them is written by a posting, and the batch
    // is short enough that a change from the back office waits at most for the next one.
    batch_.emplace(
        context_, [this](const MissingPrice& question) { return rememberedAnswer(question); },
        sends ? BatchMemory::SaleWrites::Sent : BatchMemory::SaleWrites::Awaited);
    memory().startFrom(*costless_);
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

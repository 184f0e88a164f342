#include "daemon/posting/posting.hpp"

#include "daemon/posting/attempt.hpp"
#include "daemon/posting/outcome.hpp"
#include "daemon/posting/read_ahead.hpp"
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

/// Thrown once the open batch has been taken back whole (SalesPosting::takeBack()), up to whoever posts its sales
/// again, each alone.
struct BatchTakenBack {};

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
    expected_.expect(std::move(sales));
}

void SalesPosting::post(const DocumentKey& sale) {
    expected_.given(sale);
    const auto clearStatus = qScopeGuard([this] { context_.person.showStatus({}); });
    PostingResult result{};
    try {
        result = postOffered(sale);
    } catch (const BatchTakenBack&) {
        std::vector<DocumentKey> again = std::exchange(takenBack_, {});
        again.push_back(sale);
        repostEachAlone(again);
        return;
    }
    reported_.emplace_back(sale, result);
    // A document waits in its part for the ticket that settles it, which the pass offers next: a batch that ended
    // between the two would leave what a cash sale paid owed on its invoice, for whatever reads the receivables.
    if (open_ && open_->part)
        return;
    // A till that waits for SQLite's file to confirm a sale waits no longer than this sale took, but for a whole batch
    // now and then.
    const bool cutShort = !times_.isOwedWhole(wholeBatchAtLeastEvery) && context_.db.keepsAWriterWaiting();
    if (std::ssize(reported_) < mostSalesInBatch && !times_.hasLasted(context_.clock.elapsed()) && !cutShort)
        return;
    endBatch(cutShort);
}

PostingResult SalesPosting::postOffered(const DocumentKey& sale) {
    if (std::optional<std::vector<FiscalDocument>> documents = documentsInOpenPart(sale))
        return settleInOpenPart(sale, std::move(*documents));
    keepOpenPart();
    return sale.settlesAsTicket() ? postAfterItsDocuments(sale) : postInOwnPart(sale);
}

PostingResult SalesPosting::postAfterItsDocuments(const DocumentKey& ticket) {
    // A ticket settled before one of its documents is posted would never pay that document. Its documents as found
    // here are those that it settles, unless it posts one of them now.
    std::vector<FiscalDocument> documents = documentsAgainst(ticket);
    if (std::ranges::none_of(documents, &FiscalDocument::awaitsPosting))
        return postInOwnPart(ticket, std::move(documents));
    for (const FiscalDocument& document : documents) {
        if (document.awaitsPosting && postBeforeItsTicket(document.key) != PostingResult::Posted)
            return PostingResult::Refused;
    }
    return postInOwnPart(ticket);
}

std::vector<FiscalDocument> SalesPosting::documentsAgainst(const DocumentKey& ticket) {
    std::vector<FiscalDocument> documents;
    const Outcome read = outcomeOf([&] {
        documents = documentsOf(context_, open_ ? &memory() : nullptr, ticket);
        return PostingResult::Posted;
    });
    if (read.kind != Outcome::Kind::Finished)
        takeBack();
    return documents;
}

std::optional<std::vector<FiscalDocument>> SalesPosting::documentsInOpenPart(const DocumentKey& ticket) {
    // The part must have begun with the sale reported last, which can be taken back from the report and posted again.
    if (!open_ || !open_->part || reported_.empty() || reported_.back().first != open_->part->sale)
        return std::nullopt;
    return open_->part->documentsSettledHere(ticket);
}

PostingResult SalesPosting::settleInOpenPart(const DocumentKey& ticket, std::vector<FiscalDocument> documents) {
    answers_.clear();
    Attempt attempt(memory(), ticket, std::move(documents));
    const Outcome outcome = tryInOpenPart(attempt, ticket, true);
    if (outcome.kind == Outcome::Kind::Finished) {
        keepOpenPart();
        return outcome.result;
    }
    // A write that the batch sent failed, which may be the document's: the batch goes back, document and all.
    if (nextStep(outcome.kind, alone_) == NextStep::PostAlone)
        takeBack();
    // Whatever failed is met again by the ticket's own attempt, which handles it as it handles it for any sale, after
    // the document, taken back with it, has been posted again in a part of its own.
    takeBackOpenPart();
    const DocumentKey document = reported_.back().first;
    reported_.pop_back();
    try {
        reported_.emplace_back(document, postBeforeItsTicket(document));
    } catch (const BatchTakenBack&) {
        // Taken back with the batch, it is posted again alone before the ticket.
        takenBack_.push_back(document);
        throw;
    }
    return postAfterItsDocuments(ticket);
}

PostingResult SalesPosting::postBeforeItsTicket(const DocumentKey& document) {
    // Its part is kept as its attempt ends, and its rows go with the batch's next statement.
    return postInOwnPart(document, {}, PartEnd::Kept);
}

PostingResult SalesPosting::postInOwnPart(const DocumentKey& key, std::optional<std::vector<FiscalDocument>> documents,
                                          PartEnd end) {
    answers_.clear();
    std::optional<QDateTime> waitingSince;
    const auto waitEnds = qScopeGuard([&] {
        if (waitingSince && waits_)
            waits_(nullptr, *waitingSince);
    });
    for (;;) {
        open();
        keepOpenPart();
        open_->part = std::make_unique<SalePart>(memory(), key);
        // Another try follows a commit, after which the documents are read again.
        Attempt attempt(memory(), key, std::exchange(documents, std::nullopt));
        if (waitingSince)
            attempt.afterAWait();
        // Once the posting has had to wait for a row, it reads no more than the sale's own: a till may hold another.
        const Outcome outcome = tryInOpenPart(attempt, key, !waitingSince);
        switch (nextStep(outcome.kind, alone_)) {
        case NextStep::Keep: return kept(key, outcome.result, end);
        case NextStep::GiveUp: return givenUp(attempt, outcome.reason);
        case NextStep::TakeBack: takeBackOpenPart(); return PostingResult::NotConfirmed;
        case NextStep::CommitThenGiveUp: return givenUpAloud(attempt, outcome.reason);
        case NextStep::CommitThenRetry:
            takeBackOpenPart();
            commit();
            if (outcome.kind == Outcome::Kind::NeedsPrice)
                answers_.emplace_back(outcome.question, askPrice_(outcome.question));
            else if (!waitedForHeldRow(key, waitingSince))
                return PostingResult::Held;
            break;
        case NextStep::PostAlone: takeBack();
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
    // batch its rows go with the next statement of the batch, with those of the sales before it that ran none: a part
    // under which nothing else ran then sends no savepoint, which would be a round trip of its own, and a sent write
    // that fails takes the batch back wherever it went.
    if (alone_ && outcome.kind == Outcome::Kind::Finished) {
        outcome = outcomeOf([&] {
            open_->batch.store();
            context_.db.sendUnsent();
            return outcome.result;
        });
    }
    return outcome;
}

PostingResult SalesPosting::kept(const DocumentKey& key, PostingResult result, PartEnd end) {
    // A posted document's ticket, which usually comes next, settles it in the same part.
    const bool waitsForTicket =
        !alone_ && end == PartEnd::MayWaitForTicket && key.isPostedAsDocument() && result == PostingResult::Posted;
    if (!waitsForTicket)
        keepOpenPart();
    return result;
}

PostingResult SalesPosting::givenUp(Attempt& attempt, const QString& reason) {
    takeBackOpenPart();
    attempt.auditRefusal(reason);
    return PostingResult::Refused;
}

PostingResult SalesPosting::givenUpAloud(Attempt& attempt, const QString& reason) {
    givenUp(attempt, reason);
    commit();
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

void SalesPosting::keepOpenPart() {
    if (!open_ || !open_->part)
        return;
    // Should the part's writes not go, the part is taken back, and the batch with it: a write that the batch sent is
    // not one sale's.
    const Outcome kept = outcomeOf([this] {
        std::exchange(open_->part, {})->keep();
        return PostingResult::Posted;
    });
    if (kept.kind != Outcome::Kind::Finished)
        takeBack();
}

void SalesPosting::takeBackOpenPart() {
    const Outcome sent = outcomeOf([this] {
        context_.db.awaitSent();
        return PostingResult::Posted;
    });
    if (sent.kind != Outcome::Kind::Finished)
        takeBack();
    open_->part.reset();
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
    if (open_ && !cutShort)
        times_.endedWhole(context_.clock.elapsed());
    try {
        commit();
    } catch (const BatchTakenBack&) {
        repostEachAlone(std::exchange(takenBack_, {}));
    }
}

void SalesPosting::moveMovementsWhenMany() {
    // A writer that waits has its turn first, and the movements wait for a later batch.
    if (context_.db.recentRowCount(STKMOV) >= movementsMovedTogether && !context_.db.keepsAWriterWaiting())
        context_.db.moveRecentRows(STKMOV);
}

void SalesPosting::commit() {
    if (open_) {
        keepOpenPart();
        // A write that fails when the batch ends cannot be pinned on one sale.
        const Outcome stored = outcomeOf([this] {
            open_->batch.store();
            context_.db.awaitSent();
            return PostingResult::Posted;
        });
        if (stored.kind != Outcome::Kind::Finished)
            takeBack();
        // Inside the batch, so that nothing after its commit can fail alone.
        moveMovementsWhenMany();
        open_->transaction.commit();
    }
    close(true);
    if (!alone_)
        expected_.batchPosted(reported_.size());
    for (const auto& [sale, result] : std::exchange(reported_, {}))
        report_(sale, result);
}

void SalesPosting::takeBack() {
    close(false);
    for (const auto& [sale, result] : std::exchange(reported_, {}))
        takenBack_.push_back(sale);
    throw BatchTakenBack{};
}

void SalesPosting::close(bool committed) {
    if (open_)
        *costless_ = memory().costlessSearches(committed);
    open_.reset();
}

void SalesPosting::repostEachAlone(const std::vector<DocumentKey>& sales) {
    alone_ = true;
    const auto inBatchesAgain = qScopeGuard([this] { alone_ = false; });
    for (const DocumentKey& sale : sales) {
        // Alone, a sale answers for whatever it meets (nextStep()): a batch that is taken back all the same, a read
        // between two sales failing, reports it refused.
        PostingResult result = PostingResult::Refused;
        try {
            result = postOffered(sale);
        } catch (const BatchTakenBack&) {
            takenBack_.clear();
        }
        reported_.emplace_back(sale, result);
        endBatch();
    }
}

void SalesPosting::readAhead(const DocumentKey& sale) {
    if (alone_ || memory().hasReadAhead(sale))
        return;
    // This one and those after it, as many as the batch may still take besides those that it has reported.
    const auto room = static_cast<std::size_t>(mostSalesInBatch - std::ssize(reported_));
    if (const std::span<const DocumentKey> sales = expected_.toReadAhead(sale, room); !sales.empty())
        noctar::readAhead(memory(), sales);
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
    if (open_)
        return;
    // A failure among the sales of a batch that sends their rows takes it back, to post them again each alone
    // (nextStep()), where each write waits for its answer so that a failure falls on its sale. A batch inside another
    // transaction cannot be taken back by itself, and waits too.
    const bool sends = !alone_ && !context_.db.inTransaction();
    // A batch posts sales that the tills committed durably, and marks them posted in its own transaction: should a
    // power loss take the batch back, they are confirmed again and the next pass posts them, so its commit need not
    // wait for the disk, which on SQLite was most of what a long history added to a round.
    // Rows read inside the transaction stand for the whole batch: none of them is written by a posting, and the batch
    // is short enough that a change from the back office waits at most for the next one.
    open_.emplace(
        context_, db::Durability::Redoable, [this](const MissingPrice& question) { return rememberedAnswer(question); },
        sends ? BatchMemory::SaleWrites::Sent : BatchMemory::SaleWrites::Awaited);
    times_.began(context_.clock.elapsed(), longestBatch(context_.db.dialect()));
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

/*
 * Checks the two halves of how a posting step's end is handled. outcomeOf runs the step and turns
 * its result, or the exception it throws, into an Outcome; nextStep then maps that outcome's kind
 * to what the batch does. Each half has its own table, so a new kind needs a row in both.
 */
#include "daemon/posting/outcome.hpp"

#include "daemon/batch/refusal.hpp"
#include "daemon/settlement/numbering.hpp"
#include "ground/db/error.hpp"

#include <gtest/gtest.h>

namespace noctar {
namespace {

using Kind = Outcome::Kind;

TEST(Outcome, TellsWhatTheStepMet) {
    const MissingPrice question{.list = 4, .product = 100};
    const struct {
        const char* what;
        std::function<PostingResult()> step;
        Kind kind;
        // Compared even when the step throws, so the outcome must then hold a value-initialised
        // result.
        PostingResult result;
        // Stays empty for Held and NeedsPrice, the kinds that are retried rather than given up.
        QString reason;
    } cases[] = {
        {"a result", [] { return PostingResult::Duplicate; }, Kind::Finished, PostingResult::Duplicate, ""},
        {"a refusal", []() -> PostingResult { throw Refusal("Sin KPAGO"); }, Kind::Refused, {}, "Sin KPAGO"},
        {"an absurd figure",
         []() -> PostingResult { throw db::OutOfRange("22003", "fuera de rango"); },
         Kind::Refused,
         {},
         "fuera de rango"},
        {"no range",
         []() -> PostingResult { throw OutOfNumbers("CAE Agotado"); },
         Kind::OutOfNumbers,
         {},
         "CAE Agotado"},
        {"a number taken",
         []() -> PostingResult {
             // The expected reason comes from an equal exception, so rewording the message does
             // not break this row.
             throw NumberTaken({"CCDO AA", 7});
         },
         Kind::NumbersStale,
         {},
         NumberTaken({"CCDO AA", 7}).reason()},
        {"a held row", []() -> PostingResult { throw db::LockTimeout("55P03", "tomada"); }, Kind::Held, {}, ""},
        {"a missing price", [&]() -> PostingResult { throw PriceNeeded(question); }, Kind::NeedsPrice, {}, ""},
    };
    for (const auto& each : cases) {
        const Outcome outcome = outcomeOf(each.step);
        EXPECT_EQ(outcome.kind, each.kind) << each.what;
        EXPECT_EQ(outcome.result, each.result) << each.what;
        EXPECT_EQ(outcome.reason, each.reason) << each.what;
    }
    // The table does not compare questions: list 4 and product 100 must come through the throw
    // unchanged.
    EXPECT_EQ(outcomeOf([&]() -> PostingResult { throw PriceNeeded(question); }).question, question);
    // Unlike OutOfRange and LockTimeout above, this error must pass through outcomeOf, which
    // therefore cannot turn every database error into a kind.
    EXPECT_THROW(outcomeOf([]() -> PostingResult { throw db::Error("08006", "sin conexión"); }), db::Error)
        << "what no posting can answer for ends the program";
}

TEST(Outcome, DecidesWhatTheBatchDoesNext) {
    const struct {
        Kind outcome;
        NextStep inBatch;
        // Differs from inBatch only for NumbersStale and BatchSpoilt: a sale already posted alone
        // has no smaller unit to fall back to, so it gives up.
        NextStep alone;
    } table[] = {
        {Kind::Finished, NextStep::Keep, NextStep::Keep},
        {Kind::Refused, NextStep::GiveUp, NextStep::GiveUp},
        {Kind::OutOfNumbers, NextStep::CommitThenGiveUp, NextStep::CommitThenGiveUp},
        {Kind::NeedsPrice, NextStep::CommitThenRetry, NextStep::CommitThenRetry},
        {Kind::Held, NextStep::CommitThenRetry, NextStep::CommitThenRetry},
        {Kind::NumbersStale, NextStep::PostAlone, NextStep::GiveUp},
        {Kind::BatchSpoilt, NextStep::PostAlone, NextStep::GiveUp},
    };
    for (const auto& row : table) {
        EXPECT_EQ(nextStep(row.outcome, false), row.inBatch) << static_cast<int>(row.outcome);
        EXPECT_EQ(nextStep(row.outcome, true), row.alone) << static_cast<int>(row.outcome);
    }
}

} // namespace
} // namespace noctar

#include "daemon/posting/outcome.hpp"

#include "daemon/batch/refusal.hpp"
#include "daemon/settlement/numbering.hpp"
#include "ground/db/error.hpp"

namespace noctar {

Outcome outcomeOf(const std::function<PostingResult()>& step) {
    try {
        return {.result = step()};
    } catch (const PriceNeeded& needed) {
        return {.kind = Outcome::Kind::NeedsPrice, .question = needed.question};
    } catch (const db::SentWriteFailed&) {
        return {.kind = Outcome::Kind::BatchSpoilt};
    } catch (const StatusMoved&) {
        return {.kind = Outcome::Kind::Moved};
    } catch (const db::Contention&) {
        return {.kind = Outcome::Kind::Held};
    } catch (const NumberTaken& refusal) {
        return {.kind = Outcome::Kind::NumbersStale, .reason = refusal.reason()};
    } catch (const OutOfNumbers& refusal) {
        return {.kind = Outcome::Kind::OutOfNumbers, .reason = refusal.reason()};
    } catch (const Refusal& refusal) {
        return {.kind = Outcome::Kind::Refused, .reason = refusal.reason()};
    } catch (const db::OutOfRange& error) {
        // One absurd figure must not stop the sales behind it.
        return {.kind = Outcome::Kind::Refused, .reason = error.text()};
    }
}

NextStep nextStep(Outcome::Kind outcome, bool alone) {
    using enum Outcome::Kind;
    switch (outcome) {
    case Finished: return NextStep::Keep;
    case Refused: return NextStep::GiveUp;
    case Moved: return NextStep::TakeBack;
    // The person is told with no transaction open.
    case OutOfNumbers: return NextStep::CommitThenGiveUp;
    // A person may take long to answer, and a row's holder to let go: what the batch has posted is committed first,
    // and giving up the locked rows lets go of the others too, which their holder may be waiting for.
    case NeedsPrice:
    case Held: return NextStep::CommitThenRetry;
    // In a batch the number was drawn from what the batch had read of the stored ones: posted each alone, its sales
    // draw from what is stored now.
    case NumbersStale:
    case BatchSpoilt: return alone ? NextStep::GiveUp : NextStep::PostAlone;
    }
    return NextStep::GiveUp;
}

} // namespace noctar

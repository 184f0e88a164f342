#pragma once
#include "daemon/batch/missing_price.hpp"
#include "daemon/posting/posting.hpp"

#include <QString>

#include <functional>
#include <stdexcept>

namespace noctar {

/// The write of a sale's posted status found the status moved since it was read: a till took the sale back, or
/// another program posted it.
class StatusMoved : public std::runtime_error {
public:
    StatusMoved() : std::runtime_error("a sale's status moved while it was posted") {}
};

/// How a try at posting a sale ended, as the batch must hear it. Only Finished leaves anything of the try to keep.
struct Outcome {
    enum class Kind {
        Finished,     ///< posted, or left as it was for its `result`: a duplicate, a sale taken back by a till, …
        Refused,      ///< for its `reason`
        OutOfNumbers, ///< refused for its `reason`, which only a person can mend
        NeedsPrice,   ///< its `question` must be put to a person
        Held,         ///< a row that it needs is held by another program
        Moved,        ///< the sale's status moved meanwhile (StatusMoved): it is as another program left it
        NumbersStale, ///< a number that the batch read as free was stored by another writer since; `reason` says which
        BatchSpoilt,  ///< a write of the batch failed where no single sale can be blamed for it: one kept for its end,
                      ///< or one sent without waiting for its answer
    };

    Kind kind = Kind::Finished;
    PostingResult result = PostingResult::Posted; ///< when Finished
    QString reason;
    MissingPrice question;
};

/// Runs a step of a posting, and tells how it ended: what the rules and the database throw at a posting becomes an
/// outcome here, and nowhere else. Any other error goes on, and ends the program.
Outcome outcomeOf(const std::function<PostingResult()>& step);

/// What the batch does after a try at a sale.
enum class NextStep {
    Keep,             ///< keeps what the try posted, and reports its result
    GiveUp,           ///< takes the try back, audits its reason, and reports the sale refused
    TakeBack,         ///< takes the try back, and reports the sale not confirmed
    CommitThenGiveUp, ///< as GiveUp, and commits before a person is told why
    CommitThenRetry, ///< takes the try back and commits, for a person to answer or a holder to let go, then tries again
    PostAlone,       ///< takes the whole batch back, to post its sales again each in a batch of its own
};

/// A sale posted alone answers for all that it writes, so a failure that a batch cannot pin on one sale is its own.
NextStep nextStep(Outcome::Kind outcome, bool alone);

} // namespace noctar

#pragma once
#include "daemon/batch/missing_price.hpp"
#include "daemon/posting/posting.hpp"

#include <optional>

namespace noctar {

/// The daemon's own window, as its loop sees it.
class Console {
public:
    static constexpr char16_t escape = 0x1b;

    virtual ~Console() = default;

    /// Waits up to that long for a key, and gives its character, or 0 for a key without one. Keys typed earlier come
    /// first. The wait ends early, with nothing, once terminating().
    virtual std::optional<char16_t> waitForKey(Clock::Duration limit) = 0;

    /// Hears that the daemon's user now works at this workstation, before the first round.
    virtual void bound() {}

    /// The system has asked the program to end.
    [[nodiscard]] virtual bool terminating() const = 0;

    /// Asks the operator, for as long as that takes.
    virtual UnitPrice askPrice(const MissingPrice& question) = 0;

    /// Hears of every sale that was offered for posting.
    virtual void report(const DocumentKey& sale, PostingResult result) = 0;

    /// Hears, again and again, that the posting of a sale waits for a row that another program holds, since when;
    /// and, with no sale, that the wait has ended.
    virtual void waiting(const DocumentKey* sale, const QDateTime& since) {
        static_cast<void>(sale);
        static_cast<void>(since);
    }
};

} // namespace noctar

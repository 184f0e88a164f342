#pragma once
#include "ground/db/database.hpp"
#include "pos/till/till.hpp"

#include <optional>

namespace pos {

/// While it lives, a call of the till that the server is slow to answer is shown on the message strip of whatever
/// screen is in front, once it has waited for a moment; what the cashier types meanwhile waits its turn. Once the call
/// has waited for the database's answer limit, the till gives the connection up, as lost.
class ServerWaits final : public db::SlowAnswers {
public:
    explicit ServerWaits(Till& till);
    Q_DISABLE_COPY_MOVE(ServerWaits)
    ~ServerWaits() override;

    bool keepWaiting(std::chrono::milliseconds unasked, std::chrono::milliseconds limit) override;
    void answered() override;

    /// What the strip says of a wait that began at `since`, and that goes on for `limit` at most.
    static QString described(const QTime& since, std::chrono::milliseconds limit);

private:
    Till& till_;
    std::optional<Clock::Duration> began_; ///< the call in progress, by Clock::elapsed
    QTime since_;
    bool shown_ = false;
};

} // namespace pos

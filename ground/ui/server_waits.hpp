#pragma once
#include "ground/db/database.hpp"
#include "ground/ui/desk.hpp"

#include <functional>
#include <optional>

namespace ui {

/// While it lives, a call of a connection that the server is slow to answer is shown on the message strip of whatever
/// screen is in front, once it has waited for a moment. Once the call has waited for the database's answer limit, the
/// connection is given up, as lost.
class ServerWaits final : public db::SlowAnswers {
public:
    /// What becomes of what the person types while the call waits.
    enum class Typed {
        WaitsItsTurn, ///< taken once the server answers, as by the program's own work, which goes on with it
        /// Dropped, the screen shown busy: as for a statement of the person's own, which a key typed on would run
        /// again, or whose refusal an Enter would close unread.
        Dropped,
    };

    /// Watches the connection that `watch` hands it to, which takes it away again with nullptr as this ends.
    ServerWaits(Desk& desk, std::function<void(db::SlowAnswers*)> watch, Typed typed = Typed::WaitsItsTurn);
    /// Watches `db`.
    ServerWaits(Desk& desk, db::Database& db, Typed typed = Typed::WaitsItsTurn);
    Q_DISABLE_COPY_MOVE(ServerWaits)
    ~ServerWaits() override;

    bool keepWaiting(std::chrono::milliseconds unasked, std::chrono::milliseconds limit) override;
    void answered() override;

    /// What the strip says of a wait that began at `since`, and that goes on for `limit` at most.
    static QString described(const QTime& since, std::chrono::milliseconds limit, Typed typed = Typed::WaitsItsTurn);

private:
    Desk& desk_;
    std::function<void(db::SlowAnswers*)> watch_;
    Typed typed_;
    std::optional<Clock::Duration> began_; ///< the call in progress, by Clock::elapsed
    QTime since_;
    bool shown_ = false;
};

} // namespace ui

#pragma once
#include "ground/db/database.hpp"
#include "pos/till/till.hpp"

#include <optional>

namespace pos {

/// While it lives, a wait of the till for what another holds is shown on the message strip of whatever screen is in
/// front: what is held, by whom and since when. The till tries again until it is free, and Esc gives the wait up,
/// with it the work that waited, taken back whole.
class LockWaits final : public db::Patience {
public:
    explicit LockWaits(Till& till);
    Q_DISABLE_COPY_MOVE(LockWaits)
    ~LockWaits() override;

    bool waitsOn(const db::Wait& wait) override;
    void waitEnded() override;

    /// What the strip says of a wait that began at `since`.
    static QString described(const db::Wait& wait, const QTime& since);

private:
    Till& till_;
    std::optional<QTime> since_; ///< of the wait in progress
};

} // namespace pos

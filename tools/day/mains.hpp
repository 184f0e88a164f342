#pragma once
#include "tools/day/program.hpp"

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>

namespace day {

/// The shop's power, which every program of the day is started on: a cut stops all of them at once.
class Mains {
public:
    /// Each program started is given these variables, those of the file layer that knows what a cut leaves.
    explicit Mains(QProcessEnvironment environment = {});

    /// Starts it once the power is on.
    void launch(Program& program);
    /// It no longer runs on the mains.
    void forget(const Program& program);
    /// How many cuts there have been; a program started before the last one was stopped by it.
    [[nodiscard]] int cuts() const;

    /// Kills every program at once, waits until they are gone, runs `whileOff` and gives the power back.
    void cut(const std::function<void()>& whileOff);

private:
    QProcessEnvironment environment_;
    mutable std::mutex mutex_;
    std::condition_variable on_;
    bool off_ = false;
    int cuts_ = 0;
    std::map<const Program*, qint64> running_; ///< by process id
};

/// What a program that the power left says.
struct PowerWentOff : std::runtime_error {
    PowerWentOff() : std::runtime_error("the power went off") {}
};

} // namespace day

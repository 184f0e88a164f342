/*
 * A second thread runs the question and raises a flag under a mutex, while the caller alternates
 * short waits for that flag with painting.
 */
#include "ground/core/busy_wait.hpp"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

void waitBusy(Operator& person, const Clock& clock, const std::function<void()>& question) {
    constexpr Clock::Duration paintEvery = std::chrono::milliseconds(100);
    constexpr std::chrono::milliseconds waitEvery(10);
    std::mutex turns;
    std::condition_variable came;
    bool answered = false;
    std::exception_ptr failed;
    // Joined however the wait ends, as the question uses what lives here.
    std::jthread asking([&] {
        try {
            question();
        } catch (...) {
            // Stored before the flag is set under the mutex, so the caller can read it without a
            // lock once it has seen the flag.
            failed = std::current_exception();
        }
        const std::scoped_lock turn(turns);
        answered = true;
        came.notify_all();
    });
    for (std::unique_lock turn(turns); !came.wait_for(turn, waitEvery, [&] { return answered; });) {
        // Released while painting, so that the answer can be reported meanwhile.
        turn.unlock();
        person.standByBusy(clock.elapsed() + paintEvery);
        turn.lock();
    }
    if (failed)
        std::rethrow_exception(failed);
}

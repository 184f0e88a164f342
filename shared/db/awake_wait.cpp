/*
 * Runs work on a second thread, one piece at a time, while the caller waits. `handed_` counts what
 * was handed over and `finished_` what is done; the caller spins briefly, then sleeps.
 */
#include "shared/db/awake_wait.hpp"

#include <chrono>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace db {
namespace {

/// Longer than nearly every statement that a till waits for takes on a server, the commit of a line included.
constexpr std::chrono::microseconds spinning{2000};

void pause() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#endif
}

} // namespace

AwakeWait::AwakeWait() : thread_([this] { serve(); }) {}

AwakeWait::~AwakeWait() {
    // Set before the counter rises, so the woken thread sees it and returns.
    closing_ = true;
    ++handed_;
    handed_.notify_one();
}

void AwakeWait::hand(const std::function<void()>& work) {
    // Only the address is kept, which suffices because hand() does not return before the work
    // ends.
    work_ = &work;
    const unsigned ticket = handed_.fetch_add(1) + 1;
    handed_.notify_one();
    const auto until = std::chrono::steady_clock::now() + spinning;
    unsigned finished = finished_.load();
    while (finished != ticket && std::chrono::steady_clock::now() < until) {
        pause();
        finished = finished_.load();
    }
    while (finished != ticket) {
        finished_.wait(finished);
        finished = finished_.load();
    }
    if (error_)
        std::rethrow_exception(std::exchange(error_, nullptr));
}

void AwakeWait::serve() {
    for (unsigned done = 0;;) {
        handed_.wait(done);
        if (closing_)
            return;
        done = handed_.load();
        try {
            (*work_)();
        } catch (...) {
            // Stored before `finished_` changes, so the caller finds it on waking and rethrows it
            // there.
            error_ = std::current_exception();
        }
        finished_ = done;
        finished_.notify_one();
    }
}

} // namespace db

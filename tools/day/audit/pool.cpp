/*
 * Worker threads share one locked queue: jobs enter at the back, and a woken worker takes the
 * front one and runs it unlocked.
 */
#include "tools/day/audit/pool.hpp"

#include <algorithm>

namespace audit {

Pool::Pool() {
    // The hardware count may be 0 when unknown.
    const unsigned processors = std::max(1U, std::thread::hardware_concurrency());
    for (unsigned worker = 0; worker < processors; ++worker)
        workers_.emplace_back([this](const std::stop_token& stop) { work(stop); });
}

Pool::~Pool() {
    for (std::jthread& worker : workers_)
        worker.request_stop();
    workers_.clear();
}

void Pool::queue(std::function<void()> job) {
    {
        const std::scoped_lock lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    queued_.notify_one();
}

void Pool::work(const std::stop_token& stop) {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            // With jobs still queued, a stopped wait gives true, so without the second test the
            // destructor would wait for the whole queue.
            if (!queued_.wait(lock, stop, [this] { return !jobs_.empty(); }) || stop.stop_requested())
                return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
}

} // namespace audit

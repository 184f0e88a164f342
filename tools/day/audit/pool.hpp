#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace audit {

/// Where the audit's outside judges run: each `pdftotext` and `xmlsec1` is a job, and the jobs take turns, first come
/// first served, on as many threads as the machine has processors. What a job throws, its future throws again.
class Pool {
public:
    Pool();
    /// Drops the jobs that have not begun, and waits for those that have.
    ~Pool();
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    template <typename Job>
    auto run(Job job) -> std::future<std::invoke_result_t<Job&>> {
        auto task = std::make_shared<std::packaged_task<std::invoke_result_t<Job&>()>>(std::move(job));
        auto result = task->get_future();
        queue([task] { (*task)(); });
        return result;
    }

private:
    void queue(std::function<void()> job);
    void work(const std::stop_token& stop);

    std::mutex mutex_;
    std::condition_variable_any queued_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::jthread> workers_; ///< last, so that they stop first
};

/// What each of `jobs` gave, in their order, once they have all ended; the first one's exception if any threw.
template <typename Result>
std::vector<Result> allOf(std::vector<std::future<Result>>& jobs) {
    std::vector<Result> results;
    results.reserve(jobs.size());
    for (std::future<Result>& job : jobs)
        results.push_back(job.get());
    return results;
}

} // namespace audit

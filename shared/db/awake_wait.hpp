#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <optional>
#include <thread>

namespace db {

/// Runs what it is handed on a thread of its own while the caller spins until it is done, and sleeps only once the
/// work has taken longer than a round trip to a server takes. A thread that sleeps through the round trip leaves its
/// core to idle, and what it does next runs slower for a while: a till painted the line that it had just read a
/// millisecond slower than one whose thread had kept its core.
class AwakeWait {
public:
    AwakeWait();
    AwakeWait(const AwakeWait&) = delete;
    AwakeWait& operator=(const AwakeWait&) = delete;
    ~AwakeWait();

    /// What `work` gives or throws, as if the caller had done it.
    template <class Work>
    auto operator()(Work&& work) -> decltype(work()) {
        using Result = decltype(work());
        if constexpr (std::is_void_v<Result>) {
            hand([&] { work(); });
        } else {
            std::optional<Result> result;
            hand([&] { result.emplace(work()); });
            return std::move(*result);
        }
    }

private:
    void hand(const std::function<void()>& work);
    void serve();

    const std::function<void()>* work_ = nullptr;
    std::exception_ptr error_;
    std::atomic<unsigned> handed_ = 0;   ///< the number of the work last handed over
    std::atomic<unsigned> finished_ = 0; ///< the number of the work last done
    std::atomic<bool> closing_ = false;
    std::jthread thread_;
};

} // namespace db

#include "ground/db/driver.hpp"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

// A server's driver whose calls the caller waits for within a limit. The calls run in turn on one thread, which alone
// touches the connection and its statements, so that a call given up can be left to end there by itself: freeing its
// handles from another thread would wait for it as well.
namespace db {
namespace {

using namespace std::chrono_literals;

/// A call that answers within this is waited for without a word: nearly every one does, a wait for a row that another
/// holds returns within a second to be tried again (lockPatienceMs), and a program whose person it gave a turn to would
/// take a call that answers a moment late for a screen that stopped.
constexpr std::chrono::milliseconds quietWait{1500};
/// Between two questions to SlowAnswers, or two looks at the clock.
constexpr std::chrono::milliseconds lookAgain{100};
/// Most calls are answered within about a round trip to the server: for that long the caller looks again without going
/// to sleep, as waking a sleeping thread takes about as long again.
constexpr std::chrono::microseconds busyLook{200};
/// A program's statements come one after another, with less work between them than the kernel takes to wake a thread
/// that slept: after a call the thread looks this long for the next one before it goes to sleep.
constexpr std::chrono::microseconds nextCallLook{3000};

/// Tells the processor that the thread only waits for a value that another changes, so that it neither hurries the
/// other's core nor hands it over as a yield to the kernel would.
inline void relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

/// Whether `ready` became true within `patience`, looked at without the kernel: a look that went to it, to yield or to
/// ask a future, cost more than the hand-off itself, and a yield on a busy core gave the core away.
template <class Ready>
bool readySoon(Ready ready, std::chrono::microseconds patience = busyLook) {
    const auto until = std::chrono::steady_clock::now() + patience;
    do {
        for (int glance = 0; glance < 16; ++glance) {
            if (ready())
                return true;
            relax();
        }
    } while (std::chrono::steady_clock::now() < until);
    return ready();
}

/// ODBC's state for a time-out.
const QString timedOut = "HYT00";

/// The thread of one connection and the calls that wait for it, in order.
class CallThread {
public:
    CallThread() : thread_([this] { serve(); }) {}
    CallThread(const CallThread&) = delete;
    CallThread& operator=(const CallThread&) = delete;
    ~CallThread() {
        {
            const std::lock_guard lock(mutex_);
            ending_ = true;
        }
        changed_.notify_one();
        if (thread_.joinable())
            thread_.join();
    }

    void post(std::function<void()> call) {
        {
            const std::lock_guard lock(mutex_);
            calls_.push_back(std::move(call));
            queued_.fetch_add(1, std::memory_order_release);
        }
        changed_.notify_one();
    }

    /// Lets the thread end by itself once the call that holds it and those after it have run: it owns itself then.
    static void leave(std::unique_ptr<CallThread> calls) {
        CallThread* const left = calls.release();
        left->post([left] {
            left->thread_.detach();
            left->leaving_ = true;
        });
    }

private:
    void serve() {
        for (;;) {
            std::function<void()> call;
            readySoon([this] { return queued_.load(std::memory_order_acquire) != 0; }, nextCallLook);
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [this] { return ending_ || !calls_.empty(); });
                if (calls_.empty())
                    return;
                call = std::move(calls_.front());
                calls_.pop_front();
                queued_.fetch_sub(1, std::memory_order_relaxed);
            }
            call();
            if (leaving_) {
                delete this; // NOLINT(cppcoreguidelines-owning-memory): a thread that was left owns itself
                return;
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> calls_;
    std::atomic<std::size_t> queued_{0}; ///< how many calls_ holds, for the thread to look at without the lock
    bool ending_ = false;
    bool leaving_ = false; ///< touched by the thread alone
    std::thread thread_;
};

/// A call and whether it has run, which the caller looks at without the kernel while it has not: a future's own
/// state is asked through the kernel every time.
template <class Result>
struct Task {
    template <class Call>
    explicit Task(Call call) : run(std::move(call)) {}
    std::packaged_task<Result()> run;
    std::atomic<bool> done{false};
};

/// Whether a call fails when a sent one before it did, or forgets that failure: a rollback.
enum class Sent { Fails, Forgotten };

/// What the driver and its statements share: the thread, the limit and whether the connection was given up.
class Calls {
public:
    explicit Calls(std::chrono::milliseconds limit) : limit_(limit), thread_(std::make_unique<CallThread>()) {}
    Calls(const Calls&) = delete;
    Calls& operator=(const Calls&) = delete;
    ~Calls() {
        if (givenUp_)
            CallThread::leave(std::move(thread_));
    }

    void watch(SlowAnswers* slowAnswers) { slowAnswers_ = slowAnswers; }

    /// Runs `call` on the thread and gives what it gives, or throws what it throws. It must own what it reads, as it
    /// may outlive the caller's wait.
    template <class Call>
    auto run(Call call, Sent sent = Sent::Fails) -> decltype(call()) {
        using Result = decltype(call());
        if (givenUp_)
            throw ConnectionLost(timedOut, givenUpText());
        auto task = std::make_shared<Task<Result>>([failure = sentFailure_, sent, call = std::move(call)]() mutable {
            if (*failure && sent == Sent::Fails)
                std::rethrow_exception(*failure);
            *failure = nullptr;
            return call();
        });
        std::future<Result> answer = task->run.get_future();
        const auto called = std::chrono::steady_clock::now();
        thread_->post([task] {
            task->run();
            task->done.store(true, std::memory_order_release);
        });
        if (!readySoon([&] { return task->done.load(std::memory_order_acquire); }) &&
            answer.wait_for(quietWait) != std::future_status::ready)
            awaitSlowAnswer(answer, called);
        return answer.get();
    }

    /// Runs `call` on the thread after those before it, without waiting for it.
    void later(std::function<void()> call) { thread_->post(std::move(call)); }

    /// As later(), for a call of the connection's work: what it throws fails the calls after it
    /// (Driver::Prepared::send()) and keeps them from the connection, which a later commit would otherwise find in a
    /// state that nobody expects.
    void send(std::function<void()> call) {
        if (givenUp_)
            throw ConnectionLost(timedOut, givenUpText());
        thread_->post([failure = sentFailure_, call = std::move(call)] {
            if (*failure)
                return;
            try {
                call();
            } catch (const ConnectionLost&) {
                *failure = std::current_exception();
            } catch (const Error& error) {
                *failure = std::make_exception_ptr(SentWriteFailed(error.number(), error.text()));
            } catch (...) {
                *failure = std::current_exception();
            }
        });
    }

    [[nodiscard]] bool givenUp() const { return givenUp_; }

private:
    template <class Result>
    void awaitSlowAnswer(std::future<Result>& answer, std::chrono::steady_clock::time_point called) {
        const auto deadline = called + limit_;
        const auto unasked =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - called);
        SlowAnswers* const asked = slowAnswers_;
        while (answer.wait_for(0s) != std::future_status::ready) {
            const bool waits =
                asked ? asked->keepWaiting(unasked, limit_) : std::chrono::steady_clock::now() < deadline;
            if (!waits) {
                givenUp_ = true;
                if (asked)
                    asked->answered();
                throw ConnectionLost(timedOut, givenUpText());
            }
            answer.wait_for(lookAgain);
        }
        if (asked)
            asked->answered();
    }

    [[nodiscard]] QString givenUpText() const {
        return QString("El servidor no respondió en %1 segundos (configuración dbtimeout)")
            .arg(std::chrono::duration_cast<std::chrono::seconds>(limit_).count());
    }

    std::chrono::milliseconds limit_;
    std::unique_ptr<CallThread> thread_;
    /// What a sent call threw, touched on the thread alone.
    std::shared_ptr<std::exception_ptr> sentFailure_ = std::make_shared<std::exception_ptr>();
    SlowAnswers* slowAnswers_ = nullptr;
    bool givenUp_ = false;
};

class StatementInTime final : public Driver::Prepared {
public:
    StatementInTime(std::shared_ptr<Calls> calls, std::unique_ptr<Prepared> statement)
        : calls_(std::move(calls)), statement_(std::move(statement)) {}
    StatementInTime(const StatementInTime&) = delete;
    StatementInTime& operator=(const StatementInTime&) = delete;
    ~StatementInTime() override {
        calls_->later([statement = std::shared_ptr<Prepared>(std::move(statement_))]() mutable { statement.reset(); });
    }

    std::vector<std::vector<Value>> read(std::span<const Parameter> parameters,
                                         std::span<const Kind> columns) override {
        return calls_->run(
            [statement = statement_.get(), parameters = std::vector(parameters.begin(), parameters.end()),
             columns = std::vector(columns.begin(), columns.end())] { return statement->read(parameters, columns); });
    }

    void send(std::function<void(Prepared&)> call) override {
        calls_->send([statement = statement_.get(), call = std::move(call)] { call(*statement); });
    }

    qint64 write(std::span<const Parameter> parameters) override {
        return calls_->run(
            [statement = statement_.get(), parameters = std::vector(parameters.begin(), parameters.end())] {
                return statement->write(parameters);
            });
    }

private:
    std::shared_ptr<Calls> calls_;
    std::unique_ptr<Prepared> statement_;
};

class DriverInTime final : public Driver {
public:
    DriverInTime(const std::function<std::unique_ptr<Driver>()>& open, std::chrono::milliseconds limit)
        : calls_(std::make_shared<Calls>(limit)) {
        try {
            driver_ = calls_->run([open] { return std::shared_ptr<Driver>(open()); });
        } catch (const ConnectionLost& lost) {
            throw ConnectionError(lost.number(), "No responde el servidor que nombra la configuración datasource");
        }
        dialect_ = driver_->dialect();
        serverProcess_ = driver_->serverProcess();
    }
    DriverInTime(const DriverInTime&) = delete;
    DriverInTime& operator=(const DriverInTime&) = delete;
    /// After the statements, whose own ends are posted before.
    ~DriverInTime() override {
        calls_->later([driver = std::move(driver_)]() mutable { driver.reset(); });
    }

    [[nodiscard]] Dialect dialect() const override { return dialect_; }

    std::unique_ptr<Prepared> prepare(const std::string& sql) override {
        return std::make_unique<StatementInTime>(
            calls_, calls_->run([driver = driver_.get(), sql] { return driver->prepare(sql); }));
    }

    RawResult run(const QString& sql) override {
        return calls_->run([driver = driver_.get(), sql] { return driver->run(sql); });
    }

    void begin(Locks locks, Durability durability) override {
        calls_->run([driver = driver_.get(), locks, durability] { driver->begin(locks, durability); });
    }
    [[nodiscard]] std::string_view opening(Locks locks, Durability durability) const override {
        return driver_->opening(locks, durability);
    }
    void commit() override {
        calls_->run([driver = driver_.get()] { driver->commit(); });
    }
    void rollback() override {
        calls_->run([driver = driver_.get()] { driver->rollback(); }, Sent::Forgotten);
    }
    void awaitSent() override {
        calls_->run([] {});
    }

    bool tryReserve(qint64 lock) override {
        return calls_->run([driver = driver_.get(), lock] { return driver->tryReserve(lock); });
    }
    void release(qint64 lock) override {
        calls_->run([driver = driver_.get(), lock] { driver->release(lock); });
    }

    void introduce(const QString& who) override {
        calls_->run([driver = driver_.get(), who] { driver->introduce(who); });
    }
    QString holderOf(const QString& table) override {
        return calls_->run([driver = driver_.get(), table] { return driver->holderOf(table); });
    }
    void boundWaits(bool bounded) override {
        calls_->run([driver = driver_.get(), bounded] { driver->boundWaits(bounded); });
    }
    [[nodiscard]] std::optional<ServerProcess> serverProcess() const override { return serverProcess_; }
    void endServerProcess(const ServerProcess& process) override {
        calls_->run([driver = driver_.get(), process] { driver->endServerProcess(process); });
    }
    void watchAnswers(SlowAnswers* slowAnswers) override { calls_->watch(slowAnswers); }
    /// The connection may be made anew, by another process of the server's.
    bool withhold(const Withheld& withheld, std::chrono::milliseconds limit) override {
        const bool done =
            calls_->run([driver = driver_.get(), owned = withheld, limit] { return driver->withhold(owned, limit); });
        serverProcess_ = driver_->serverProcess();
        return done;
    }
    ServerPowers serverPowers() override {
        return calls_->run([driver = driver_.get()] { return driver->serverPowers(); });
    }

private:
    std::shared_ptr<Calls> calls_;
    std::shared_ptr<Driver> driver_;
    Dialect dialect_ = Dialect::SqlServer;
    std::optional<ServerProcess> serverProcess_;
};

} // namespace

std::unique_ptr<Driver> answerInTime(std::function<std::unique_ptr<Driver>()> open, std::chrono::milliseconds limit) {
    return std::make_unique<DriverInTime>(open, limit);
}

} // namespace db

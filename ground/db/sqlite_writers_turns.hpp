#pragma once
#include <QByteArray>
#include <QString>

#include <fcntl.h>
#include <linux/futex.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <ctime>

// For the SQLite driver alone.
namespace db::sqlite {

/// A count, in the first bytes of the reservations file, of the write transactions that have ended on the database,
/// shared by every program that opens it: a writer that waits for the file sleeps on it until the transaction that
/// holds the file ends, and is woken the moment it does. Where the file cannot be mapped, a writer that waits looks
/// again after a while, as every writer does for a holder that ends without a word. After the count, the writer that
/// holds the file names itself there, for those who wait.
///
/// Whoever asks first when the file comes free gets it, and a writer that begins again at once after its commit asks
/// before those whom the commit woke: tills that write flat out could keep the daemon out for good. So a writer that
/// has waited too long takes the next turn, and the others keep out until it has had it, or until it has not said for
/// a moment that it still waits, as one that took the turn may die or stop before it gets the file.
class WritersTurns {
public:
    WritersTurns() = default;
    WritersTurns(const WritersTurns&) = delete;
    WritersTurns& operator=(const WritersTurns&) = delete;
    ~WritersTurns() {
        if (shared_ != nullptr)
            munmap(shared_, mapped);
    }

    /// Of the reservations file, once.
    void map(int file) {
        if (shared_ != nullptr || tried_)
            return;
        tried_ = true;
        struct stat status {};
        // Nothing is ever written in the file, and whoever makes it long enough first does it for all.
        if (fstat(file, &status) != 0 || (status.st_size < static_cast<off_t>(mapped) && ftruncate(file, mapped) != 0))
            return;
        void* map = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
        if (map != MAP_FAILED)
            shared_ = static_cast<Shared*>(map);
    }

    [[nodiscard]] std::uint32_t ended() const {
        return shared_ != nullptr ? std::atomic_ref(shared_->ended).load(std::memory_order_acquire) : 0;
    }

    /// Counts a transaction that has ended, and wakes whoever waits for one.
    void next() {
        if (shared_ == nullptr)
            return;
        std::atomic_ref(shared_->ended).fetch_add(1, std::memory_order_release);
        syscall(SYS_futex, &shared_->ended, FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0);
    }

    /// Until a transaction ends after the `seen`th, or for `longest`.
    void awaitAfter(std::uint32_t seen, std::chrono::nanoseconds longest) const {
        if (shared_ == nullptr) {
            std::this_thread::sleep_for(longest);
            return;
        }
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(longest);
        const timespec timeout{seconds.count(), (longest - seconds).count()};
        syscall(SYS_futex, &shared_->ended, FUTEX_WAIT, seen, &timeout, nullptr, 0);
    }

    /// The writer `tag` holds the file: only one does at a time, so nobody else writes the name meanwhile.
    void claim(std::uint64_t tag, const QByteArray& name) {
        if (shared_ == nullptr)
            return;
        std::atomic_ref(shared_->writer).store(0, std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_release);
        const auto length = std::min(static_cast<std::size_t>(name.size()), shared_->name.size() - 1);
        std::memcpy(shared_->name.data(), name.constData(), length);
        shared_->name.at(length) = '\0';
        std::atomic_ref(shared_->writer).store(tag, std::memory_order_release);
    }

    /// The writer `tag` has let go of the file; the next one may have named itself already.
    void leave(std::uint64_t tag) {
        if (shared_ == nullptr)
            return;
        std::atomic_ref(shared_->writer).compare_exchange_strong(tag, 0, std::memory_order_relaxed);
    }

    /// The writer `tag`, which has waited too long, takes the next turn, unless another has it already; the one that
    /// has it says again, each time that it looks, that it still waits.
    void claimNextTurn(std::uint64_t tag) {
        if (shared_ == nullptr)
            return;
        std::uint64_t next = std::atomic_ref(shared_->next).load(std::memory_order_acquire);
        if (next != tag && next != 0 && isStillTurnOf(next))
            return;
        if (next == tag || std::atomic_ref(shared_->next).compare_exchange_strong(next, tag, std::memory_order_acq_rel))
            std::atomic_ref(shared_->nextSince).store(nowInMilliseconds(), std::memory_order_release);
    }

    /// Whether another writer has the next turn, which `tag` must leave it.
    [[nodiscard]] bool isOthersTurn(std::uint64_t tag) const {
        if (shared_ == nullptr)
            return false;
        const std::uint64_t next = std::atomic_ref(shared_->next).load(std::memory_order_acquire);
        return next != 0 && next != tag && isStillTurnOf(next);
    }

    /// The writer `tag` has had its turn, or has stopped waiting for it.
    void endTurn(std::uint64_t tag) {
        if (shared_ == nullptr)
            return;
        std::atomic_ref(shared_->next).compare_exchange_strong(tag, 0, std::memory_order_acq_rel);
    }

    /// How long the others keep out at most for a writer that has taken the next turn, after it last said that it
    /// still waits.
    static constexpr std::uint32_t turnLastsMs = 100;

    /// The name of the writer that holds the file, if it named itself and is still alive.
    [[nodiscard]] QString writer() const {
        if (shared_ == nullptr)
            return {};
        const std::uint64_t tag = std::atomic_ref(shared_->writer).load(std::memory_order_acquire);
        std::array<char, nameLength> name{};
        std::memcpy(name.data(), shared_->name.data(), name.size());
        std::atomic_thread_fence(std::memory_order_acquire);
        if (tag == 0 || std::atomic_ref(shared_->writer).load(std::memory_order_relaxed) != tag || !isAlive(tag))
            return {};
        return QString::fromUtf8(name.data(), static_cast<qsizetype>(strnlen(name.data(), name.size())));
    }

    /// Tells one connection of every program from all the others: its process in the upper half.
    static std::uint64_t tagOfNewConnection() {
        static std::atomic<std::uint32_t> connections{0};
        return (static_cast<std::uint64_t>(getpid()) << 32) | ++connections;
    }

private:
    static bool isAlive(std::uint64_t tag) { return kill(static_cast<pid_t>(tag >> 32), 0) == 0 || errno == EPERM; }

    /// On the clock that every program shares, cut to 32 bits, which is enough to tell a moment ago from now.
    static std::uint32_t nowInMilliseconds() {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return static_cast<std::uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1'000'000);
    }

    [[nodiscard]] bool isStillTurnOf(std::uint64_t tag) const {
        const std::uint32_t since = std::atomic_ref(shared_->nextSince).load(std::memory_order_acquire);
        return nowInMilliseconds() - since < turnLastsMs && isAlive(tag);
    }

    static constexpr std::size_t nameLength = 112;
    struct Shared {
        std::uint32_t ended;
        std::uint32_t nextSince; ///< when the writer whose turn is next last said that it waits
        std::uint64_t writer;    ///< the tag of the writer that has named itself, or 0
        std::uint64_t next;      ///< the tag of the writer whose turn is next, or 0
        std::array<char, nameLength> name;
    };
    static constexpr std::size_t mapped = sizeof(Shared);
    Shared* shared_ = nullptr;
    bool tried_ = false;
};

} // namespace db::sqlite

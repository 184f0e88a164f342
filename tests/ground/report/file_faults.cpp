#include "tests/ground/report/file_faults.hpp"

#include "ground/report/output/workstation_printer.hpp"
#include "tests/support/child_process.hpp"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

namespace file_faults {
namespace {

std::mutex armed;
QByteArray killSuffix;
QByteArray failSuffix;
QByteArray takenPath;
QByteArray takenContent;
std::atomic<bool> unnamedRefused = false;
std::atomic<bool> renamesReplace = false;
QByteArray linkedKillSuffix;
QByteArray countedSuffix;
std::atomic<int> looks = 0;
QByteArray slowSuffix;
std::chrono::milliseconds slowFor{};
std::atomic<bool> slowed = false;

template <typename Function>
Function* original(const char* name) {
    return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

/// The path of a name in the folder that a descriptor holds open, or of a path.
QByteArray pathOf(int folder, const char* name) {
    if (folder == AT_FDCWD || name[0] == '/')
        return name;
    char path[PATH_MAX];
    const ssize_t length = readlink(("/proc/self/fd/" + QByteArray::number(folder)).constData(), path, sizeof path - 1);
    return length < 0 ? QByteArray(name) : QByteArray(path, length) + '/' + name;
}

/// Runs the fault armed for a file about to be named `to` in `folder`. False when the naming is to fail, as errno says.
bool naming(int folder, const char* to) {
    const QByteArray name = pathOf(folder, to);
    // Slow without holding the faults, so that other threads' calls meanwhile go on.
    if (const auto slow =
            [&] {
                const std::scoped_lock lock(armed);
                return !slowSuffix.isEmpty() && name.endsWith(slowSuffix) ? slowFor : std::chrono::milliseconds{};
            }();
        slow > std::chrono::milliseconds::zero()) {
        slowed = true;
        std::this_thread::sleep_for(slow);
    }
    const std::scoped_lock lock(armed);
    if (!killSuffix.isEmpty() && name.endsWith(killSuffix))
        raise(SIGKILL);
    if (!failSuffix.isEmpty() && name.endsWith(failSuffix)) {
        errno = ENOSPC;
        return false;
    }
    if (!takenPath.isEmpty() && name == takenPath) {
        takenPath.clear();
        if (FILE* file = std::fopen(name.constData(), "wx")) {
            std::fwrite(takenContent.constData(), 1, static_cast<std::size_t>(takenContent.size()), file);
            std::fclose(file);
        }
    }
    return true;
}

} // namespace

void killWhenNaming(const QByteArray& suffix) {
    const std::scoped_lock lock(armed);
    killSuffix = suffix;
}

void slowWhenNaming(const QByteArray& suffix, std::chrono::milliseconds taking) {
    const std::scoped_lock lock(armed);
    slowSuffix = suffix;
    slowFor = taking;
    slowed = false;
}

bool namingIsSlowed() {
    return slowed;
}

void failWhenNaming(const QByteArray& suffix) {
    const std::scoped_lock lock(armed);
    failSuffix = suffix;
}

void anotherTakesFirst(const QByteArray& path, const QByteArray& content) {
    const std::scoped_lock lock(armed);
    takenPath = path;
    takenContent = content;
}

void refuseUnnamedFiles() {
    unnamedRefused = true;
}

void refuseRenamesThatDoNotReplace() {
    renamesReplace = true;
}

void killOnceLinked(const QByteArray& suffix) {
    const std::scoped_lock lock(armed);
    linkedKillSuffix = suffix;
}

/// Dies if the file just linked under `to` is to die so.
void linked(const char* to) {
    const std::scoped_lock lock(armed);
    if (!linkedKillSuffix.isEmpty() && QByteArray(to).endsWith(linkedKillSuffix))
        raise(SIGKILL);
}

void countLooksAt(const QByteArray& suffix) {
    const std::scoped_lock lock(armed);
    countedSuffix = suffix;
    looks = 0;
}

int looksCounted() {
    return looks;
}

/// Counts a look at a name, when it ends in the suffix counted.
void looking(const char* at) {
    const std::scoped_lock lock(armed);
    if (!countedSuffix.isEmpty() && QByteArray(at).endsWith(countedSuffix))
        ++looks;
}

void clear() {
    const std::scoped_lock lock(armed);
    countedSuffix.clear();
    slowSuffix.clear();
    killSuffix.clear();
    linkedKillSuffix.clear();
    renamesReplace = false;
    failSuffix.clear();
    takenPath.clear();
    unnamedRefused = false;
}

QString jobKilledAsItNamed(const Settings& settings, const Clock& clock, const QString& workstation,
                           const report::Document& document) {
    ChildProcess till([&](const Channel& test) {
        killWhenNaming(".pdf");
        report::WorkstationPrinter killed{settings, clock, workstation};
        killed.printLater(document, [](const QString&) {}, {.handing = [&test](const QString& named) {
                              test.send(named);
                              return std::optional<QString>();
                          }});
        killed.waitUntilPrinted();
    });
    const QString job = till.receive();
    EXPECT_FALSE(till.succeeded());
    return job;
}

} // namespace file_faults

namespace file_faults {

/// The mode that an open call carries after its flags, where they create a file; none else.
mode_t modeOf(int flags, va_list arguments) {
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(arguments, mode_t) : 0;
}

} // namespace file_faults

// NOLINTBEGIN: the C library's own names and signatures, which these take over.
extern "C" {

int openat(int folder, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = file_faults::modeOf(flags, arguments);
    va_end(arguments);
    if ((flags & O_TMPFILE) == O_TMPFILE && file_faults::unnamedRefused) {
        errno = EOPNOTSUPP;
        return -1;
    }
    static auto* const real = file_faults::original<int(int, const char*, int, ...)>("openat");
    return real(folder, path, flags, mode);
}

// A path opened is one opened in the working folder, faults and all.
int open(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = file_faults::modeOf(flags, arguments);
    va_end(arguments);
    return openat(AT_FDCWD, path, flags, mode);
}

int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) noexcept {
    if (!file_faults::naming(toFolder, to))
        return -1;
    static auto* const real = file_faults::original<int(int, const char*, int, const char*, int)>("linkat");
    const int result = real(fromFolder, from, toFolder, to, flags);
    if (result == 0)
        file_faults::linked(to);
    return result;
}

int link(const char* from, const char* to) noexcept {
    if (!file_faults::naming(AT_FDCWD, to))
        return -1;
    static auto* const real = file_faults::original<int(const char*, const char*)>("link");
    const int result = real(from, to);
    if (result == 0)
        file_faults::linked(to);
    return result;
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags) noexcept {
    if ((flags & RENAME_NOREPLACE) != 0 && file_faults::renamesReplace) {
        errno = EINVAL;
        return -1;
    }
    if (!file_faults::naming(toFolder, to))
        return -1;
    static auto* const real = file_faults::original<int(int, const char*, int, const char*, unsigned int)>("renameat2");
    return real(fromFolder, from, toFolder, to, flags);
}

int fstatat(int folder, const char* path, struct stat* file, int flags) noexcept {
    file_faults::looking(path);
    static auto* const real = file_faults::original<int(int, const char*, struct stat*, int)>("fstatat");
    return real(folder, path, file, flags);
}

int lstat(const char* path, struct stat* file) noexcept {
    file_faults::looking(path);
    static auto* const real = file_faults::original<int(const char*, struct stat*)>("lstat");
    return real(path, file);
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to) noexcept {
    if (!file_faults::naming(toFolder, to))
        return -1;
    static auto* const real = file_faults::original<int(int, const char*, int, const char*)>("renameat");
    return real(fromFolder, from, toFolder, to);
}

int rename(const char* from, const char* to) noexcept {
    if (!file_faults::naming(AT_FDCWD, to))
        return -1;
    static auto* const real = file_faults::original<int(const char*, const char*)>("rename");
    return real(from, to);
}
}
// NOLINTEND

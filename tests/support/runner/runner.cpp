#include <gmock/gmock.h>

#include <QByteArray>
#include <QFile>

#include <array>
#include <csignal>
#include <cstring>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

/// The test that runs, kept where a crash can still read it: a program that dies names what it was doing, whatever its
/// output was asked to leave out.
class CrashWitness final : public testing::EmptyTestEventListener {
public:
    static void watch() {
        static std::array<char, 64 * 1024> altStack{};
        stack_t stack{};
        stack.ss_sp = altStack.data();
        stack.ss_size = altStack.size();
        sigaltstack(&stack, nullptr); // so that a stack overflow is told too
        for (std::size_t i = 0; i < signals.size(); ++i) {
            struct sigaction action {};
            action.sa_handler = tell;
            action.sa_flags = SA_ONSTACK;
            sigemptyset(&action.sa_mask);
            sigaction(signals[i].number, &action, &previous[i]);
        }
#if defined(__SANITIZE_ADDRESS__)
        __sanitizer_set_death_callback([] { say("a sanitizer stopped it"); });
#endif
    }

private:
    void OnTestStart(const testing::TestInfo& test) override {
        const std::string name = std::string(test.test_suite_name()) + '.' + test.name();
        std::strncpy(running.data(), name.c_str(), running.size() - 1);
    }

    void OnTestEnd(const testing::TestInfo&) override {
        running.front() = '\0';
    }

    /// Only what is safe in a signal handler: a write, then whatever handled the signal before, or its default.
    static void say(const char* what) {
        const char* test = running.front() ? running.data() : "none (between tests)";
        for (const char* part : {"\n*** The test program crashed (", what, ") in the test ", test, "\n"})
            [[maybe_unused]] ssize_t written = write(STDERR_FILENO, part, std::strlen(part));
    }

    static void tell(int signal) {
        for (std::size_t i = 0; i < signals.size(); ++i) {
            if (signals[i].number == signal) {
                say(signals[i].name);
                sigaction(signal, &previous[i], nullptr);
            }
        }
        raise(signal);
    }

    struct Signal {
        int number;
        const char* name;
    };
    static constexpr std::array signals{Signal{SIGSEGV, "SIGSEGV"}, Signal{SIGBUS, "SIGBUS"}, Signal{SIGFPE, "SIGFPE"},
                                        Signal{SIGILL, "SIGILL"}, Signal{SIGABRT, "SIGABRT"}};
    static inline std::array<struct sigaction, signals.size()> previous{};
    static inline std::array<char, 512> running{};
};

/// Appends a line for each skipped test to the file that TEST_SKIPS names, with the engine and the test's reason, so
/// that the end of a run can say how many were skipped and why.
class SkipRecorder final : public testing::EmptyTestEventListener {
public:
    explicit SkipRecorder(QString path) : path_(std::move(path)) {}

private:
    void OnTestPartResult(const testing::TestPartResult& result) override {
        if (result.skipped())
            reason_ = QByteArray(result.message()).simplified();
    }

    void OnTestEnd(const testing::TestInfo& test) override {
        if (!test.result()->Skipped()) {
            reason_.clear();
            return;
        }
        const QByteArray line = qgetenv("TEST_ENGINE") + '\t' + test.test_suite_name() + '.' + test.name() + '\t' +
                                (reason_.isEmpty() ? QByteArray("no reason given") : reason_) + '\n';
        reason_.clear();
        // One write of one line at the end of the file, as the runs of every test program share it.
        QFile file(path_);
        if (file.open(QIODevice::WriteOnly | QIODevice::Append))
            file.write(line);
    }

    QString path_;
    QByteArray reason_;
};

} // namespace

int main(int argc, char** argv) {
    qputenv("TZ", "America/Montevideo");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleMock(&argc, argv);
    CrashWitness::watch();
    testing::UnitTest::GetInstance()->listeners().Append(new CrashWitness);
    if (const QString skips = qEnvironmentVariable("TEST_SKIPS"); !skips.isEmpty())
        testing::UnitTest::GetInstance()->listeners().Append(new SkipRecorder(skips));
    return RUN_ALL_TESTS();
}

#include "tests/support/child_process.hpp"

#include <gmock/gmock.h>

#include <csignal>

namespace {

// Runs only when a test below asks for it, in a process of its own.
TEST(CrashingOnPurpose, DISABLED_ReadsWhereNothingIs) {
    std::raise(SIGSEGV);
}

// A test program that crashes names the test that was running, however little its output was asked to say, so that a
// crash seen once under load can be followed.
TEST(TestPrograms, NameTheTestThatWasRunningWhenTheyCrash) {
    const Ended crashed = runToEnd("/proc/self/exe", {"--gtest_brief=1", "--gtest_also_run_disabled_tests",
                                                      "--gtest_filter=CrashingOnPurpose.DISABLED_ReadsWhereNothingIs"});
    EXPECT_THAT(crashed.errors,
                testing::HasSubstr("crashed (SIGSEGV) in the test CrashingOnPurpose.DISABLED_ReadsWhereNothingIs"));
}

} // namespace

// As the build that the shops run, and the day, compile it.
#ifndef NDEBUG
#define NDEBUG
#endif
#include "ground/core/invariant.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Invariant, StopsTheProgramAndSaysWhichAlsoWhereAssertionsAreCompiledOut) {
    invariant(1 + 1 == 2, "one and one make two");
    EXPECT_DEATH(invariant(1 + 1 == 3, "one and one make three"), "broken: one and one make three");
}

} // namespace

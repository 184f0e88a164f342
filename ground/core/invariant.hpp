#pragma once

#include <cstdio>
#include <cstdlib>

/// States what must hold where it can break. A developer's build, and one with the sanitizers, stops at once and says
/// which; the build that the shops run trusts it and costs nothing for it.
inline void invariant([[maybe_unused]] bool holds, [[maybe_unused]] const char* what) {
#ifndef NDEBUG
    if (!holds) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
#endif
}

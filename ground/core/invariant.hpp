#pragma once

#include <cstdio>
#include <cstdlib>

/// States what must hold where it can break. Every build checks it, the one that the shops run too: a check costs a
/// comparison, and a program that went on past a broken one would write what follows from it. It stops the program at
/// once and says which on the standard error, where whoever started the program finds it among its last words.
inline void invariant(bool holds, const char* what) {
    if (!holds) [[unlikely]] {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

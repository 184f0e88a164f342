#include "tools/power_cut/power_cut.hpp"

#include <cstdlib>

namespace {

/// Before the program's main, and so before its first connection.
__attribute__((constructor)) void installBeforeTheProgram() {
    const char* folder = std::getenv("POWER_CUT_FOLDER");
    if (folder != nullptr && *folder != '\0')
        power_cut::install(QString::fromLocal8Bit(folder), true);
}

} // namespace

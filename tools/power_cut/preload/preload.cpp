#include "tools/power_cut/power_cut.hpp"

#include <cstdlib>
#include <string_view>

namespace {

/// Before the program's main, and so before its first connection. POWER_CUT_DISK_ONLY=1 leaves the journals out.
__attribute__((constructor)) void installBeforeTheProgram() {
    const char* folder = std::getenv("POWER_CUT_FOLDER");
    const char* diskOnly = std::getenv("POWER_CUT_DISK_ONLY");
    if (folder != nullptr && *folder != '\0')
        power_cut::install(QString::fromLocal8Bit(folder), true,
                           diskOnly == nullptr || std::string_view(diskOnly) != "1");
}

} // namespace

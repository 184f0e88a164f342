#pragma once
#include "ground/core/context.hpp"
#include "ground/db/row.hpp"

namespace pos {

/// The small tables that print templates read, whole and in key order. A till loads them once, so a change reaches it
/// when it next starts.
struct CachedTables {
    std::vector<db::Row> empres;
    std::vector<db::Row> kavdef;
    std::vector<db::Row> prefve;
    std::vector<db::Row> vias;
};

/// Loads the cached tables, offering to try again for each that fails. Empty when the person gives up.
std::optional<CachedTables> loadCachedTables(Context& context);

} // namespace pos

#pragma once
#include "ground/core/context.hpp"
#include "ground/db/row.hpp"

namespace pos {

/// The small tables that print templates read, whole and in key order. A till loads them once, so a change reaches it
/// when it next starts.
struct CachedTables {
    std::vector<db::Row> company;          ///< EMPRES
    std::vector<db::Row> templateFields;   ///< KAVDEF
    std::vector<db::Row> salesPreferences; ///< PREFVE
    std::vector<db::Row> printedCopies;    ///< VIAS
};

/// Loads the cached tables, offering to try again for each that fails. Empty when the person gives up.
std::optional<CachedTables> loadCachedTables(Context& context);

} // namespace pos

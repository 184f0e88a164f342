/*
 * Hands out the till's desk, failing when there is none, and copies the stored sales preferences
 * into the settings.
 */
#include "pos/till/till.hpp"

#include "ground/db/database.hpp"
#include "schema/preferences.hpp"

#include <stdexcept>

namespace pos {

ui::Desk& Till::desk() const {
    if (desk_ == nullptr)
        throw std::logic_error("a screen was opened on a till that has no desk");
    return *desk_;
}

void copySalesPreferences(Context& context) {
    constexpr int usualFormLength = 5;
    const std::optional<db::Row> stored = context.db.find(PREFVE, ownRow);
    // With no row stored, prefmaxlin becomes 5.
    const db::Row preferences = stored.value_or(db::Row(PREFVE, {{PREFVE.PrefCantMa, usualFormLength}}));
    context.settings.setLocals("prefpctaut", preferences[PREFVE.PrefPctAut]);
    context.settings.setLocals("prefenvfam", preferences[PREFVE.PrefEnvFam]);
    context.settings.setLocals("prefmaxlin", preferences[PREFVE.PrefCantMa]);
    // Without a stored row PrefProdDif keeps its earlier value, though the three above are
    // overwritten.
    if (stored)
        context.settings.setLocals("PrefProdDif", preferences[PREFVE.PrefProdDi]);
}

} // namespace pos

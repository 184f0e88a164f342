/*
 * Collects the (product, list) pairs whose dated price has come into force, then has
 * prices::fixCurrentPrice bring each up to date. The set keeps a pair found by both queries from
 * being fixed twice.
 */
#include "daemon/prices/current_price.hpp"

#include "ground/db/database.hpp"
#include "schema/prices.hpp"
#include "shop/prices/list_price.hpp"

#include <set>

namespace noctar {
namespace {

// Compared with the time of day alone: a run begun at 23:00 is already past it and ends after one
// price.
const QTime refreshDeadline(5, 30);

/// As (product, list): the prices dated yesterday or today, and those whose change an earlier night missed.
std::set<std::pair<qint64, int>> overtakenPrices(db::Database& db, QDate today) {
    std::set<std::pair<qint64, int>> pairs;
    for (const db::Row& row : db.from(FECHAP).where(db::between(FECHAP.Fecha_prec, today.addDays(-1), today)).all())
        pairs.emplace(row[FECHAP.Cod_prod], row[FECHAP.Cod_lista]);
    for (const db::Row& row : db.from(PRODPR).where(PRODPR.VigFecha > QDate() && PRODPR.VigFecha <= today).all())
        pairs.emplace(row[PRODPR.Cod_prod], row[PRODPR.Cod_lista]);
    return pairs;
}

} // namespace

void refreshOvertakenPrices(Context& context, const std::function<bool()>& cancelled) {
    for (const auto& [product, list] : overtakenPrices(context.db, context.clock.today())) {
        prices::fixCurrentPrice(context, list, product);
        // Tested after the work, so one price is refreshed even when the run starts late or
        // cancelled.
        if (context.clock.now().time() > refreshDeadline || cancelled())
            return;
    }
}

} // namespace noctar

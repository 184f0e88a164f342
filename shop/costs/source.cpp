/*
 * Supplies cost searches with preferences, account currencies and conversions straight from the
 * database. StoredMovements keeps the inherited defaults for searches made ahead, so it never
 * reports one as already done.
 */
#include "shop/costs/source.hpp"

#include "ground/db/database.hpp"
#include "schema/ledger.hpp"
#include "schema/preferences.hpp"
#include "schema/products.hpp"

namespace costs {

StockPreferences readStockPreferences(db::Database& db) {
    const db::Row row = db.findOrBlank(SPRF, ownRow);
    return {row[SPRF.PrefCriter], row[SPRF.SPrfAbrDsc] == u"X"};
}

int accountCurrency(db::Database& db, Decimal account) {
    return db.from(IMPUTA).key(account).join(RUBROS, RUBROS.Cod_rubro == IMPUTA.Cod_rubro).value(RUBROS.Cod_moneda);
}

StoredMovements::StoredMovements(Context& context) : db_(context.db), exchange_(context) {}

// Read on first use and kept for the object's life: a later change to the stored preferences is
// not seen by it.
const StockPreferences& StoredMovements::stockPreferences() {
    if (!preferences_)
        preferences_ = readStockPreferences(db_);
    return *preferences_;
}

// Goes from the product through its family and subfamily to the account, whose heading holds the
// currency.
int StoredMovements::ownCurrency(qint64 product) {
    const auto account = db_.from(PRODUC)
                             .key(product)
                             .join(SUBFAM, SUBFAM.Cod_famili == PRODUC.Cod_famili && SUBFAM.SFamCod == PRODUC.SFamCod)
                             .value(SUBFAM.Com_imputa);
    return accountCurrency(db_, account);
}

Decimal StoredMovements::convert(Decimal amount, int from, int to, QDate date) {
    return exchange_.convert(amount, from, to, date);
}

} // namespace costs

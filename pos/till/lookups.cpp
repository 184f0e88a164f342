/*
 * Reads one column of one row by its key, with a new query at each call: no result is kept, so a
 * loop over many rows costs a query for each.
 */
#include "pos/till/lookups.hpp"

#include "ground/db/database.hpp"
#include "schema/customers.hpp"
#include "schema/products.hpp"
#include "schema/sales.hpp"

namespace pos {

QString customerName(Context& context, int customer) {
    return context.db.from(DEUDOR).key(customer).value(DEUDOR.Nom_deudor);
}

QString productDescription(Context& context, qint64 product) {
    return context.db.from(PRODUC).key(product).value(PRODUC.Des_prod);
}

int openerOf(Context& context, const QString& session) {
    return context.db.from(KSESION).key(session).value(KSESION.UsuaCod);
}

} // namespace pos

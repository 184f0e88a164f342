/*
 * Builds the queries behind the account panels. Nothing is read here: callers receive a query that
 * they can still limit before running it. Both searches for authorised persons start from
 * personsWhoMayBuy, so a change to who may buy reaches both.
 */
#include "pos/sale/customer/searches.hpp"

#include "ground/db/database.hpp"
#include "schema/customers.hpp"

namespace pos {
namespace {

db::Query personsWhoMayBuy(Context& context) {
    return context.db.from(SUBCLI).where(SUBCLI.SCliStatus > 0).orderByKey();
}

} // namespace

db::Query accountsFromName(Context& context, const QString& first) {
    // The same key filters and sorts, so the list begins at the name typed. The account's key then
    // settles the order of equal names.
    const auto name = db::nameKey(DEUDOR.Nom_deudor);
    return context.db.from(DEUDOR)
        .select(DEUDOR.Nro_deudor, DEUDOR.Nom_deudor, DEUDOR.Ruc_deudor, DEUDOR.DeudCobNro)
        .where(name >= db::nameKeyOf(first))
        .orderBy(name)
        .orderByKey();
}

db::Query accountsWithDocument(Context& context, const QString& document) {
    return context.db.from(DEUDOR).where(DEUDOR.Ruc_deudor == document).orderByKey();
}

db::Query accountsWithCollectionNumber(Context& context, qint64 number, const QString& name) {
    return context.db.from(DEUDOR)
        .where(DEUDOR.DeudCobNro == number && db::startsWith(DEUDOR.Nom_deudor, name))
        .orderByKey();
}

db::Query authorisedPersonsOf(Context& context, int customer) {
    return personsWhoMayBuy(context).key(customer);
}

// Unlike authorisedPersonsOf, this also requires DeudAbre on the account. The join supplies that
// column and the holder's name.
db::Query authorisedPersonsWithCard(Context& context, int identityCard, const QString& name) {
    return personsWhoMayBuy(context)
        .join(DEUDOR, DEUDOR.Nro_deudor == SUBCLI.Nro_deudor)
        .where(SUBCLI.SCliCed == identityCard && DEUDOR.DeudAbre == true && db::startsWith(DEUDOR.Nom_deudor, name));
}

} // namespace pos

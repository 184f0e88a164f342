/*
 * Fills in the stock and price-list rows of a product, answers small lookups about it, and spreads
 * one product's weight over the others of its master. The functions that write open their own
 * transaction and commit it once, after the last write. Replication reads the source's percentages
 * from the weight map first, then walks the master's subfamilies and their products, drops those
 * that fail the filter and rewrites the weight of the rest. A table of axes lets the same loop
 * treat size, variant and colour alike.
 */
#include "backoffice/products/side_jobs.hpp"

#include "ground/db/database.hpp"
#include "schema/code_tables.hpp"
#include "schema/maps.hpp"
#include "schema/preferences.hpp"
#include "schema/prices.hpp"
#include "schema/products.hpp"
#include "schema/stock.hpp"

#include <array>

namespace backoffice {

namespace {

constexpr int unsetMaximum = 100;
// Percentages are parts of 100, so this is the value that leaves a weight as it is: weight * 100 /
// 100.
const Decimal whole = 100;

/// The "to" code that stored maps use for a row that no longer applies.
constexpr int withdrawn = -8;

/// One of the three attributes by which a weight map scales.
struct Axis {
    // Used only to reach the table, which is then searched by map and attribute code.
    const db::Integer& from;
    const db::Integer& to;
    const db::Number& percent;
    // A pointer to member, so that one axis reads its code from the source and from a candidate in
    // the same way.
    int WeightSource::*code;
};

// The position of an axis here is also its index in `sourcePercent` in replicateWeightToMaster.
const std::array axes{
    Axis{MAPTAL.TalleNro1, MAPTAL.TalleNro2, MAPTAL.TallePct, &WeightSource::size},
    Axis{MAPVAR.VariNro1, MAPVAR.VariNro2, MAPVAR.VariPct, &WeightSource::variant},
    Axis{MAPCOL.ColrCod1, MAPCOL.ColrCod2, MAPCOL.ColrPct, &WeightSource::colour},
};

/// The map's percentage for one size, variant or colour. A missing row counts as the whole, and so do a withdrawn
/// row and a row that holds 0, as the map form stores in every colour row: dividing or multiplying by it would leave
/// a weight of nothing.
Decimal percentFor(db::Database& db, int map, const Axis& axis, int code) {
    const std::optional<db::Row> row = db.from(axis.from.table()).key(map, code).first();
    // The missing row is tested first, because the other two tests dereference it.
    if (!row || (*row)[axis.to] == withdrawn || (*row)[axis.percent] == 0)
        return whole;
    return (*row)[axis.percent];
}

/// The source's attributes as another product's row holds them.
WeightSource attributesOf(const db::Row& product) {
    // The master, the weight and the map keep their defaults, so the result serves to compare
    // attributes and to name the row, not as a source to replicate from.
    return {.product = product[PRODUC.Cod_prod],
            .subfamily = product[PRODUC.SFamCod],
            .size = product[PRODUC.TalleNro],
            .variant = product[PRODUC.VariNro],
            .colour = product[PRODUC.ColrCod],
            .origin = product[PRODUC.OrigNro],
            .batch = product[PRODUC.PartiCod],
            .factor = product[PRODUC.ProdFactor]};
}

// An attribute that the filter does not require passes whatever its values: with only size
// required, two products of size 4 agree even if their colours are 1 and 7. The subfamily is not
// compared here, because replicateWeightToMaster settles it before it reads any product.
bool passes(const ReplicationFilter& filter, const WeightSource& source, const WeightSource& target) {
    const auto agrees = [](bool required, const auto& mine, const auto& theirs) { return !required || mine == theirs; };
    return agrees(filter.size, source.size, target.size) && agrees(filter.variant, source.variant, target.variant) &&
           agrees(filter.colour, source.colour, target.colour) && agrees(filter.origin, source.origin, target.origin) &&
           agrees(filter.batch, source.batch, target.batch) && agrees(filter.factor, source.factor, target.factor);
}

/// Whether the weight map scales at all: a map of type "I", or one that is not there, copies the weight as it is.
bool mapScales(db::Database& db, int map) {
    if (map <= 0)
        return false;
    const std::optional<db::Row> row = db.find(MAPA, map);
    return row && (*row)[MAPA.MapaTipo] != MapKind::Unscaled;
}

} // namespace

void addToEveryDepot(Context& context, qint64 product) {
    db::Transaction transaction(context.db);
    // Read for update inside the transaction, so that the minimum copied below and the maximum
    // settled at the end belong to one state of the product.
    const std::optional<db::Row> stored = context.db.findForUpdate(PRODUC, product);
    if (stored) {
        for (const int depot : context.db.from(DEPOSI).orderByKey().values(DEPOSI.Cod_deposi)) {
            // Inserted only when absent: on a server a refused insert would cost the transaction.
            if (!context.db.find(STKDEP, product, depot))
                context.db.insert(STKDEP, {{STKDEP.Cod_prod, product},
                                           {STKDEP.Cod_deposi, depot},
                                           {STKDEP.StkDMinimo, (*stored)[PRODUC.Stkmin_pro]}});
        }
        // Only an exact 0 is replaced, so a second run finds 100 and leaves it.
        if ((*stored)[PRODUC.Stkmax_pro] == 0)
            context.db.from(PRODUC).key(product).update({{PRODUC.Stkmax_pro, unsetMaximum}});
    }
    transaction.commit();
}

void addToSalesLists(Context& context, qint64 product, const ListTerms& terms) {
    const int apart = context.db.findOrBlank(PREFVE, 0)[PREFVE.PrefLiPrID];
    db::Transaction transaction(context.db);
    const std::vector<int> lists = context.db.from(LISTA)
                                       .where(LISTA.ListaTipo == PriceListKind::Sale && LISTA.Cod_lista != apart)
                                       .orderByKey()
                                       .values(LISTA.Cod_lista);
    for (const int list : lists) {
        // Looked up first for the same reason as with the depots: a refused insert could cost the
        // rows already added for earlier lists.
        if (!context.db.find(PRODPR, list, product))
            context.db.insert(PRODPR, {{PRODPR.Cod_lista, list},
                                       {PRODPR.Cod_prod, product},
                                       {PRODPR.Lista_impu, terms.imputation},
                                       {PRODPR.Pcod_iva, terms.vat},
                                       {PRODPR.Upre_venta, terms.unitsPerPrice}});
    }
    transaction.commit();
}

QString masterDescription(Context& context, qint64 master) {
    return context.db.findOrBlank(MASTER, master)[MASTER.MastDes];
}

// Leaving out the product itself lets it keep its own alternative code when it is checked again. A
// blank alternative gets no special treatment here.
bool alternativeCodeTaken(Context& context, qint64 product, const QString& alternative) {
    return context.db.from(PRODUC)
        .where(PRODUC.ProdCodAlt == alternative && PRODUC.Cod_prod > 0 && PRODUC.Cod_prod != product)
        .exists();
}

QString folderTypeDescription(Context& context, const QString& type) {
    return context.db.findOrBlank(CARPTI, type)[CARPTI.CarpTipoDe];
}

// The new weight is the source's, times the target's percentage, over the source's percentage, one
// axis after another. With a weight of 10, the source's size at 50, the target's at 80 and the
// other axes at 100, the target gets 10 * 80 / 50 = 16. The target's former weight plays no part,
// so repeating the run with the same map gives the same result.
void replicateWeightToMaster(Context& context, const WeightSource& source, const ReplicationFilter& filter) {
    db::Database& db = context.db;
    const bool scales = mapScales(db, source.weightMap);
    // An axis stays at 100 when the map does not scale or the source has no code on it. No entry
    // can be 0, since percentFor turns 0 into 100, so the division below always has a divisor.
    std::array<Decimal, axes.size()> sourcePercent{whole, whole, whole};
    for (std::size_t axis = 0; scales && axis < axes.size(); ++axis) {
        if (const int code = source.*axes[axis].code; code > 0)
            sourcePercent[axis] = percentFor(db, source.weightMap, axes[axis], code);
    }

    db::Transaction transaction(db);
    // A missing master leaves the list of subfamilies empty, and only that makes it right to
    // dereference `master` inside the loop.
    const std::optional<db::Row> master = db.find(MASTER, source.master);
    const std::vector<int> subfamilies =
        master ? db.from(MASTSF).where(MASTSF.MastCod == source.master).orderByKey().values(MASTSF.SFamCod)
               : std::vector<int>();
    for (const int subfamily : subfamilies) {
        // When the subfamily is required, a master that does not list the source's own subfamily
        // leads to no update at all.
        if (filter.subfamily && subfamily != source.subfamily)
            continue;
        // Naming the master is not enough: the product must also have the master's group and
        // family, and one of its subfamilies.
        const std::vector<db::Row> candidates =
            db.from(PRODUC)
                .where(PRODUC.ProdMastCo == source.master && PRODUC.SFamCod == subfamily &&
                       PRODUC.ProdGrupCo == (*master)[MASTER.ProdGrupCo] &&
                       PRODUC.Cod_famili == (*master)[MASTER.Cod_famili] && PRODUC.Cod_prod != source.product)
                .orderByKey()
                .forUpdate()
                .all();
        for (const db::Row& candidate : candidates) {
            const WeightSource target = attributesOf(candidate);
            if (!passes(filter, source, target))
                continue;
            Decimal weight = source.weight;
            for (std::size_t axis = 0; scales && axis < axes.size(); ++axis) {
                const int mine = source.*axes[axis].code;
                const int theirs = target.*axes[axis].code;
                // A target without a code counts as 100 while the source's percentage still
                // divides: a source of 10 at 50 gives it 20. When the source has no code, both
                // sides are 100 and the axis changes nothing.
                const Decimal percent =
                    mine > 0 && theirs > 0 ? percentFor(db, source.weightMap, axes[axis], theirs) : whole;
                weight = weight * percent / sourcePercent[axis];
            }
            // The map is stored along with the weight even when it did not scale.
            db.from(PRODUC)
                .key(target.product)
                .update({{PRODUC.ProdPeso, weight}, {PRODUC.PesoMapa, source.weightMap}});
        }
    }
    transaction.commit();
}

} // namespace backoffice

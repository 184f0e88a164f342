/*
 * Calls the jobs that go with storing a product directly, without opening a form, and compares the
 * rows they leave. The first tests cover the depot rows, the sales list rows, the check for a
 * repeated alternative code and the description of a master. The second fixture builds a master,
 * its subfamilies and a weight map, and the tests there change a shared `source` before each run
 * to see which products receive its weight and at what scale.
 */
#include "backoffice/products/side_jobs.hpp"
#include "schema/code_tables.hpp"
#include "schema/maps.hpp"
#include "schema/preferences.hpp"
#include "schema/prices.hpp"
#include "schema/products.hpp"
#include "schema/stock.hpp"
#include "tests/support/office/office_test.hpp"

namespace backoffice {
namespace {

using testing::ElementsAre;

class SideJobs : public OfficeTest {
protected:
    // The values are taken by copy because the code is appended to them before the insert; columns
    // that are not named keep their defaults.
    void product(qint64 code, std::vector<db::Assignment> values = {}) {
        values.push_back({PRODUC.Cod_prod, code});
        db.insert(PRODUC, values);
    }
    // Joins the weight and its map, as in "10.45 7", so that one comparison shows whether both
    // were written. The product must exist.
    QString weightOf(qint64 code) {
        const db::Row row = db.find(PRODUC, code).value();
        return row[PRODUC.ProdPeso].toString() + " " + QString::number(row[PRODUC.PesoMapa]);
    }
};

// Depot 2 already has a row for product 10 and keeps its minimum of 9, while depots 1 and 3 take
// the product's own 5.25. Product 30 has no row and gets nothing. A maximum of 0 becomes 100; the
// 50 of product 20 stays.
TEST_F(SideJobs, ANewProductGetsARowInEveryDepotAndAMaximumOfAHundredForNone) {
    for (const int depot : {1, 2, 3})
        db.insert(DEPOSI, {{DEPOSI.Cod_deposi, depot}});
    db.insert(STKDEP, {{STKDEP.Cod_prod, 10}, {STKDEP.Cod_deposi, 2}, {STKDEP.StkDMinimo, 9}});
    product(10, {{PRODUC.Stkmin_pro, Decimal::scaled(525, 2)}});
    product(20, {{PRODUC.Stkmax_pro, 50}});

    addToEveryDepot(office, 10);
    addToEveryDepot(office, 20);
    addToEveryDepot(office, 30);
    EXPECT_THAT(stored(STKDEP, STKDEP.Cod_prod, STKDEP.Cod_deposi, STKDEP.StkDMinimo, STKDEP.Stk_deposi),
                ElementsAre("10 | 1 | 5.25 | 0", "10 | 2 | 9 | 0", "10 | 3 | 5.25 | 0", "20 | 1 | 0 | 0",
                            "20 | 2 | 0 | 0", "20 | 3 | 0 | 0"));
    EXPECT_THAT(stored(PRODUC, PRODUC.Cod_prod, PRODUC.Stkmax_pro), ElementsAre("10 | 100", "20 | 50"));
}

// Of four lists only list 1 gains a row: 2 is the one named in the preferences, 3 is for
// purchases, and 4 already carries the product.
TEST_F(SideJobs, ANewProductGoesIntoTheSalesListsButTheOneThePreferencesKeepApart) {
    db.insert(LISTA, {{LISTA.Cod_lista, 1}});
    db.insert(LISTA, {{LISTA.Cod_lista, 2}});
    db.insert(LISTA, {{LISTA.Cod_lista, 3}, {LISTA.ListaTipo, PriceListKind::Purchase}});
    db.insert(LISTA, {{LISTA.Cod_lista, 4}});
    db.insert(PREFVE, {{PREFVE.PrefCod, 0}, {PREFVE.PrefLiPrID, 2}});
    // This row has to survive as it is, with 3 units per price and not the 6 passed below.
    db.insert(PRODPR, {{PRODPR.Cod_lista, 4}, {PRODPR.Cod_prod, 10}, {PRODPR.Upre_venta, 3}});

    addToSalesLists(office, 10, {.vat = 22, .unitsPerPrice = 6, .imputation = Decimal::scaled(410101, 2)});
    EXPECT_THAT(stored(PRODPR, PRODPR.Cod_lista, PRODPR.Cod_prod, PRODPR.Pcod_iva, PRODPR.Upre_venta, PRODPR.Lista_impu,
                       PRODPR.Precio_vig, PRODPR.VigFecha, PRODPR.PromAble),
                ElementsAre("1 | 10 | 22 | 6 | 4101.01 | 0 |  | N", "4 | 10 | 0 | 3 | 0 | 0 |  | N"));
}

// A product's own code is not taken, but 779 is taken even for 10 and 20, since each finds the
// other. The code of product 0 is ignored, and blanks at the end of the typed code make no
// difference.
TEST_F(SideJobs, AnAlternativeCodeIsTakenWhenAnotherProductAboveZeroHoldsIt) {
    product(0, {{PRODUC.ProdCodAlt, "CERO"}});
    product(10, {{PRODUC.ProdCodAlt, "779"}});
    product(20, {{PRODUC.ProdCodAlt, "779"}});
    product(30, {{PRODUC.ProdCodAlt, "SOLO"}});
    struct Case {
        qint64 product;
        QString code;
        bool taken;
    };
    for (const Case& each :
         {Case{30, "NADIE", false}, Case{30, "SOLO", false}, Case{30, "779", true}, Case{99, "SOLO", true},
          Case{99, "CERO", false}, Case{10, "779", true}, Case{20, "779  ", true}})
        EXPECT_EQ(alternativeCodeTaken(office, each.product, each.code), each.taken)
            << each.product << " " << each.code.toStdString();
}

TEST_F(SideJobs, AMastersDescriptionIsBlankWithoutItsRow) {
    db.insert(MASTER, {{MASTER.MastCod, 5}, {MASTER.MastDes, "REMERA"}});
    EXPECT_EQ(masterDescription(office, 5), "REMERA");
    // Trimmed, so that an empty text and one made of blanks both pass.
    EXPECT_EQ(masterDescription(office, 0).trimmed(), "");
}

/// A master of shirts in family 1 and group 2, with two subfamilies, and a map that scales by size and variant.
class WeightReplication : public SideJobs {
protected:
    static constexpr qint64 shirts = 500;
    static constexpr int map = 7;

    WeightReplication() {
        db.insert(MASTER, {{MASTER.MastCod, shirts}, {MASTER.Cod_famili, 1}, {MASTER.ProdGrupCo, 2}});
        for (const int subfamily : {3, 4})
            db.insert(MASTSF, {{MASTSF.MastCod, shirts}, {MASTSF.SFamCod, subfamily}});
        db.insert(MAPA, {{MAPA.MapaCod, map}, {MAPA.MapaTipo, MapKind::Scale}});
        const auto size = [&](int code, Decimal percent, int to = 0) {
            db.insert(
                MAPTAL,
                {{MAPTAL.MapaCod, map}, {MAPTAL.TalleNro1, code}, {MAPTAL.TalleNro2, to}, {MAPTAL.TallePct, percent}});
        };
        size(1, 100);
        size(2, 110);
        size(3, 80);
        // The negative second size withdraws the row. Were it still in force, a shirt of size 4
        // would receive 20 instead of 10.
        size(4, 200, -8);
        db.insert(MAPVAR, {{MAPVAR.MapaCod, map}, {MAPVAR.VariNro1, 1}, {MAPVAR.VariPct, 100}});
        db.insert(MAPVAR, {{MAPVAR.MapaCod, map}, {MAPVAR.VariNro1, 2}, {MAPVAR.VariPct, 95}});
        // As the map form stores every colour row.
        db.insert(MAPCOL, {{MAPCOL.MapaCod, map}, {MAPCOL.ColrCod1, 5}, {MAPCOL.ColrPct, 0}});
        db.insert(MAPCOL, {{MAPCOL.MapaCod, map}, {MAPCOL.ColrCod1, 6}, {MAPCOL.ColrPct, 0}});
    }

    /// `differences` replace the values that the master's products have in common.
    void shirt(qint64 code, int size, int variant, const std::vector<db::Assignment>& differences = {}) {
        std::vector<db::Assignment> values{
            {PRODUC.ProdMastCo, shirts}, {PRODUC.Cod_famili, 1},    {PRODUC.ProdGrupCo, 2}, {PRODUC.SFamCod, 3},
            {PRODUC.TalleNro, size},     {PRODUC.VariNro, variant}, {PRODUC.ProdPeso, 1}};
        for (const db::Assignment& difference : differences) {
            // A replaced column is removed first, so that the insert does not name the same column
            // twice.
            std::erase_if(values, [&](const db::Assignment& value) { return value.column == difference.column; });
            values.push_back(difference);
        }
        product(code, values);
    }

    // The weight to copy comes from here and not from the row of product 1, which holds 1 while
    // this says 10. The form can therefore pass on a weight that is not stored yet.
    WeightSource source{.product = 1,
                        .master = shirts,
                        .subfamily = 3,
                        .size = 1,
                        .variant = 1,
                        .colour = 5,
                        .factor = 1,
                        .weight = 10,
                        .weightMap = map};
};

// Each factor is the target's percentage over the source's. Source size 1 and variant 1 both stand
// at 100, so the first run reads as plain percentages; the second moves the source to size 3, at
// 80, and the division begins to show.
TEST_F(WeightReplication, ScalesByTheMapForEachSizeVariantAndColourAgainstTheSource) {
    shirt(1, 1, 1);
    shirt(2, 2, 2, {{PRODUC.ColrCod, 6}});
    shirt(3, 0, 1);
    shirt(4, 4, 0);
    shirt(5, 3, 1, {{PRODUC.SFamCod, 4}});

    // An empty filter compares nothing, so shirt 5 is reached although its subfamily is 4 and the
    // source's is 3.
    replicateWeightToMaster(office, source, {});
    EXPECT_EQ(weightOf(1), "1 0");     // the source itself is never written
    EXPECT_EQ(weightOf(2), "10.45 7"); // 10 × 110 ÷ 100 × 95 ÷ 100, and no colour row of 0 counts
    EXPECT_EQ(weightOf(3), "10 7");    // without a size it takes the whole
    EXPECT_EQ(weightOf(4), "10 7");    // a withdrawn row counts as absent
    EXPECT_EQ(weightOf(5), "8 7");

    source.size = 3;
    // Without the subfamily filter shirt 5 would now get 10, being of the source's own size; its 8
    // shows that it was skipped.
    replicateWeightToMaster(office, source, {.subfamily = true});
    EXPECT_EQ(weightOf(3), "12.5 7"); // 10 × 100 ÷ 80
    EXPECT_EQ(weightOf(5), "8 7");    // another subfamily, left as it was
}

// Shirt 3 lies outside the master's group and shirt 4 outside its subfamilies, and no flag of the
// filter asks for either condition. Shirt 2 differs from the source in size, 5 in origin and 6 in
// factor, which the flags do compare.
TEST_F(WeightReplication, TouchesOnlyTheProductsOfTheMastersFamilyGroupAndSubfamiliesThatPassTheFilter) {
    shirt(2, 2, 1);
    shirt(3, 1, 1, {{PRODUC.ProdGrupCo, 9}});
    shirt(4, 1, 1, {{PRODUC.SFamCod, 8}});
    shirt(5, 1, 1, {{PRODUC.OrigNro, 3}});
    shirt(6, 1, 1, {{PRODUC.ProdFactor, 2}});
    shirt(7, 1, 1, {{PRODUC.ProdFactor, 1}});

    replicateWeightToMaster(office, source, {.size = true, .origin = true, .factor = true});
    for (const qint64 untouched : {2, 3, 4, 5, 6})
        EXPECT_EQ(weightOf(untouched), "1 0") << untouched;
    EXPECT_EQ(weightOf(7), "10 7");
}

// Size 2 and variant 2 would give 10.45 on a scaling map. Here the weight arrives unchanged,
// whether the map is of another kind, is 0 or has no row, and the map's code is written beside it
// in each case.
TEST_F(WeightReplication, AMapThatDoesNotScaleCopiesTheWeightAsItIs) {
    shirt(2, 2, 2);
    db.from(MAPA).key(map).update({{MAPA.MapaTipo, MapKind::Unscaled}});
    replicateWeightToMaster(office, source, {});
    EXPECT_EQ(weightOf(2), "10 7");

    source.weightMap = 0;
    replicateWeightToMaster(office, source, {});
    EXPECT_EQ(weightOf(2), "10 0");

    source.weightMap = 99; // no such map
    source.weight = Decimal::scaled(12345, 4);
    replicateWeightToMaster(office, source, {});
    EXPECT_EQ(weightOf(2), "1.2345 99");
}

} // namespace
} // namespace backoffice

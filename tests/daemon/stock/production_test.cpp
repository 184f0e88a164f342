/*
 * Builds recipes and payroll rows, then checks the bill of materials, the production cost and the
 * value of an hour of work. Flour is the purchased material that the costs come down to, at 10
 * pesos from the purchase posted by the constructor. Bills are asked for 10 pies, while costs are
 * for one. The helpers return row builders, so a test can alter a line after it is stored and ask
 * again; cost() opens a new batch each time and so sees the change.
 */
#include "daemon/stock/bill_of_materials.hpp"
#include "daemon/stock/labour.hpp"
#include "daemon/stock/production_cost.hpp"
#include "schema/production.hpp"
#include "tests/daemon/stock/stock_test.hpp"

namespace noctar {
namespace {

using Fault = BillOfMaterials::Fault;

struct Production : StockTest {
    static constexpr qint64 pie = 1;
    static constexpr qint64 dough = 2;
    static constexpr qint64 filling = 3;
    static constexpr qint64 flour = yerba;
    static inline const QDate january{2026, 1, 1};

    Production() {
        shop.product(pie);
        post(purchase(1, 10));
    }

    // Stores the version's header and one material line, for a reference quantity of 1. Flour is
    // costed by its last purchase and other materials by their own production.
    seed::RowBuilder takes(qint64 product, Decimal quantity, qint64 material, QDate version = january) {
        shop.put(PRPROM, {{PRPROM.PrPrProd, product}, {PRPROM.PrPrTipo, "X"}, {PRPROM.PrPrInicio, version}});
        return shop.put(PRMP, {{PRMP.PrPrProd, product},
                               {PRMP.PrPrTipo, "X"},
                               {PRMP.PrPrInicio, version},
                               {PRMP.PrPrMatP, material},
                               {PRMP.PrPrMPRef, 1},
                               {PRMP.PrPrMPCant, quantity},
                               {PRMP.PrPrMPCrit, material == flour ? "UCOM" : "PROD"}});
    }
    BillOfMaterials bill(BillDepth depth, QDate date = today) {
        return billOfMaterialsFor(context, pie, 10, date, depth);
    }
    std::optional<costs::UnitCost> cost(CostRequest request = {}) {
        request.product = pie;
        request.date = today;
        return productionCost(memory(), request);
    }

    // A null leaving date means that the person is still employed. The schedule of 8 hours turns
    // days into hours.
    void employ(int person, QDate left = {}) {
        shop.put(HORARI, {{HORARI.Cod_horari, 1}, {HORARI.Hxd_horari, 8}});
        shop.put(PERSON,
                 {{PERSON.Cod_per, person}, {PERSON.Cod_cargo, 5}, {PERSON.Cod_horari, 1}, {PERSON.Fecegr_per, left}});
    }
    // The concept gets the same code as its formula, and the formula decides how quantity and
    // amount count. The default date falls in the month before today's.
    seed::RowBuilder pay(int person, int formula, Decimal quantity, Decimal amount, QDate date = {2026, 2, 28}) {
        shop.put(HABYDE, {{HABYDE.Cod_hade, formula}, {HABYDE.Form_hade, formula}});
        return shop.put(SUEUNI, {{SUEUNI.Cod_per, person},
                                 {SUEUNI.Fech_liq, date},
                                 {SUEUNI.Liq_tipo, "MEN"},
                                 {SUEUNI.Cod_hade, formula},
                                 {SUEUNI.Liq_cantid, quantity},
                                 {SUEUNI.Liq_total, amount}});
    }
};

TEST_F(Production, BillFollowsTheVersionInForceAndScalesByTheReference) {
    takes(pie, 3, flour).set(PRMP.PrPrMPRef, 20);
    takes(pie, 7, flour, today).set(PRMP.PrPrMPRef, 0);
    // 10 pies * 3 / 20 = 1.5, still by the January version.
    EXPECT_EQ(bill(BillDepth::OneLevel, daysAgo(1)).lines.at(0).consumed, 1.5_dec);
    // A reference of zero leaves the quantity unscaled: 7, not 70.
    EXPECT_EQ(bill(BillDepth::OneLevel).lines.at(0).consumed, 7);
    EXPECT_EQ(bill(BillDepth::OneLevel, january.addDays(-1)).fault, Fault::NoProcess);
}

TEST_F(Production, NestedBillAddsUpEveryPathToAMaterial) {
    takes(pie, 2, dough);
    takes(pie, 1, filling);
    takes(pie, 2, flour);
    takes(filling, 4, dough);
    takes(dough, 3, flour);

    std::map<qint64, std::pair<Decimal, Decimal>> madeAndConsumed;
    // A material may come up on several lines, one for each path, so they are summed before
    // comparing.
    for (const BillLine& line : bill(BillDepth::AllLevels).lines) {
        madeAndConsumed[line.material].first += line.made;
        madeAndConsumed[line.material].second += line.consumed;
    }
    // Dough is 20 direct and 40 through the filling. Flour is 20 direct and 60 * 3 = 180 through
    // the dough.
    EXPECT_EQ(madeAndConsumed, (decltype(madeAndConsumed){{dough, {60, 0}}, {filling, {10, 0}}, {flour, {0, 200}}}));
    EXPECT_EQ(cost(), pesos(200));
}

TEST_F(Production, MaterialsThatListEachOtherEndTheWalk) {
    takes(pie, 1, dough);
    takes(dough, 1, filling);
    takes(filling, 1, 4);
    takes(4, 1, dough);
    takes(4, 2, flour);
    EXPECT_EQ(bill(BillDepth::AllLevels).fault, Fault::Cycle);
    // The walk stops where dough comes round again, and what was reached still counts: 2 flour at
    // 10.
    EXPECT_EQ(cost(), pesos(20));

    takes(pie, 1, pie);
    EXPECT_EQ(bill(BillDepth::AllLevels).fault, Fault::ContainsItself);
    // A product listed directly in its own recipe has no cost at all, unlike the longer loop
    // above.
    EXPECT_EQ(cost(), std::nullopt);
}

TEST_F(Production, CostHonoursTheTermsAndTheRevisionOfALine) {
    const QDate december(2025, 12, 1);
    takes(dough, 1, flour, december);
    takes(dough, 5, flour);
    // The revision pins dough to its December recipe, 1 flour instead of 5, so 3 doughs cost 30.
    auto line = takes(pie, 3, dough).set({{PRMP.PrMPRevisi, december}, {PRMP.PrPrMPDto2, 5}});
    EXPECT_EQ(cost(), pesos(30)) << "a second discount alone counts for nothing";
    line.set(PRMP.PrPrMPDto1, 10);
    // The discounts add up to 15%: 30 * 0.85 = 25.5. Applied one after the other they would give
    // 25.65.
    EXPECT_EQ(cost(), pesos(25.5_dec));

    shop.put(VREPO, {{VREPO.Cod_prod, dough}, {VREPO.VRepoFech, today}, {VREPO.VRepoMone, 1}, {VREPO.VRepoImpo, 20}});
    takes(pie, 1, flour);
    // Dough now takes its replacement value: 3 * 20 * 0.85 = 51, plus 10 for the flour, which has
    // no such value.
    EXPECT_EQ(cost({.fallback = costs::CostCriterion::Replacement}), pesos(61));
}

TEST_F(Production, HourValuePoolsLastMonthsPayroll) {
    employ(1);
    pay(1, 1, 1, 960);  // 240 hours
    // The amount is taken off too: wages are 960 - 32 + 472 + 600 = 2000, and hours 240 - 8 + 168
    // = 400.
    pay(1, 40, 8, 32);  // 8 fewer
    pay(1, 7, 3, 472);  // no hours
    pay(1, 30, 9, 999); // no wage
    pay(1, 3, 9, 999, {2026, 3, 1});
    pay(1, 4, 9, 999).set(SUEUNI.Liq_tipo, "RET");
    // Leaving on the first day of the month still counts; leaving on the day before it, as person
    // 3 does, does not.
    employ(2, {2026, 2, 1});
    pay(2, 2, 21, 600); // 168 hours
    employ(3, {2026, 1, 31});
    pay(3, 3, 9, 999);
    EXPECT_EQ(hourCost(context, 5), 5); // 2000 / 400
    // A post that nobody holds gives zero, not a division by zero.
    EXPECT_EQ(hourCost(context, 6), 0);
}

TEST_F(Production, LabourIsAddedWhenAskedFor) {
    takes(pie, 4, flour);
    employ(1);
    // 1000 for 10 hours is 100 an hour, which the 20% below raises to 120.
    pay(1, 3, 10, 1000);
    shop.put(ACTIVI, {{ACTIVI.ActiCod, 1}, {ACTIVI.ActiHs, 1}, {ACTIVI.ActiMin, 30}, {ACTIVI.Cod_cargo, 5}});
    shop.put(ZHORAS, {{ZHORAS.PrPrProd, pie},
                      {ZHORAS.PrPrTipo, "X"},
                      {ZHORAS.PrPrInicio, january},
                      {ZHORAS.ActiCod, 1},
                      {ZHORAS.PrPrHabRef, 2},
                      {ZHORAS.PrPrHabCan, 4},
                      {ZHORAS.PrPrHabPct, 20}});
    EXPECT_EQ(cost(), pesos(40));
    EXPECT_EQ(cost({.withLabour = true}), pesos(400)); // and three hours at 120
}

} // namespace
} // namespace noctar

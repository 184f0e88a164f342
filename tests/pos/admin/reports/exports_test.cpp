#include "schema/users.hpp"
#include "tests/pos/admin/reports/day_of_sales.hpp"

namespace pos {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

using Exports = DayOfSales;

TEST_F(Exports, TheDiscriminatedSummaryHasARowPerDocumentCurrencyAndMeansAndTheTotalsOfEachCurrency) {
    sellTheDay();
    EXPECT_THAT(
        written(discriminatedDaySummary(db, thisDay, Branches::all())),
        ElementsAre("SUCURSAL|TIPO|NUMERO|TIPO_ASOCIADO|NUMERO_ASOCIADO|CUENTA|MONEDA|MEDIO|VENTAS|DEVOLUCION|TOTAL|"
                    "CAJERO|TIMESTAMP",
                    "2|FACTAA|1|FACTAA|1|42|1|77|55.00|0.00|55.00|2|16/03/2026 12:00:00",
                    "2|FACTAA|1|FACTAA|1|42|1|0|10.00|0.00|10.00|2|16/03/2026 12:00:00",
                    "1|TICKAA|1|TICKAA|1|42|1|999|719.60|0.00|719.60|2|16/03/2026 00:00:00",
                    "1|TICKAA|1|TICKAA|1|42|2|5|36.60|0.00|36.60|2|16/03/2026 00:00:00",
                    "1|TICKAA|1,234,567|TICKAA|1,234,567|42|1|999|0.00|109.80|−109.80|2|16/03/2026 23:59:59",
                    "1|TICKAA|1,234,567|TICKAA|1,234,567|42|1|5|118.22|0.00|118.22|2|16/03/2026 23:59:59",
                    "1|TICKAA|1,234,567|TICKAA|1,234,567|42|2|5|0.00|24.40|−24.40|2|16/03/2026 23:59:59",
                    "0|TOTAL|0||0|0|1|0|902.82|109.80|793.02|0|", "0|TOTAL|0||0|0|2|0|36.60|24.40|12.20|0|"));

    // A document of no known session is left out; the totals stand even with nothing to total.
    db.from(KSESION).remove();
    EXPECT_THAT(only(written(discriminatedDaySummary(db, thisDay, Branches::all())), {"TIPO", "VENTAS"}),
                ElementsAre("TOTAL|0.00", "TOTAL|0.00"));
}

TEST_F(Exports, TheCompleteSummaryGivesEachTicketsSalesByCurrencyAndThenItsPapers) {
    sellTheDay();
    header({"TICKAA", 5}, at(13, 0));
    lines({"TICKAA", 5}, {{.price = 40, .currency = dollarCurrency, .kind = LineKind::Voided}});
    pay({"TICKAA", 5}, paper::cash, "0", dollarCurrency, "");

    const QStringList rows = written(completeDaySummary(db, thisDay, Branches::only(1)));
    EXPECT_EQ(rows.first(),
              "SUCURSAL|TIPO|NUMERO|TIPO_ASOCIADO|NUMERO_ASOCIADO|CUENTA|MONEDA|INFO|MEDIO|VENTAS|DEVOLUCION|"
              "TOTAL|TIPO_PAPEL|NUMERO_PAPEL|EMISOR|MONEDA_PAPEL|IMPORTE|VENCE|TIPO_RECIBO|PROD_RECIBO|"
              "CONCEPTO|MONEDA_RECIBO|MONTO_RECIBO|REFERENCIA|CAJERO|PUESTO|TIMESTAMP");
    EXPECT_THAT(only(rows, {"NUMERO", "MONEDA", "INFO", "MEDIO", "VENTAS", "DEVOLUCION", "TOTAL", "REFERENCIA"}),
                ElementsAre("1|1|VEN|999|719.60|0.00|719.60|UTE 4411", "1|2|VEN|5|36.60|0.00|36.60|UTE 4411",
                            "1|1|PAP|0|0.00|0.00|0.00|", "1|1|PAP|0|0.00|0.00|0.00|", "5|0|PAP|0|0.00|0.00|0.00|",
                            "1,234,567|1|VEN|999|0.00|109.80|−109.80|", "1,234,567|1|VEN|5|118.22|0.00|118.22|",
                            "1,234,567|2|VEN|5|0.00|24.40|−24.40|", "1,234,567|2|PAP|0|0.00|0.00|0.00|"));
    EXPECT_THAT(only(rows, {"INFO", "TIPO_PAPEL", "NUMERO_PAPEL", "EMISOR", "MONEDA_PAPEL", "IMPORTE", "VENCE"}),
                ElementsAre(HasText("VEN||"), HasText("VEN||"), "PAP|CARD|4455-0001|12|2|36.60|16/03/2026",
                            "PAP|EFEC||0|1|719.60|16/03/2026", "PAP|EFEC||0|2|0.00|16/03/2026", HasText("VEN||"),
                            HasText("VEN||"), HasText("VEN||"), "PAP|CHEQ|A-0000000000|1,234|1|8.42|16/03/2026"));
    EXPECT_THAT(rows.at(1), HasText("|0||0|0.00|UTE 4411|2|CAJA1|16/03/2026 00:00:00"));
    EXPECT_THAT(only(written(completeDaySummary(db, thisDay, Branches::only(2))), {"TIPO"}), IsEmpty());
}

TEST_F(Exports, PaymentPapersComeInOrderOfTheirNumberAndKeepACashierWhoIsGone) {
    sellTheDay();
    const QStringList layout{"SUCU",   "TIPO",   "NUMERO", "PAPEL", "NUMERO_PAPEL",
                             "EMISOR", "MONEDA", "MONTO",  "VENCE", "CAJERO"};
    const QStringList rows = written(paymentPapers(db, thisDay, Branches::all()));
    EXPECT_EQ(rows.first(), layout.join('|'));
    EXPECT_THAT(rows.mid(1), ElementsAre("1|TICKAA|1|EFEC||0|1|719.60|16/03/2026|CAJERA",
                                         "1|TICKAA|1|CARD|4455-0001|12|2|36.60|16/03/2026|CAJERA",
                                         "1|TICKAA|1234567|CHEQ|A-0000000000|1234|1|8.42|16/03/2026|CAJERA",
                                         "1|TICKAA|1|COBR|C1|0|1|500.00|16/03/2026|CAJERA"));

    db.from(USUARI).where(USUARI.UsuaCod == staff::cashier).remove();
    EXPECT_THAT(only(written(paymentPapers(db, thisDay, Branches::only(1))), {"PAPEL", "CAJERO"}),
                ElementsAre("EFEC|", "CARD|", "CHEQ|", "COBR|"));
    EXPECT_THAT(only(written(paymentPapers(db, {today.addDays(1), today}, Branches::all())), {"PAPEL"}), IsEmpty());
}

TEST_F(Exports, TillInterventionsAreTheCollectionLinesAtTheirStoredPrice) {
    sellTheDay();
    header({"TICKAA", 5}, at(13, 0));
    lines({"TICKAA", 5}, {{.price = 120, .quantity = 2, .kind = LineKind::OrderCollection, .product = 900},
                          {.price = 30, .kind = LineKind::Referenced},
                          {.price = 70, .kind = LineKind::OutsideCollection, .branch = 2}});
    EXPECT_THAT(written(tillInterventions(db, today, Branches::only(1))),
                ElementsAre("SUCURSAL|TIPO|CODIGO|CONCEPTO|MONEDA|MONTO|REFERENCIA|CAJERO",
                            "1||100||1|500.00|UTE 4411|CAJERA", "1||900||1|120.00||CAJERA", "1||100||1|70.00||CAJERA"));
    EXPECT_THAT(only(written(tillInterventions(db, today.addDays(1), Branches::all())), {"MONTO"}), IsEmpty());
}

TEST_F(Exports, SalesPerUserAddTheSellersLinesOfEveryBranchInTheCurrencyOfEachLine) {
    sellTheDay();
    header({"TICKAA", 5}, at(13, 0), SaleStatus::Confirmed, 2);
    lines({"TICKAA", 5}, {{.price = 10, .currency = dollarCurrency, .branch = 2, .vendor = 3},
                          {.price = 50, .quantity = -1, .vendor = staff::supervisor},
                          {.price = 50, .kind = LineKind::Gift, .vendor = staff::cashier},
                          {.price = 50, .currency = 97, .vendor = staff::cashier},
                          // Sold on another's account: the mark in the place of its rate bears no VAT.
                          {.price = 40, .vat = 99.99_dec, .vendor = 3}});
    EXPECT_THAT(written(salesPerUser(db, thisDay)),
                ElementsAre("CODIGO|NOMBRE|NETO_MN|IVA_MN|TOTAL_MN|NETO_US|IVA_US|TOTAL_US",
                            "3|VENDEDOR|136.90|21.32|158.22|10.00|2.20|12.20"));
}

TEST_F(Exports, PreInvoicingNamesTheTicketThatTookEachOrderOver) {
    sellTheDay();
    const DocumentKey order{"PEDIAA", 1};
    db.from(KVENTA).key(order.type, order.number).update({{KVENTA.kvenstatus, SaleStatus::PickedUp}});
    lines({"FCDOTAA", 2}, {{.price = 1, .source = order}});
    lines({"TICKAA", 6}, {{.price = 1, .source = order}});
    header({"PEDIAA", 2}, at(9, 30));
    lines({"PEDIAA", 2}, {{.price = 5, .quantity = 3, .kind = LineKind::Voided, .product = 777}});
    header({"PEDIAA", 3}, at(9, 45), SaleStatus::OrderWaiting);
    lines({"PEDIAA", 3}, {{.price = 5}});
    shop.product(100, "YERBA 1KG");

    EXPECT_THAT(written(preInvoicing(db, today, Branches::all())),
                ElementsAre("SUCURSAL|NOMBRE|FECHA|TIPO|NUMERO|STATUS|TICK|TICKNRO|PRODUCTO|DETALLE|CANTIDAD",
                            "1|CASA CENTRAL|16/03/2026|PEDIAA|1|1|TICKAA|6|100|YERBA 1KG|1.0000",
                            "1|CASA CENTRAL|16/03/2026|PEDIAA|2|0||0|777||3.0000"));
    EXPECT_EQ(ticketThatTookOrder(db, {"PEDIAA", 2}), std::nullopt);
    EXPECT_THAT(only(written(preInvoicing(db, today, Branches::only(2))), {"TIPO"}), IsEmpty());
}

TEST_F(Exports, OperationsOfARollOfThisWorkstationOnADayAndOfOneDocument) {
    sellTheDay();
    db.from(KVENTA).where(KVENTA.kventip == "TICKAA").update({{KVENTA.kvenRollSe, "R"}, {KVENTA.kvenRollNr, 12}});
    db.from(KVENTA).where(KVENTA.kvennro == 4).update({{KVENTA.LogiWkSt, "CAJA2"}});
    db.from(LOGIN).where(LOGIN.LogiWkSt == till.workstation).update({{LOGIN.WksSeNr, "SERIE-77"}});

    EXPECT_THAT(
        written(rollOperations(db, "R", 12)),
        ElementsAre("ROLLOSER|ROLLONRO|PUESTO|SERIE|FECHA|SUCURSAL|STATUS|TICK|TICKNRO|AFCTIPO|AFCNRO|"
                    "FORMNRO|MONEDA|PAGOMN|PAGOUS|SECCION",
                    "R|12|CAJA1|SERIE-77|16/03/2026|1|0|TICKAA|1|TICKAA|1|0|1|0.00|0.00|" + till.session,
                    "R|12|CAJA2||16/03/2026|1|−3|TICKAA|4|TICKAA|4|0|1|0.00|0.00|" + till.session,
                    "R|12|CAJA1|SERIE-77|16/03/2026|1|2|TICKAA|1234567|TICKAA|1234567|0|1|0.00|0.00|" + till.session,
                    "R|12|CAJA1|SERIE-77|17/03/2026|1|0|TICKAA|3|TICKAA|3|0|1|0.00|0.00|" + till.session));
    EXPECT_THAT(only(written(workstationOperations(db, till.workstation, today)),
                     {"PUESTO", "SERIE", "FECHA", "TICK", "TICKNRO", "STATUS"}),
                ElementsAre("CAJA1|SERIE-77|16/03/2026|FCDOTA|1|0", "CAJA1|SERIE-77|16/03/2026|TICKAA|1|0",
                            "CAJA1|SERIE-77|16/03/2026|PEDIAA|1|0", "CAJA1|SERIE-77|16/03/2026|FACTAA|1|0",
                            "CAJA1|SERIE-77|16/03/2026|TICKAA|1234567|2"));
    EXPECT_THAT(only(written(documentOperations(db, {"FCDOTAA", 1})), {"TICK", "TICKNRO", "SECCION"}),
                ElementsAre("FCDOTA|1|" + till.session));
    EXPECT_THAT(only(written(documentOperations(db, {"FCDOT", 1})), {"TICK"}), IsEmpty());
}

} // namespace
} // namespace pos

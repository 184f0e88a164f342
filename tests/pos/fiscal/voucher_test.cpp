#include "tests/pos/fiscal/fiscal_test.hpp"

namespace pos {
namespace {

using testing::AllOf;
using testing::HasSubstr;

class Voucher : public FiscalTest {
protected:
    /// The lines of the printed voucher, each run of blanks as one.
    QStringList printed(const DocumentKey& key) {
        printFiscalVoucher(context, key);
        QStringList lines = printer.documents.back().lines();
        for (QString& each : lines)
            each = each.simplified();
        return lines;
    }

    /// The voucher of a document once it is issued, its lines joined, for what it must say in a row.
    std::string issuedVoucher(const DocumentKey& key) {
        issued(key);
        return printed(key).join('\n').toStdString();
    }
};

TEST_F(Voucher, ShowsTheWholeDocument) {
    shop.range("FCREF").numbers(482, 900).cae(90160001234);
    shop.profile(3, "TRES CUOTAS").monthly(3);
    SaleLine reduced = line(yerba, 100, 22, 2);
    reduced.bonus = 10;
    SaleLine financed = line(rice, 1000, 10);
    financed.profile = 3;
    financed.discount = 10;
    financed.surcharge = 5;
    const DocumentKey key = store(
        "FCREF",
        {reduced, financed, ofKind(LineKind::Voided, line(milk, 999, 0)), line(milk, 40, 0, 1.5_dec),
         rounding(-0.10_dec)},
        {.invoiceData = {"ÑANDUBAY & HIJOS", "AV. BOLÍVAR 1", buyersRut}, .observation = "GRACIAS POR SU COMPRA"});
    rowOf(key).update({{KVENTA.kvenRollSe, "CR"}});
    issued(key);

    const QStringList expected = {"ALMACENES EL CEIBO S.A.",
                                  "RUT: 219990010019",
                                  "AV. 18 DE JULIO 1450",
                                  "MONTEVIDEO, MONTEVIDEO",
                                  "2400 0000",
                                  "e-Factura Serie AA Nro. 482",
                                  "Fecha 16/03/2026 Moneda UYU CREDITO",
                                  "RUT COMPRADOR: 214567890018",
                                  "ÑANDUBAY & HIJOS",
                                  "AV. BOLÍVAR 1",
                                  "ARROZ 1039,50",
                                  "LECHE",
                                  "1,50 x 40,00 60,00",
                                  "REDONDEO -0,10",
                                  "YERBA \"ÑANDÚ\" <1KG> & MÁS",
                                  "2,00 x 109,80 219,60",
                                  "Total $ 1319,00",
                                  "SubTotal 1403,90",
                                  "Descuentos 134,40",
                                  "Recargos 49,50",
                                  "IVA Mínimo 94,50",
                                  "IVA Básico 39,60",
                                  "Adenda",
                                  "GRACIAS POR SU COMPRA",
                                  "Cajero 2 CAJERA Sesión " + till.session,
                                  "Transacción TICKAA 5 16/03/2026 10:00:00",
                                  "Cliente 100.001 PUBLICO EN GENERAL",
                                  "Financiamiento",
                                  "Perfil Descripción Cuotas Importe",
                                  "999 CONTADO 0 279,50",
                                  "3 TRES CUOTAS 3 1039,50",
                                  "Código de Seguridad " + digestOf(key).left(6),
                                  "Resolución 1234/2019",
                                  "CAE 90160001234 IVA al Día",
                                  "Serie AA Rango 482 - 900"};
    EXPECT_EQ(printed(key).join('\n'), expected.join('\n'));
}

TEST_F(Voucher, ItsCodeLeadsToTheCfeAsSigned) {
    const DocumentKey key = store("FCDOT", {line(yerba, 1000.40_dec, 22)});
    issued(key);
    rowOf(key).update({{KVENTA.kvenTimeSt, clock.now().addDays(1)}}); // as a confirmation past midnight does
    shop.documentType("FCDOT", "e-Ticket", 111);
    const QString data = "219990010019,101,AA,1,1220.49,16/03/26," + digestOf(key);
    EXPECT_EQ(scanned(key), "https://www.efactura.dgi.gub.uy/consultaQR/cfe?" + data);

    shop.setting("hostQR", "prueba.example");
    EXPECT_EQ(scanned(key), "https://prueba.example/consultaQR/cfe?" + data);
    shop.company().set(EMPRES.EmprResolD, "");
    EXPECT_EQ(scanned(key), data);
}

TEST_F(Voucher, ItsCfeIsSignedOnlyWhenItStatesWhatTheVoucherPrints) {
    const DocumentKey key =
        store("FCDOT", {line(yerba, 81.9672_dec, 22, 3), line(rice, 45.4545_dec, 10), rounding(0.12_dec)});
    FiscalDocument document = readFiscalDocument(context, key).value();
    // 100 and 50 with VAT, kept as 81,9672 and 45,4545, are 300,00 and 50,00, and 0.12 is not billed.
    EXPECT_EQ(voucherTotal(document), 350.12_dec);

    document.lines.pop_back();
    const std::optional<CfeFailure> refused = signAndStoreCfe(till, key, statesWhatIsPrinted(document));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code, CfeFailure::Code::Disagrees);
    EXPECT_EQ(refused->reason, "El CFE cobra 350.12 y su comprobante impreso 350.00");
    EXPECT_EQ(rowOf(key).value(KVENTA.kvenStatDG), SigningState::Unsigned);

    EXPECT_FALSE(signAndStoreCfe(till, key, statesWhatIsPrinted(readFiscalDocument(context, key).value())));
    EXPECT_EQ(rowOf(key).value(KVENTA.kvenStatDG), SigningState::Signed);

    // A line marked as an amount to take off is stated so, whatever the line charged: it is signed as its rules have
    // it.
    const DocumentKey marked = store("FCDOT", {line(yerba, 81.9672_dec, 22), line(rice, 50, 99.98_dec)});
    EXPECT_FALSE(signAndStoreCfe(till, marked, statesWhatIsPrinted(readFiscalDocument(context, marked).value())));
    const QString cfe = rowOf(marked).value(KVENTA.kvenXML);
    EXPECT_THAT(valuesOf(cfe, "Item", 2), HasText("IndFact=7 "));
    EXPECT_THAT(valuesOf(cfe, "Item", 2), HasText("PrecioUnitario=50 "));
    EXPECT_THAT(valuesOf(cfe, "Totales"), HasText("MntTotal=100 CantLinDet=2 MontoNF=-50 MntPagar=50"));
}

TEST_F(Voucher, TheLongestOneKeepsItsCodeOnAPageThatAPrinterTakes) {
    const DocumentKey key = store("FCDOT", SaleLines(mostTicketLines, line(rice, 10, 10, 2)));
    issued(key);
    EXPECT_THAT(scanned(key), HasText(",15400.00,"));
    for (const report::Page& page : printer.documents.back().pages)
        EXPECT_LE(page.size.height(), 2000);
}

TEST_F(Voucher, WithoutACfeItEndsAtTheFinancingTable) {
    SaleLine unknownProfile = line(rice, 10, 10);
    unknownProfile.profile = 55;
    const QStringList lines =
        printed(store("FCDOT", {unknownProfile, unknownProfile}, {.invoiceData = {"ANA", "", "99999999"}}));
    EXPECT_TRUE(lines.contains("CONSUMO FINAL") && !lines.contains("ANA"));
    EXPECT_EQ(lines.back(), "55 0 22,00");
}

TEST_F(Voucher, PrintsEachLineAsItsCfeItemAndItsCfeAsksWhatWasCharged) {
    // Prices set with VAT included, kept as nets of four decimals by an older database: 100 as 81,9672, 49,90 at 10 %
    // as 45,3636 and 10,07 as 8,2541. The lines are 7 x 100 = 700,00, 3 x 49,90 = 149,70 and 10,07, which make
    // 859,77, what is charged. The CFE bills 582,0245 at 22 % as 582,02 and 128,04, and 136,0908 at 10 % as 136,09 and
    // 13,61: 859,76. The cent is paid and not billed: a rounding item of its own, so that the amount to pay is 859,77.
    // No item of goods, and no line of the voucher, takes it.
    const DocumentKey key =
        store("FCDOT", {line(yerba, 81.9672_dec, 22, 7), line(rice, 45.3636_dec, 10, 3), line(milk, 8.2541_dec, 22)});
    const std::string voucher = issuedVoucher(key);
    EXPECT_THAT(voucher, HasSubstr("ARROZ\n3,00 x 49,90 149,70\nLECHE 10,07\nYERBA \"ÑANDÚ\" <1KG> & MÁS\n"
                                   "7,00 x 100,00 700,00\nTotal $ 859,77\nSubTotal 859,77\nDescuentos 0,00\n"
                                   "Recargos 0,00\nIVA Mínimo 13,61\nIVA Básico 128,04\n"));
    EXPECT_THAT(voucher, HasSubstr("999 CONTADO 0 859,77\n"));

    const QString cfe = rowOf(key).value(KVENTA.kvenXML);
    EXPECT_THAT(valuesOf(cfe, "Item", 1), HasText("Cantidad=7 UniMed=N/A PrecioUnitario=100 MontoItem=700"));
    EXPECT_THAT(valuesOf(cfe, "Item", 2), HasText("Cantidad=3 UniMed=N/A PrecioUnitario=49.9 MontoItem=149.7"));
    EXPECT_THAT(valuesOf(cfe, "Item", 3), HasText("Cantidad=1 UniMed=N/A PrecioUnitario=10.07 MontoItem=10.07"));
    EXPECT_EQ(valuesOf(cfe, "Item", 4), "NroLinDet=4 IndFact=6 NomItem=Redondeo de totales por tasa Cantidad=1 "
                                        "UniMed=N/A PrecioUnitario=0.01 MontoItem=0.01");
    EXPECT_FALSE(cfe.contains("DescuentoMonto") || cfe.contains("RecargoMnt"));
    EXPECT_THAT(valuesOf(cfe, "Totales"), HasText("MntNetoIvaTasaMin=136.09 MntNetoIVATasaBasica=582.02 IVATasaMin=10 "
                                                  "IVATasaBasica=22 MntIVATasaMin=13.61 MntIVATasaBasica=128.04 "
                                                  "MntTotal=859.76 CantLinDet=4 MontoNF=0.01 MntPagar=859.77"));
}

TEST_F(Voucher, PrintsAWeighedQuantityAsItsCfeStatesIt) {
    // 345 and 95 a kilo set with VAT, weighed on an e-Factura: each printed line is its quantity times its price.
    SaleLine cheese = line(yerba, 282.78689_dec, 22, 1.084_dec);
    SaleLine ham = line(milk, 86.36364_dec, 10, 0.662_dec);
    SaleLine reduced = line(rice, 33.33_dec, 22, 3);
    reduced.bonus = 10;
    const DocumentKey key =
        store("FCREF", {cheese, ham, reduced}, {.invoiceData = {"ÑANDUBAY & HIJOS", "AV. BOLÍVAR 1", buyersRut}});
    // 33,33 without VAT less 10 % is 29,997, which is 36,5963 with VAT: three of them are 109,79.
    EXPECT_THAT(issuedVoucher(key),
                AllOf(HasSubstr("ARROZ\n3,00 x 36,5963 109,79\n"), HasSubstr("LECHE\n0,662 x 95,00 62,89\n"),
                      HasSubstr("YERBA \"ÑANDÚ\" <1KG> & MÁS\n1,084 x 345,00 373,98\n")));
    const QString cfe = rowOf(key).value(KVENTA.kvenXML);
    EXPECT_THAT(valuesOf(cfe, "Item", 1),
                HasText("Cantidad=1.084 UniMed=N/A PrecioUnitario=282.78689 MontoItem=306.54"));
}

TEST_F(Voucher, ItsDiscountsAndSurchargesMakeTheTotalFromItsSubTotal) {
    shop.profile(3, "TRES CUOTAS").monthly(3);
    SaleLine financed = line(rice, 33.33_dec, 22, 3);
    financed.bonus = 10;
    financed.profile = 3;
    financed.surcharge = 7;
    const DocumentKey key = store("FCDOT", {line(yerba, 10.01_dec, 10), financed});
    // 11,01 at 10 %, and 33,33 less 10 % and 7 % more, 32,09679, which is 39,1581 with 22 %: 3 x 39,1581 = 117,47.
    // The CFE bills 10,01 and 1,00, and 96,29037 as 96,29 and 21,18: 128,48. The goods were 11,01 and 3 x 40,6626
    // before 12,19878 off and 7,6852314 on, which print as 12,20 and 7,69: so the SubTotal that makes the total is
    // 132,99.
    EXPECT_THAT(issuedVoucher(key),
                AllOf(HasSubstr("ARROZ\n3,00 x 39,1581 117,47\n"), HasSubstr("YERBA \"ÑANDÚ\" <1KG> & MÁS 11,01\n"),
                      HasSubstr("Total $ 128,48\nSubTotal 132,99\nDescuentos 12,20\nRecargos 7,69\n"
                                "IVA Mínimo 1,00\nIVA Básico 21,18\n"),
                      HasSubstr("999 CONTADO 0 11,01\n3 TRES CUOTAS 3 117,47\n")));
}

} // namespace
} // namespace pos

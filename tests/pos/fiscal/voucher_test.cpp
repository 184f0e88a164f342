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
        store("FCDOT", {line(yerba, 81.97_dec, 22, 3), line(rice, 45.45_dec, 10), rounding(0.12_dec)});
    FiscalDocument document = readFiscalDocument(context, key).value();
    // 245.91 + 54.10 + 45.45 + 4.55, and 0.12 not billed.
    EXPECT_EQ(voucherTotal(document), 350.13_dec);

    document.lines.pop_back();
    const std::optional<CfeFailure> refused = signAndStoreCfe(till, key, statesWhatIsPrinted(document));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code, CfeFailure::Code::Disagrees);
    EXPECT_EQ(refused->reason, "El CFE dice 350.13 y su comprobante impreso 350.01");
    EXPECT_EQ(rowOf(key).value(KVENTA.kvenStatDG), SigningState::Unsigned);

    EXPECT_FALSE(signAndStoreCfe(till, key, statesWhatIsPrinted(readFiscalDocument(context, key).value())));
    EXPECT_EQ(rowOf(key).value(KVENTA.kvenStatDG), SigningState::Signed);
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

TEST_F(Voucher, AddsUpToTheTotalThatItsCfeStates) {
    const DocumentKey key = store("FCDOT", {line(yerba, 33.61_dec, 22), line(rice, 44.55_dec, 10, 0.982_dec),
                                            line(milk, 84.43_dec, 22), rounding(-0.14_dec)});
    // The lines are 41,0042, 48,12291 and 103,0046 with VAT. The CFE bills 43,75 and 4,38 at 10 % and 118,04 and
    // 25,97 at 22 %: 192,14, which the rounding makes 192,00, two cents above the lines' 191,98 to the cent. They go to
    // the two lines that rounding had taken most from.
    EXPECT_THAT(issuedVoucher(key),
                AllOf(HasSubstr("ARROZ\n0,98 x 49,01 48,12\n"), HasSubstr("LECHE 103,01\nREDONDEO -0,14\n"),
                      HasSubstr("YERBA \"ÑANDÚ\" <1KG> & MÁS 41,01\nTotal $ 192,00\nSubTotal 192,00\n"
                                "Descuentos 0,00\nRecargos 0,00\nIVA Mínimo 4,38\nIVA Básico 25,97\n"),
                      HasSubstr("999 CONTADO 0 192,00\n")));
}

TEST_F(Voucher, ItsDiscountsAndSurchargesMakeTheTotalFromItsSubTotal) {
    shop.profile(3, "TRES CUOTAS").monthly(3);
    SaleLine financed = line(rice, 33.33_dec, 22, 3);
    financed.bonus = 10;
    financed.profile = 3;
    financed.surcharge = 7;
    const DocumentKey key = store("FCDOT", {line(yerba, 10.01_dec, 10), financed});
    // 11,011 at 10 %, and 99,99 less 10 % and 7 % more, 96,29037, at 22 %: the CFE bills 10,01 and 1,00 and 96,29 and
    // 21,18, 128,48. The goods were 11,011 and 121,9878 before 12,19878 off and 7,6852314 on, which print as 12,20 and
    // 7,69: so the SubTotal that makes the total is 132,99, where the goods alone would say 133,00.
    EXPECT_THAT(issuedVoucher(key),
                AllOf(HasSubstr("ARROZ\n3,00 x 39,16 117,47\n"), HasSubstr("YERBA \"ÑANDÚ\" <1KG> & MÁS 11,01\n"),
                      HasSubstr("Total $ 128,48\nSubTotal 132,99\nDescuentos 12,20\nRecargos 7,69\n"
                                "IVA Mínimo 1,00\nIVA Básico 21,18\n"),
                      HasSubstr("999 CONTADO 0 11,01\n3 TRES CUOTAS 3 117,47\n")));
}

} // namespace
} // namespace pos

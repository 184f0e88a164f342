/*
 * Checks what a CFE says: most tests store a sale, issue it and compare the flattened values of
 * one XML element with literal text, so a change in rounding, order or wording shows at once.
 * Lines carry prices without VAT; a ticket states them with VAT and an invoice without, yet both
 * must ask for the same money. One test computes the figures in memory over thousands of prices,
 * without a till, and the last ones call the lookups directly. Changes to a stored row or to the
 * shop's data must be made before `issued()`, which builds and signs the document.
 */
#include "pos/fiscal/cfe_lines.hpp"
#include "pos/fiscal/lookups.hpp"
#include "schema/code_tables.hpp"
#include "schema/geography.hpp"
#include "tests/pos/fiscal/fiscal_test.hpp"

namespace pos {
namespace {

/// A price that the shop set with VAT, kept as a list keeps it.
Decimal keptWithoutVat(Decimal withVat, Decimal rate) {
    // Gives five decimals: 13 at 22 % is 1300 / 122 = 10.655737..., kept as 10.65574, and 5 at 10
    // % is kept as 4.54545.
    return roundedForNetPrices(withVat * 100 / (100 + rate));
}

class CfeContent : public FiscalTest {
protected:
    // One unit at 10 % VAT; `net` is the price before that VAT.
    QString receptorOf(const QString& type, Decimal net, const SaleHeader& header) {
        return valuesOf(issued(store(type, {line(rice, net, 10)}, header)), "Receptor");
    }

    const SaleHeader toBusiness{.invoiceData = {"ACME", "COLONIA 900", buyersRut}};
};

TEST_F(CfeContent, ATicketPricesWithVatAndAnInvoiceWithout) {
    shop.put(MEDIDA, {{MEDIDA.Cod_medida, 9}, {MEDIDA.Des_medida, "UNIDADES"}});
    // The unit of measure is reached through the product's subfamily and cut to four letters,
    // UNID. The tests that set none get N/A.
    shop.subfamily(seed::generalFamily, seed::generalSubfamily).set(SUBFAM.Cod_medida, 9);
    shop.branch(seed::mainBranch).set(SUCU.SucuCDGI, 4);
    // The discounts apply one after the other: 100 less 10 % is 90, less 5 % is 85.50. Two units
    // are 171 net, 37.62 of VAT at 22 %, and 208.62 in all, so a ticket's unit is 104.31.
    SaleLine reduced = line(yerba, 100, 22, 2);
    reduced.bonus = 10;
    reduced.discount = 5;

    const QString ticket = issued(store("FCDOT", {reduced}));
    EXPECT_THAT(valuesOf(ticket, "IdDoc"), HasText("TipoCFE=101 Serie=AA Nro=1 FchEmis=2026-03-16 MntBruto=1 FmaPago=1 "
                                                   "InfoAdicionalDoc=FCDOTAA       1 100001 [ "));
    EXPECT_EQ(valuesOf(ticket, "Emisor"), "RUCEmisor=219990010019 RznSoc=ALMACENES EL CEIBO S.A. CdgDGISucur=4 "
                                          "DomFiscal=AV. 18 DE JULIO 1450 Ciudad=MONTEVIDEO Departamento=MONTEVIDEO");
    // The name loses its accents, its quotes and its ampersand, whose two neighbouring blanks
    // remain, while the angle brackets are escaped. The code is the product's barcode.
    EXPECT_EQ(valuesOf(ticket, "Item"),
              "NroLinDet=1 TpoCod=Alternativ Cod=7730000000017 IndFact=3 NomItem=YERBA NANDU &lt;1KG&gt;  MAS "
              "Cantidad=2 UniMed=UNID PrecioUnitario=104.31 MontoItem=208.62");
    EXPECT_EQ(valuesOf(ticket, "Totales"), "TpoMoneda=UYU MntNetoIVATasaBasica=171 IVATasaMin=10 IVATasaBasica=22 "
                                           "MntIVATasaBasica=37.62 MntTotal=208.62 CantLinDet=1 MntPagar=208.62");

    const QString invoice = issued(store("FCREF", {reduced}, toBusiness));
    EXPECT_THAT(valuesOf(invoice, "Item"), HasText("PrecioUnitario=85.5 MontoItem=171"));
    // Stating the item net changes nothing in the totals.
    EXPECT_EQ(valuesOf(invoice, "Totales"), valuesOf(ticket, "Totales"));
}

TEST_F(CfeContent, AnItemIsItsUnitPriceTimesItsQuantityAtTheDecimalsOfItsPrice) {
    // 33,33 less 10 % is 29,997 a unit; with 22 %, 36,59634. Three are 89,991 without VAT, whose VAT is 19,80.
    SaleLine reduced = line(yerba, 33.33_dec, 22, 3);
    reduced.bonus = 10;
    const QString ticket = issued(store("FCDOT", {reduced}));
    // 36.5963 x 3 is 109.7889, which rounds to the 109.79 that 89.99 and 19.80 also make.
    EXPECT_THAT(valuesOf(ticket, "Item"), HasText("Cantidad=3 UniMed=N/A PrecioUnitario=36.5963 MontoItem=109.79"));
    EXPECT_THAT(valuesOf(ticket, "Totales"),
                HasText("MntNetoIVATasaBasica=89.99 IVATasaMin=10 IVATasaBasica=22 MntIVATasaBasica=19.8 "
                        "MntTotal=109.79"));

    // A kilo kept as 56,3636 without VAT: 2,163 kg are 121,9144668 on an e-Factura, whose items are net.
    const QString invoice = issued(store("FCREF", {line(rice, 56.3636_dec, 10, 2.163_dec)}, toBusiness));
    EXPECT_THAT(valuesOf(invoice, "Item"),
                HasText("Cantidad=2.163 UniMed=N/A PrecioUnitario=56.3636 MontoItem=121.91"));

    // An e-Factura states a unit net at the five decimals at which it was kept, so that its item is what it states:
    // 84 with 22 % is kept as 68,85246, and two are 137,70492, where 68,8525 would make 137,705, a cent more. Past the
    // six decimals that the schema holds, the net is rounded to them, and the item is that net times its quantity:
    // 92,62295 less 3,125 % is 89,7284828125 a unit, stated as 89,728483, and 7 are 628,099381.
    SaleLine bonused = line(rice, keptWithoutVat(113, 22), 22, 7);
    bonused.bonus = 3.125_dec;
    const QString sold = issued(store(
        "FCREF", {line(yerba, keptWithoutVat(84, 22), 22, 2), line(rice, keptWithoutVat(113, 22), 22, 5), bonused},
        toBusiness));
    EXPECT_THAT(valuesOf(sold, "Item", 1), HasText("Cantidad=2 UniMed=N/A PrecioUnitario=68.85246 MontoItem=137.7"));
    // 92.62295 x 5 is 463.11475. Four decimals, 92.623, would make 463.115 and round to a cent
    // more.
    EXPECT_THAT(valuesOf(sold, "Item", 2), HasText("Cantidad=5 UniMed=N/A PrecioUnitario=92.62295 MontoItem=463.11"));
    // Trailing zeros are not written: 628.10 appears as 628.1.
    EXPECT_THAT(valuesOf(sold, "Item", 3), HasText("Cantidad=7 UniMed=N/A PrecioUnitario=89.728483 MontoItem=628.1"));
}

// Runs 2 rates, 5,000 prices, 5 quantities and 2 kinds, 100,000 documents of one line, with no
// database. The assertions stop at the first combination that fails, since a general mistake would
// otherwise repeat itself thousands of times.
TEST(CfeFigures, EveryPriceSetWithVatIsStatedAsSetAndAskedForAsPaid) {
    FiscalDocument document;
    // The document is filled by hand, so it needs the VAT classes that a stored one would bring;
    // their rates have to match those of the loop below.
    document.vat = {.basic = {3, 22}, .minimum = {2, 10}};
    for (const Decimal rate : {22, 10}) {
        for (int price = 1; price <= 5000; ++price) {
            for (const int quantity : {1, 2, 7, 9, 50}) {
                DescribedLine line;
                line.product = 1;
                line.price = keptWithoutVat(price, rate);
                line.vatRate = rate;
                line.quantity = quantity;
                document.lines = {line};
                for (const CfeKind kind : {CfeKind::Ticket, CfeKind::Invoice}) {
                    const CfeLines lines(document, kind);
                    const prices::DocumentTotals& sums = lines.totals();
                    // Called only when an assertion fails, so passing combinations do not pay for
                    // building the text.
                    const auto what = [&] {
                        return QString("%1 x %2 at %3 %, kind %4")
                            .arg(quantity)
                            .arg(price)
                            .arg(rate.toString())
                            .arg(static_cast<int>(kind))
                            .toStdString();
                    };
                    const CfeLines::ItemFigures item = lines.figuresOf(line);
                    // Adding VAT to the kept price has to lead back to the shop's: 10.65574 x 1.22
                    // is 13.0000028, stated as 13. An invoice states the kept price untouched.
                    ASSERT_EQ(item.unitPrice, kind == CfeKind::Ticket ? Decimal(price) : line.price) << what();
                    // Whoever multiplies the stated unit price by the quantity must arrive at the
                    // stated amount.
                    ASSERT_EQ((item.unitPrice * quantity).rounded(2), item.amount) << what();
                    ASSERT_EQ(sums.charged(), Decimal(price) * quantity) << what();
                    ASSERT_EQ(sums.payable(), sums.charged()) << what();
                    // Net and VAT rounded apart can miss the price: 13 at 22 % is 10.66 and 2.35,
                    // together 13.01. With what is not billed added, the sum must still come to
                    // what is paid.
                    ASSERT_EQ(sums.total() + sums.notBilled(), sums.payable()) << what();
                    ASSERT_LE(sums.ratesRounding().abs(), 0.02_dec) << what();
                }
            }
        }
    }
}

TEST_F(CfeContent, EachDocumentAsksForWhatItsLinesChargedAndItsVoucherPrints) {
    shop.range("NCDOT");
    shop.range("NCREF");
    struct Case {
        const char* what;
        SaleLines lines;
        Decimal paid;
    };
    // `paid` is the shop's price with VAT times the quantity. Rounding net and VAT apart would ask
    // 13.01 for the 13 and, with 13.11 and 2.88, 15.99 for the 16: a cent over and a cent short.
    const Case cases[] = {
        {"13", {line(rice, keptWithoutVat(13, 22), 22)}, 13},
        {"16", {line(rice, keptWithoutVat(16, 22), 22)}, 16},
        {"5 at 10 %", {line(rice, keptWithoutVat(5, 10), 10)}, 5},
        {"2 x 100", {line(rice, keptWithoutVat(100, 22), 22, 2)}, 200},
        {"9 x 100", {line(rice, keptWithoutVat(100, 22), 22, 9)}, 900},
        {"50 x 49 at 10 %", {line(rice, keptWithoutVat(49, 10), 10, 50)}, 2450},
        {"16 and 5 at 10 %", {line(rice, keptWithoutVat(16, 22), 22), line(milk, keptWithoutVat(5, 10), 10)}, 21},
    };
    // Ticket and invoice, their credit notes, and a ticket in dollars, whose amounts stay in its
    // own currency.
    const std::pair<QString, SaleHeader> documents[] = {
        {"FCDOT", {}},
        {"FCREF", toBusiness},
        {"NCDOT", {}},
        {"NCREF", toBusiness},
        {"FCDOT", {.currency = dollarCurrency}},
    };
    for (const auto& [type, header] : documents) {
        for (const Case& each : cases) {
            const DocumentKey key = store(type, each.lines, header);
            const QString totals = valuesOf(issued(key), "Totales");
            // Parsed to a number before comparing, because the XML drops trailing zeros.
            const QString payable =
                xmltext::elementContent(xmltext::elementNamed(rowOf(key).value(KVENTA.kvenXML), "MntPagar"));
            EXPECT_EQ(Decimal::parse(payable), each.paid)
                << type.toStdString() << ' ' << each.what << ": " << totals.toStdString();
            // Reads the document again from the database, so that the paper and the CFE are held
            // to the same amount.
            EXPECT_EQ(voucherTotal(readFiscalDocument(context, key).value()), each.paid) << each.what;
        }
    }
}

TEST_F(CfeContent, ADocumentStoredOnCreditIsDeclaredOnCredit) {
    for (const auto& [stored, declared] : {std::pair{"CO", "FmaPago=1"}, {"CR", "FmaPago=2"}}) {
        const DocumentKey key = store("FCDOT", {line(rice, 100, 10)});
        // The row is changed between storing and issuing: CO is declared as 1 and CR as 2.
        rowOf(key).update({{KVENTA.kvenRollSe, stored}});
        EXPECT_THAT(valuesOf(issued(key), "IdDoc"), HasText(declared)) << stored;
    }
}

// Mixes kinds, rates and signs to show where a line is counted. The voided line and the one priced
// at zero appear nowhere, which leaves seven of nine. The rates 99.99 and 99.98 are no VAT but
// mark amounts that are not billed, the first added and the second subtracted.
TEST_F(CfeContent, EveryListedLineReachesOneTotal) {
    const QString xml = issued(store("FCREF",
                                     {
                                         ofKind(LineKind::Referenced, line(rice, 100, 10)),
                                         ofKind(LineKind::Voided, line(rice, 999, 10)),
                                         ofKind(LineKind::ReturnedContainer, line(1'000'000, 30, 0)),
                                         line(rice, 200, 5),
                                         line(rice, 70, 99.99_dec),
                                         line(rice, 50, 99.98_dec),
                                         line(rice, -20, 10),
                                         line(rice, 0, 22),
                                         rounding(-0.30_dec),
                                     },
                                     toBusiness));
    // At 10 %, 100 - 20 = 80 net and 8 of VAT; at 5 %, 200 and 10; exempt, 30. That makes 328. Not
    // billed are 70 - 50 - 0.30 = 19.70, and 347.70 is payable.
    EXPECT_EQ(valuesOf(xml, "Totales"),
              "TpoMoneda=UYU MntNoGrv=30 MntNetoIvaTasaMin=80 MntNetoIVAOtra=200 IVATasaMin=10 IVATasaBasica=22 "
              "MntIVATasaMin=8 MntIVAOtra=10 MntTotal=328 CantLinDet=7 MontoNF=19.7 MntPagar=347.7");
    // Items keep the number of their stored line, so 2 and 8 are missing. A negative price moves
    // its sign to the quantity, or to IndFact=7 where the line is not billed; there the amounts
    // stay positive. The container has no product on file, hence the empty name.
    const QStringList items = {
        "NroLinDet=1 IndFact=2 NomItem=ARROZ Cantidad=1 UniMed=N/A PrecioUnitario=100 MontoItem=100",
        "NroLinDet=3 IndFact=1 NomItem= Cantidad=1 UniMed=N/A PrecioUnitario=30 MontoItem=30",
        "NroLinDet=4 IndFact=4 NomItem=ARROZ Cantidad=1 UniMed=N/A PrecioUnitario=200 MontoItem=200",
        "NroLinDet=5 IndFact=6 NomItem=ARROZ Cantidad=1 UniMed=N/A PrecioUnitario=70 MontoItem=70",
        "NroLinDet=6 IndFact=7 NomItem=ARROZ Cantidad=1 UniMed=N/A PrecioUnitario=50 MontoItem=50",
        "NroLinDet=7 IndFact=2 NomItem=ARROZ Cantidad=-1 UniMed=N/A PrecioUnitario=20 MontoItem=-20",
        "NroLinDet=9 IndFact=7 NomItem=REDONDEO Cantidad=1 UniMed=N/A PrecioUnitario=0.3 MontoItem=0.3"};
    // Occurrences count from 1, list positions from 0.
    for (int index = 0; index < items.size(); ++index)
        EXPECT_EQ(valuesOf(xml, "Item", index + 1), items[index]);
}

TEST_F(CfeContent, ExemptLinesStayExemptWhenARateIsMissingAndRoundingMayStandAlone) {
    // With no 10 % rate left, the totals go from MntNoGrv straight to the basic rate and omit the
    // minimum one, but the exempt sale is still issued.
    db.from(IVAHIS).where(IVAHIS.IvaPor == 10).remove();
    const QString exempt = issued(store("FCDOT", {line(1'000'001, 43, 0)}));
    EXPECT_THAT(valuesOf(exempt, "Totales"), HasText("UYU MntNoGrv=43 IVATasaB"));
    // This product states its own number as Interno, where yerba states its barcode as Alternativ.
    EXPECT_THAT(valuesOf(exempt, "Item"), HasText("TpoCod=Interno Cod=1000001 IndFact=1 "));
    // A rounding is never part of MntTotal, which is 0 here, and reaches MntPagar through MontoNF.
    EXPECT_THAT(valuesOf(issued(store("FCDOT", {rounding(0.40_dec)})), "Totales"),
                HasText("MntTotal=0 CantLinDet=1 MontoNF=0.4 MntPagar=0.4"));
}

TEST_F(CfeContent, ATicketNamesItsBuyerOnlyAboveFiveThousandIndexedUnits) {
    shop.customer(5, "ANA").identityCard("1234567");
    // Exactly 30,000 names nobody and a cent more does. The limit is compared with the net amount,
    // for with its 10 % VAT the first sale is already 33,000.
    EXPECT_EQ(receptorOf("FCDOT", 30'000, {.customer = 5}), "");
    // The card was stored with seven digits, and its check digit 2 is added at the end.
    EXPECT_EQ(receptorOf("FCDOT", 30'000.01_dec, {.customer = 5}), "TipoDocRecep=3 CodPaisRecep=UY DocRecep=12345672");
    // 751 passes only because it is converted: in pesos it would be far below the limit.
    EXPECT_EQ(receptorOf("FCDOT", 751, {.invoiceData = {.taxId = "45678905"}, .currency = dollarCurrency}),
              "TipoDocRecep=3 CodPaisRecep=UY DocRecep=45678905");
}

TEST_F(CfeContent, ADayWithoutARateTakesTheLatest) {
    shop.dollar().official("40.1235");
    // Two days later there is no rate for the day, so the one of 40.1235 is used, stated to three
    // decimals as 40.124.
    clock.advance(std::chrono::hours(48));
    EXPECT_THAT(valuesOf(issued(store("FCDOT", {line(rice, 1, 10)}, {.currency = dollarCurrency})), "Totales"),
                HasText("TpoMoneda=USD TpoCambio=40.124 "));
}

TEST_F(CfeContent, AnInvoiceNamesTheAccountOrElseWhatWasTyped) {
    // No account here, so the typed data is used. The apostrophe and the ampersand are dropped,
    // and the address is cut from 80 characters to 70.
    EXPECT_EQ(receptorOf("FCREF", 1, {.invoiceData = {"O'HARA & CO", QString(80, 'X'), buyersRut}}),
              "TipoDocRecep=2 CodPaisRecep=UY DocRecep=214567890018 RznSocRecep=OHARA  CO DirRecep=" +
                  QString(70, 'X') + " CiudadRecep=MONTEVIDEO");

    shop.put(PAISES, {{PAISES.Cod_pais, seed::uruguay}, {PAISES.Des_pais, "Uruguay"}});
    shop.customer(5, "EL SOL").rut("210000000019").address("RIVERA 1");
    // Both an account and typed data are given; the tax number, name and address of the account
    // win.
    EXPECT_EQ(receptorOf("FCREF", 1, {.customer = 5, .invoiceData = toBusiness.invoiceData}),
              "TipoDocRecep=2 CodPaisRecep=UY DocRecep=210000000019 RznSocRecep=EL SOL DirRecep=RIVERA 1 "
              "CiudadRecep=MONTEVIDEO");
    // The type code decides the body, whoever buys.
    EXPECT_THAT(issued(store("FCDOT", {line(rice, 1, 10)}, {.customer = 5})), HasText("<eTck>"));
}

TEST_F(CfeContent, ABuyerAbroadIsInvoicedOnlyAsAnExport) {
    shop.put(PAISES, {{PAISES.Cod_pais, 2}, {PAISES.Des_pais, "BRASIL"}, {PAISES.PaisSufijo, "BR"}});
    shop.customer(6, "SUL LTDA").rut("BR-998").address("RUA 7").set(DEUDOR.Cod_pais, 2);
    // The function returns the failure, so a value here means that the invoice was refused.
    EXPECT_TRUE(signAndStoreCfe(till, store("FCREF", {line(rice, 1, 10)}, {.customer = 6})).has_value());

    for (const auto& [type, code] : {std::pair{"FCEXP", 121}, {"NCEXP", 222}}) {
        shop.documentType(type, "Exportación", code);
        shop.range(type);
        const QString xml = issued(store(type, {line(rice, 100, 10)}, {.customer = 6}));
        EXPECT_THAT(valuesOf(xml, "Receptor"), HasText("TipoDocRecep=4 CodPaisRecep=BR DocRecepExt=BR-998 "));
        // The line was stored at 10 %, but an export carries no VAT: the total stays at 100.
        EXPECT_THAT(valuesOf(xml, "Item"), HasText("IndFact=10 "));
        EXPECT_EQ(valuesOf(xml, "Totales"), "TpoMoneda=UYU MntExpoyAsim=100 MntTotal=100 CantLinDet=1 MntPagar=100");
        // The sale clause belongs to the invoice, 121, and not to its credit note, 222.
        EXPECT_EQ(xml.contains("<ClauVenta>FOB"), code == 121);
    }
}

TEST_F(CfeContent, ASaleOnAnothersAccountNamesThePrincipal) {
    const auto complement = [&](const QString& taxId) {
        // Written over the fixture's supplier: the tax number changes and the name stays, as the
        // expected text shows.
        shop.put(ACREED, {{ACREED.Nro_acreed, supplier}, {ACREED.Ruc_acreed, taxId}});
        const DocumentKey key = store("FCDOJ", {line(rice, 1, 10)});
        rowOf(key).update({{KVENTA.kvenProvee, supplier}});
        return valuesOf(issued(key), "Compl_Fiscal");
    };
    EXPECT_EQ(complement("20000001"),
              "RUCEmisor=219990010019 TipoDocMdte=2 Pais=UY DocMdte=20000001 NombreMdte=MUNOZ  &lt;HNOS&gt;");
    // Both numbers have eight digits and differ only in the last, so the digits themselves, not
    // their count, decide the document type.
    EXPECT_THAT(complement("20000000"), HasText("TipoDocMdte=3"));
}

TEST_F(CfeContent, ANoteRefersToItsCfeOrElseGivesAReason) {
    const auto reference = [&](const SaleHeader& header) {
        return valuesOf(issued(store("NCDOT", {line(rice, 1, 10)}, header)), "Referencia");
    };
    // The owner's type ends in its series: FCREFA is an invoice, 111, of series A.
    EXPECT_EQ(reference({.owner = {"FCREFA", 345}}), "NroLinRef=1 TpoDocRef=111 Serie=A NroCFERef=345");
    // Without an owner given, `store()` names ticket TICKAA 5, which is no CFE. The note then
    // gives a reason instead, the observation if there is one.
    EXPECT_EQ(reference({}), "NroLinRef=1 IndGlobal=1 RazonRef=DEVOLUCION DE ENVASES");
    EXPECT_EQ(reference({.observation = "FALLADO"}), "NroLinRef=1 IndGlobal=1 RazonRef=FALLADO");

    shop.documentType("NCRFX", "Nota de crédito", 112);
    shop.range("NCRFX");
    // The type is registered as 112, but sold to the general public, with no tax number, it goes
    // out as 102.
    EXPECT_THAT(issued(store("NCRFX", {line(rice, 1, 10)})), HasText("<TipoCFE>102<"));
}

TEST_F(CfeContent, LookupsTakeTheNewestRowThatApplies) {
    // The rate that starts today applies today, the one of tomorrow does not yet, and yesterday
    // still has 22.
    shop.vat(7, "BASICA 2", 23, today);
    shop.vat(8, "BASICA 3", 24, today.addDays(1));
    EXPECT_EQ(prices::standardVatClasses(context, today).basic.rate, 23);
    EXPECT_EQ(prices::standardVatClasses(context, today.addDays(-1)).basic.rate, 22);

    shop.range("FCDOT", today.addDays(1)).numbers(1, 9).cae(2);
    shop.range("FCDOT", today.addDays(2)).series("B").cae(3);
    // CAE 3 is for series B, so it cannot serve a document of series AA. Number 9 is the last of
    // CAE 2, which shows that the upper end belongs to the range.
    EXPECT_EQ(authorisationOfDocument(context, {"FCDOTAA", 9}, seed::mainBranch, today).number, 2);

    EXPECT_EQ(issuingTaxId(context, seed::mainBranch), "219990010019");
    shop.branch(seed::mainBranch).set(SUCU.SucuRuc, buyersRut);
    // A tax number of the branch's own goes before the company's.
    EXPECT_EQ(issuingTaxId(context, seed::mainBranch), buyersRut);

    shop.rate(indexedUnit, QDate(2022, 10, 1)).index(5);
    clock.set(QDateTime(QDate(2022, 10, 31), QTime(23, 0)));
    // The index is 5 throughout, so the limit is 10,000 units here and 5,000 an hour later, when
    // November 2022 begins.
    EXPECT_EQ(identificationThreshold(context), 50'000);
    clock.advance(std::chrono::hours(1));
    EXPECT_EQ(identificationThreshold(context), 25'000);
}

TEST(IdentityCard, CheckDigit) {
    // Weights 2, 9, 8, 7, 6, 3, 4: 1234567 sums 148, and 2 are missing to the next ten. A leading
    // blank counts as zero (146, so 4), of eight digits the last seven count (187, so 3), and what
    // follows the hyphen is ignored.
    const std::pair<QString, int> cases[] = {{"1234567", 2}, {" 234567", 4},   {"12345678", 3},
                                             {"1111111", 1}, {"1234567-9", 2}, {"", 0}};
    for (const auto& [number, digit] : cases)
        EXPECT_EQ(identityCardCheckDigit(number), digit) << number.toStdString();
}

} // namespace
} // namespace pos

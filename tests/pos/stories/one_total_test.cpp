#include "ground/core/xml_text.hpp"
#include "ground/report/output/drawing.hpp"
#include "ground/system/files.hpp"
#include "pos/sale/document/sale_header.hpp"
#include "pos/sale/pipeline/screens/wait_screen.hpp"
#include "tests/support/fiscal/judges.hpp"
#include "tests/support/payment/stored_payments.hpp"
#include "tests/support/till/counter_test.hpp"
#include "tools/harness/counter/titles.hpp"
#include "tools/sales/stored_sale.hpp"

// A sale whose lines share a rate, sold through the screens: the CFE reckons each rate once, and every figure from the
// payment screen to the QR code is that one amount.
namespace pos {
namespace {

using namespace std::chrono_literals;
using testing::AllOf;
using testing::Not;

const DocumentKey ticket{"TICKAA", 1};

struct OneTotal : CounterTest {
    OneTotal() {
        shop.roundsToPesos();
        shop.barcodeTemplate("20&&&&&##.###?");
        shop.barcodeTemplate("68&&&&&$$$$$?");
        shop.product(100, "YERBA 1KG").vat(10).priceWithVat(189);
        shop.product(101, "MANZANA KG").vat(10).priceWithVat(95);
        shop.product(102, "ASADO KG").vat(10).priceWithVat(389);
        shop.product(103, "TERMO 1L").priceWithVat(1290).promotable();
        shop.product(104, "YERBA 500G").vat(10).priceWithVat(105);
        shop.promotion(103, "X").gives(1, 104, 1);
        shop.setting("Promociones", "C");
        cashier.starts([&] { runWaitScreen(till); }).sees(titles::waiting);
    }

    QString cfe(const DocumentKey& sale = ticket) {
        const DocumentKey invoice = fiscalDocumentsOf(till, sale).front();
        return db.from(KVENTA).key(invoice.type, invoice.number).with(KVENTA.kvenXML).value(KVENTA.kvenXML);
    }

    static QString figure(const QString& xml, const QString& name) {
        return xmltext::elementContent(xmltext::elementNamed(xml, name));
    }

    /// What a scanner reads from the last page of the voucher.
    QString scannedCode() {
        const QString picture = os::getTempFile("png");
        report::picture(printer.documents.back().pages.back()).save(picture);
        return judges::readCode(picture);
    }
};

TEST_F(OneTotal, FromThePaymentScreenToTheQrCodeInWholePesos) {
    counter.ringsUpForPayment({"100", "100", "100", "2000101012504", "6800102004529", "103"});
    // At 10 %: 171.82 three times, 1.250 kg at 86.36 is 107.95, the label's 452 is 410.91: 1,034.32 and 103.43 of VAT.
    // At 22 %: 1,057.38 and 232.62 of VAT. The CFE's total is 2,427.75; the lines alone would make 2,427.76.
    EXPECT_EQ(cashier.field("Total a pagar"), "$ 2.428,00");
    cashier.types("3000").press(Enter);
    EXPECT_EQ(cashier.field("Devolver"), "$ 572,00");
    cashier.press(Enter).sees(titles::waiting);

    EXPECT_EQ(storedPayments(till, ticket), "EFEC 1 2428.00");
    EXPECT_EQ(lineKindsOf(till, ticket), "VVVVVVXR") << "the flask's gift, then the rounding";
    const QString xml = cfe();
    EXPECT_EQ(figure(xml, "MntNetoIvaTasaMin"), "1034.32");
    EXPECT_EQ(figure(xml, "MntIVATasaMin"), "103.43");
    EXPECT_EQ(figure(xml, "MntNetoIVATasaBasica"), "1057.38");
    EXPECT_EQ(figure(xml, "MntIVATasaBasica"), "232.62");
    EXPECT_EQ(figure(xml, "MntTotal"), "2427.75");
    EXPECT_EQ(figure(xml, "MontoNF"), "0.25");
    EXPECT_EQ(figure(xml, "MntPagar"), "2428");
    EXPECT_THAT(printer.documents.front().text(),
                AllOf(HasText("Total $ 2428,00"), HasText("IVA Mínimo 103,43"), HasText("IVA Básico 232,62")));
    EXPECT_THAT(scannedCode(), HasText(",2428.00,"));
}

TEST_F(OneTotal, APriceWithVatIsChargedAsSetAndItsCfeStatesItAsSet) {
    struct Case {
        qint64 product;
        const char* name;
        int vat;
        int priceWithVat;
        const char* shownUnitPrice; ///< on the voucher, to the cent
        const char* unitPrice;      ///< of the CFE's item, to four decimals
        const char* net;            ///< of the CFE, at the product's rate
        const char* vatAmount;
        const char* total; ///< seven of them, as the lines and the CFE both have it
    };
    // 100 with 22 % is kept as 81,96721 without it, which is 100,0000 with it: seven are 573,77047 and 126,23 of VAT.
    // 13 is kept as 10,65574, which is 13,0000; seven are 74,59018, and 16,41 of VAT. 16 is kept as 13,11475, which is
    // 15,999995, a unit price of 16,0000; seven have a net of 91,80325, with 20,20 of VAT. 5 with 10 % is kept as
    // 4,54545, which is 4,999995: 5,0000, and 31,81815 and 3,18 of VAT for seven.
    const Case cases[] = {
        {105, "QUESO KG", 22, 100, "100,00", "100", "573.77", "126.23", "700"},
        {106, "GALLETAS", 22, 13, "13,00", "13", "74.59", "16.41", "91"},
        {107, "JABON", 22, 16, "16,00", "16", "91.8", "20.2", "112"},
        {108, "FIDEOS", 10, 5, "5,00", "5", "31.82", "3.18", "35"},
    };
    int sold = 0;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        shop.product(each.product, each.name).vat(each.vat).priceWithVat(each.priceWithVat);
        const QString total = QString(each.total) + ",00";
        startQuickSale();
        cashier.scans(QString::number(each.product)).press(F5).sees("Modificar cantidad de producto").enters("7");
        EXPECT_EQ(cashier.field("Sub Total"), "$ " + total);
        cashier.press(F10).sees(titles::payment);
        EXPECT_EQ(cashier.field("Total a pagar"), "$ " + total);
        // The thanks stay for two seconds before the next customer.
        cashier.press(Enter).sees(titles::waiting).waits(2s).reads("Siguiente cliente");

        const DocumentKey sale{ticket.type, ++sold};
        EXPECT_EQ(storedPayments(till, sale), QString("EFEC 1 %1.00").arg(each.total));
        const QString xml = cfe(sale);
        const bool basic = each.vat == 22;
        EXPECT_EQ(figure(xml, "PrecioUnitario"), each.unitPrice);
        EXPECT_EQ(figure(xml, "MontoItem"), each.total);
        EXPECT_EQ(figure(xml, basic ? "MntNetoIVATasaBasica" : "MntNetoIvaTasaMin"), each.net);
        EXPECT_EQ(figure(xml, basic ? "MntIVATasaBasica" : "MntIVATasaMin"), each.vatAmount);
        EXPECT_EQ(figure(xml, "MntTotal"), each.total);
        EXPECT_EQ(figure(xml, "MontoNF"), "");
        EXPECT_EQ(figure(xml, "MntPagar"), each.total);
        EXPECT_FALSE(xml.contains("DescuentoMonto") || xml.contains("RecargoMnt"));
        const QString vatFigure = QString(each.vatAmount).replace('.', ',');
        EXPECT_THAT(printer.documents.back().text(),
                    AllOf(HasText("    7,00       x " + QString(each.shownUnitPrice).rightJustified(10) + ' ' + total),
                          Not(HasText("REDONDEO")), Not(HasText("Descuentos 0,01")), HasText("Total $ " + total),
                          HasText((basic ? "IVA Básico " : "IVA Mínimo ") + vatFigure)));
    }
}

TEST_F(OneTotal, ThreeForThreeHundredIsThreeHundred) {
    shop.product(109, "ALFAJOR").priceWithVat(120).promotable();
    shop.promotion(109).offers(3, 300, 100);
    startQuickSale();
    cashier.scans("109").press(F5).sees("Modificar cantidad de producto").enters("3");
    // 100 each with VAT, kept as 81,9672: three are 245,9016 without VAT and 54,10 of it.
    EXPECT_EQ(cashier.field("Sub Total"), "$ 300,00");
    cashier.press(F10).sees(titles::payment);
    EXPECT_EQ(cashier.field("Total a pagar"), "$ 300,00");
    cashier.press(Enter).sees(titles::waiting);

    const QString xml = cfe();
    EXPECT_EQ(figure(xml, "PrecioUnitario"), "100");
    EXPECT_EQ(figure(xml, "MontoItem"), "300");
    EXPECT_EQ(figure(xml, "MntNetoIVATasaBasica"), "245.9");
    EXPECT_EQ(figure(xml, "MntIVATasaBasica"), "54.1");
    EXPECT_EQ(figure(xml, "MntPagar"), "300");
    EXPECT_THAT(printer.documents.back().text(), HasText("Total $ 300,00"));
}

} // namespace
} // namespace pos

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

    QString cfe() {
        const DocumentKey invoice = fiscalDocumentsOf(till, ticket).front();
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

TEST_F(OneTotal, APriceWithVatIsOneFigureAtTheScaleThatTheLineStores) {
    shop.product(105, "QUESO KG").priceWithVat(100);
    startQuickSale();
    cashier.scans("105").press(F5).sees("Modificar cantidad de producto").enters("7");
    // 100 with VAT is 81,967... without it, and a sale line holds 81,97: that stands for 100 with VAT, so 7 of them
    // are 700, whose net is 573,77 and VAT 126,23, with no rounding to make.
    EXPECT_EQ(cashier.field("Sub Total"), "$ 700,00");
    cashier.press(F10).sees(titles::payment);
    EXPECT_EQ(cashier.field("Total a pagar"), "$ 700,00");
    cashier.press(Enter).sees(titles::waiting);

    const QString xml = cfe();
    EXPECT_EQ(figure(xml, "PrecioUnitario"), "100");
    EXPECT_EQ(figure(xml, "MontoItem"), "700");
    EXPECT_EQ(figure(xml, "MntNetoIVATasaBasica"), "573.77");
    EXPECT_EQ(figure(xml, "MntTotal"), "700");
    EXPECT_EQ(figure(xml, "MontoNF"), "");
    EXPECT_EQ(figure(xml, "MntPagar"), "700");
    EXPECT_THAT(printer.documents.front().text(),
                AllOf(HasText("    7,00       x     100,00 700,00"), Not(HasText("REDONDEO")),
                      HasText("Total $ 700,00"), HasText("IVA Básico 126,23")));
}

} // namespace
} // namespace pos

/*
 * Checks how a scanned code turns into a sale line or a refusal, first in the template decoder
 * alone and then in the whole interpretation against a till. The fixture seeds one product in two
 * lists and a template for each kind of label, and scan() flattens either outcome into one string
 * to compare. Settings, the buyer and stored rows stay changed for the rest of a test, so the
 * order of its steps matters.
 */
#include "pos/sale/codes/barcode_template.hpp"
#include "pos/sale/codes/interpretation.hpp"
#include "schema/prices.hpp"
#include "schema/stock.hpp"
#include "tests/support/shop/till_test.hpp"

namespace pos {
namespace {

TEST(BarcodeTemplate, ReadsEachFieldOfACodeThatFits) {
    const auto read = [](QStringView layout, QStringView code) -> QString {
        const auto found = decodeBarcode(layout, code);
        if (!found)
            return "no";
        // The last field tells two cases apart: an absent date reads "no such day", while a null
        // date, whose ISO text is empty, means that the code gives none.
        return QStringList{found->product.toString(), found->quantity.toString(),
                           found->amount.toString(),  QString::number(found->currency),
                           found->reference,          found->date ? found->date->toString(Qt::ISODate) : "no such day"}
            .join('|');
    };
    // The spaces around the layout are ignored and the point takes up no character: 20, product
    // 00123, quantity 01 and 250 for 1.25, then any character for the question mark.
    EXPECT_EQ(read(u" 20&&&&&##.###? ", u"200012301250X"), "123|1.25|0|0||");
    EXPECT_EQ(read(u"$$.$$##", u"123456"), "0|56|12.34|0||");
    EXPECT_EQ(read(u"$.?$#$", u"1x234"), "0|3|16|0||");
    // The reference is gathered from separate places, "a " and then "c". Two-digit years turn over
    // at 40: 39 is read as 2039 and, in the next case, 40 as 1940.
    EXPECT_EQ(read(u"*F&@@%@ddmmaa", u"F7a 2c311239"), "7|0|0|2|a c|2039-12-31");
    EXPECT_EQ(read(u"%ddmmaa", u"X010140"), "0|0|0|0||1940-01-01");
    EXPECT_EQ(read(u"ddmmaa", u"310426"), "0|0|0|0||no such day");
    EXPECT_EQ(read(u"ddmmaa", u"010100"), "0|0|0|0||");
    EXPECT_EQ(read(u"ddmmaaaa", u"01011200"), "0|0|0|0||no such day") << "before any date that is stored";
    // The layout takes exactly 12 characters. These codes are one short, one too long, with a
    // letter in place of a digit, and with another prefix.
    for (const QStringView code : {u"20001230125", u"2000123012500", u"20A012301250", u"210012301250"})
        EXPECT_EQ(read(u"20&&&&&##.###", code), "no");
    EXPECT_EQ(read(u"F&", u"f1"), "no");
    EXPECT_EQ(read(u"1-&", u"1-1"), "no");
}

struct Codes : TillTest {
    Codes() {
        shop.product(100, "YERBA").barcode("773000000100").price(100).promotable().inList(seed::dollarList).price(10);
        shop.barcodeTemplate("20&&&##.###");
        shop.barcodeTemplate("30&&&");
        shop.barcodeTemplate("68&&&$$$.$$");
        shop.barcodeTemplate("70&&&%$$$ddmmaa@@", "fecha >= date()");
        shop.barcodeTemplate("+80&&&#");
        shop.barcodeTemplate("*90&&&@@@@@@@");
    }

    /// "flag product: quantity x net price in currency at VAT rate [reference]", or the refusal.
    QString scan(const QString& code, const QString& typedReference = {}) {
        // The first dialog always declines; the second answers with the reference the test gives,
        // blank by default.
        const CodeDialogs dialogs{[](const QString&, int) { return std::nullopt; }, [&] { return typedReference; }};
        const OrRefusal<Candidate> read = interpretCode(till, BarcodeTemplates(till), code, buyer, dialogs);
        if (const auto* refusal = std::get_if<Refusal>(&read))
            return refusalText(*refusal);
        const SaleLine& line = std::get<Candidate>(read).line;
        return QString("%1 %2: %3 x %4 in %5 at %6% [%7]")
            .arg(QChar(static_cast<char>(line.kind)), QString::number(line.product), line.quantity.toString(),
                 line.price.toString(), QString::number(line.currency), line.vatRate.toString(), line.reference);
    }

    Buyer buyer{.customer = 55, .priceList = seed::pesoList};
    const QString oneYerba = "V 100: 1 x 100 in 1 at 22% []";
    const QString noProduct = "No existe el producto";
};

TEST_F(Codes, FindsAProductByItsAlternativeCodeOrABatch) {
    shop.put(LOTES, {{LOTES.Cod_prod, 100}, {LOTES.LoteCod, "L-17"}});
    shop.product(5).barcode("").price(1);
    EXPECT_EQ(scan(" 773000000100 "), oneYerba);
    EXPECT_EQ(scan("L-17"), oneYerba);

    settings.setLocals("CodigoAlternativo", "N");
    EXPECT_EQ(scan("L-17"), noProduct);

    // This drops the last digit before the lookup, so 7730000001009 becomes 773000000100. It stays
    // on below, where leading zeros are dropped as well.
    settings.setLocals("IgnorarVerif", "S");
    EXPECT_EQ(scan("7730000001009"), oneYerba);
    EXPECT_EQ(scan("7"), noProduct) << "nothing is left of it, like the code of product 5";
    settings.setLocals("IgnorarCeros", "S");
    EXPECT_EQ(scan("0007730000001009"), oneYerba);
}

// A scanned product comes with its row of the buyer's list, read in the same statement: that row, or its absence, must
// price the line as reading the list apart does.
TEST_F(Codes, PricesAScannedProductFromItsListOrElseTheAssociatedOne) {
    shop.priceList(7).fallsBackOn(seed::dollarList);
    // Each product takes another path. The first has 30 for 3 units in list 7, so 10 each. The
    // second has 0 there and takes 5 from the associated list, in its currency. The third gets no
    // usable price from either list, and the fourth is in neither.
    shop.product(1).barcode("11").inList(7).price(30).listed({{PRODPR.Upre_venta, 3}}).inList(2).price(5);
    shop.product(2).barcode("12").inList(7).price(0).inList(2).price(5).vat(10);
    shop.product(3).barcode("13").inList(7).price(9).listed({{PRODPR.Upre_venta, 0}}).inList(2).price(0);
    shop.product(4).barcode("14").price(8);
    buyer.priceList = 7;
    const std::pair<QString, QString> cases[] = {
        {"11", "V 1: 1 x 10 in 1 at 22% []"},
        {"12", "V 2: 1 x 5 in 2 at 10% []"},
        {"13", "Producto no tiene precio"},
        {"14", "Producto no se encuentra en lista de ventas"},
    };
    for (const auto& [code, expected] : cases)
        EXPECT_EQ(scan(code), expected) << code.toStdString();

    // Built before the count starts, so that statements needed to load the templates are not
    // charged to the interpretation.
    const BarcodeTemplates templates(till);
    const qint64 before = till.db.statementCount();
    static_cast<void>(interpretCode(till, templates, "11", buyer, {}));
    EXPECT_EQ(till.db.statementCount() - before, 1) << "a product priced in its own list takes one statement";
}

TEST_F(Codes, TakesQuantityOrPriceFromALabel) {
    // Read as 20, product 100 and quantity 01.250. A quantity of zero, as in the next code, counts
    // as one unit.
    EXPECT_EQ(scan("2010001250"), "V 100: 1.25 x 100 in 1 at 22% []");
    EXPECT_EQ(scan("2010000000"), oneYerba);
    EXPECT_EQ(scan("30100"), oneYerba);
    EXPECT_EQ(scan("30101"), noProduct);

    buyer.priceList = seed::dollarList;
    // The label's 061.00 includes VAT, so the line gets 61 / 1.22 = 50 net. It is in currency 1
    // although the buyer's list is the dollar one.
    EXPECT_EQ(scan("6810006100"), "V 100: 1 x 50 in 1 at 22% []");
    const CodeDialogs none{[](const QString&, int) { return std::nullopt; }, [] { return QString(); }};
    const OrRefusal<Candidate> label = interpretCode(till, BarcodeTemplates(till), "6810006100", buyer, none);
    EXPECT_EQ(std::get<Candidate>(label).line.priceList, 0) << "the price is the label's, not a list's";
    EXPECT_FALSE(std::get<Candidate>(label).line.promotable);
}

TEST_F(Codes, CollectsABillThatItsDateRuleAccepts) {
    // Read as 70, product 100, currency digit 0, amount 350, date 16/03/26 and reference AB. Digit
    // 0 gives currency 1, 2 gives currency 2, and 3 is refused.
    EXPECT_EQ(scan("701000350160326AB"), "C 100: 1 x 350 in 1 at 0% [AB]");
    EXPECT_EQ(scan("701002350160326AB"), "C 100: 1 x 350 in 2 at 0% [AB]");
    EXPECT_EQ(scan("701003350160326AB"), noProduct);
    EXPECT_EQ(scan("701000350150326AB"), "Recibo fuera de fecha");

    // The looser rule lets a date of zeros through as empty, but 31 April is no empty date and is
    // still refused.
    shop.barcodeTemplate("70&&&%$$$ddmmaa@@", "empty(fecha) or fecha >= date()");
    EXPECT_EQ(scan("701000350000000AB"), "C 100: 1 x 350 in 1 at 0% [AB]");
    EXPECT_EQ(scan("701000350310426AB"), "Recibo fuera de fecha");

    shop.barcodeTemplate("70&&&%$$$ddmmaa@@", "fecha >= mañana");
    EXPECT_EQ(scan("701000350160326AB"), "Recibo fuera de fecha");
}

TEST_F(Codes, SellsAReferencedProductInNationalCurrency) {
    buyer.priceList = seed::dollarList;
    EXPECT_EQ(scan("801003"), "No se especificó referencia de cobro");
    // The last digit is the quantity, 3. The dollar price of 10 becomes 410 in national currency,
    // at 41 to the dollar, so without rates there is no price at all.
    EXPECT_EQ(scan("801003", "R1"), "M 100: 3 x 410 in 1 at 22% [R1]");
    shop.withoutRates();
    EXPECT_EQ(scan("801003", "R1"), "Producto no tiene precio");
}

TEST_F(Codes, TakesACollectionOrderOnlyOnceAndOnlyForItsCustomer) {
    // Stamped yesterday and without a customer, so that each check refuses in turn until the test
    // lifts its cause.
    auto order = shop.put(KVENTA, {{KVENTA.kventip, "OCOB"},
                                   {KVENTA.kvennro, 125},
                                   {KVENTA.kvenstatus, SaleStatus::OrderWaiting},
                                   {KVENTA.kvenTimeSt, clock.now().addDays(-1)},
                                   {KVENTA.kvenmoneda, nationalCurrency},
                                   {KVENTA.kvenpagomn, 900}});
    settings.setLocals("CobrDeHoy", "S");
    EXPECT_EQ(scan("901000000126"), "No existe la orden de cobro indicada");
    EXPECT_EQ(scan("901000000125"), "La orden de cobro debe ser del día de hoy");
    settings.setLocals("CobrDeHoy", "N");
    EXPECT_EQ(scan("901000000125"), "La orden de cobro debe corresponder al socio en el puesto");
    order.set(KVENTA.Nro_deudor, buyer.customer);
    // The code names product 101, which does not exist. This refusal must not use up the order,
    // since the next scan still takes it.
    EXPECT_EQ(scan("901010000125"), noProduct);
    // The amount comes from the order's 900 and not from the product's price; taking it also marks
    // the order, so the scan after this one is refused.
    EXPECT_EQ(scan("901000000125"), "I 100: 1 x 900 in 1 at 0% [OCOB   0000125]");
    EXPECT_EQ(scan("901000000125"), "La orden de cobro ya fue levantada");
}

TEST_F(Codes, RefusesRubbish) {
    // Makes the 30 nines fit a template, so that a product number far beyond 64 bits reaches the
    // interpretation.
    shop.barcodeTemplate(QString(30, '&'));
    const QStringList rubbish{"",
                              "%",
                              "77300000010_",
                              "' OR ''='",
                              QString(200, '9'),
                              QString(30, '9'),
                              "ñ€",
                              QString("773000000100") + QChar(0),
                              QString(QChar(0xD800))};
    for (const QString& code : rubbish)
        EXPECT_EQ(scan(code), noProduct) << qPrintable(code);
}

} // namespace
} // namespace pos

/*
 * Drives the product entry screen with a scripted cashier and supervisor, then compares what was
 * shown, what was stored and what the audit trail says. The fixture owns one sale and the outcome
 * of its entry; a test opens the screen, sends keys and scans, and reads the lines back through
 * the sale's key. A scanned line stays in hand until the next scan or a command that needs it
 * stored, so the table may trail the screen by one line. Prices are stored without VAT, but shown
 * and typed with it.
 */
#include "pos/sale/console/screens/console.hpp"
#include "tests/support/qt_messages.hpp"
#include "tests/support/till/counter_test.hpp"
#include "tools/harness/counter/titles.hpp"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

namespace pos {
namespace {

using testing::ElementsAre;

using testing::Contains;
using testing::HasSubstr;
using testing::Not;
using titles::console;

const QString lineWork = "Trabajar líneas de la venta";

struct Console : CounterTest {
    Console() {
        shop.product(100, "YERBA 1KG").barcode("7730000001001").price(100).vat(22);
        shop.product(101, "QUESO COLONIA").price(400).vat(10);
        // Two digits of prefix, five of product, five of quantity with three decimals, and a last
        // digit: 2000101012509 is product 101 with quantity 1.250.
        shop.barcodeTemplate("20&&&&&##.###?");
        // Here the five digits after the product are a price with VAT: 6800101002209 is product
        // 101 at 220, stored as 200 net because its VAT is 10 %.
        shop.barcodeTemplate("68&&&&&$$$$$?");
    }

    ScriptedOperator& opens() {
        // The result is assigned only when the console returns, so it stays empty for as long as
        // the entry is open. The lambda works on the fixture's own sale, which is how a test sees
        // the number that the console gives it.
        return cashier.starts([this] { result = runProductConsole(till, sale); }).sees(console);
    }

    /// "flag product: quantity x net price - discount".
    QStringList stored() {
        // Reads the database and not the screen, under the key that the sale has by now. The kinds
        // are letters by value, so a cast is enough to print them: V for a sold line, A for a
        // voided one, M for a collection.
        QStringList lines;
        for (const SaleLine& line : linesOf(till, sale.key))
            lines << QString("%1 %2: %3 x %4 - %5")
                         .arg(QChar(static_cast<char>(line.kind)), QString::number(line.product),
                              line.quantity.toString(), line.price.toString(), line.bonus.toString());
        return lines;
    }

    // The key starts with a document type alone; the series and number are filled in when the
    // first line is stored.
    Sale sale{{{"TICK"}, seed::mainBranch}, {.customer = 55, .priceList = seed::pesoList}};
    std::optional<StepResult> result;
};

TEST_F(Console, ScansEveryKindOfCodeAndCorrectsTheLines) {
    opens().reads("Siguiente Producto");
    EXPECT_THAT(cashier.status(), HasText("Modo: Cajero"));
    cashier.scans("7730000001001").reads("YERBA 1KG").reads("1  x  $ 122,00");
    cashier.press(F5).sees("Modificar cantidad de producto").enters("3");
    cashier.sees(console).scans("2000101012509").reads("1,25  x  $ 440,00");
    // The price label's line is still in hand when F8 asks for an internal code, and goes into the
    // list once product 100 is entered.
    cashier.scans("6800101002209").press(F8).sees("Pide código interno").enters("100");
    cashier.sees(console).press(F4);
    // The 100 typed includes 22 % VAT, so the line is stored at 100 / 1.22 = 81.96721.
    supervisorGrants(Permission::OccasionalPrice).sees("Ingreso ocasional de precio").press(Enter).enters("100");

    cashier.sees(console);
    // 3 x 122 + 1.25 x 440 + 220 + 100 = 1236. The line in hand counts in the total.
    EXPECT_EQ(cashier.field("Sub Total"), "$ 1.236,00");
    // The newest row comes first, and the line in hand, product 100 at 100, is not among the rows.
    EXPECT_THAT(cashier.rows(),
                ElementsAre("QUESO COLONIA | 1,00 | 10 | $ | 220,00", "QUESO COLONIA | 1,25 | 10 | $ | 440,00",
                            "YERBA 1KG | 3,00 | 22 | $ | 122,00"));

    // Working the lines starts at the first line of the sale: the discount lands on the 3 x 100,
    // and one step down reaches the 1.25 x 400 that is voided.
    cashier.press(F6).sees(lineWork).press(F6);
    supervisorGrants(Permission::ChangeDiscount).sees("Cambiar descuento de línea");
    // The refused text stays in the field, so Home and Delete take off only the minus sign and
    // Enter then sends 5.
    cashier.enters("-5").acknowledges("descuento negativo").press(Home).press(Delete).press(Enter);
    cashier.sees(lineWork).press(Down).press(F8);
    supervisorGrants(Permission::VoidLine).sees(lineWork).press(F10).sees(console);
    // 366 less 5 % is 347.70; with 220 and 100 that makes 667.70. The voided 550 no longer counts,
    // though its line stays stored with kind A.
    EXPECT_EQ(cashier.field("Sub Total"), "$ 667,70");
    EXPECT_EQ(cashier.rows().size(), 3);
    cashier.press(F10).isDone();

    EXPECT_EQ(result, StepResult::Continue);
    EXPECT_THAT(stored(), ElementsAre("V 100: 3 x 100 - 5", "A 101: 1.25 x 400 - 0", "V 101: 1 x 200 - 0",
                                      "V 100: 1 x 81.96721 - 0"));
    EXPECT_THAT(auditTrail(db),
                ElementsAre("Modificación ocasional de precio", "PRECIO YERBA 1KG                100,0000",
                            "Cambiar porcentaje de descuento", "Cambia descuento en TICKAA      1",
                            "Anulación de línea en venta", "Anulación de linea en TICKAA      1"));
}

TEST_F(Console, ALineThatNoTotalCouldHoldIsRefusedAndTheSaleGoesOn) {
    shop.product(102, "CAVIAR").price(900'000'000).vat(0);
    const QString tooLarge = "pasa del máximo que se puede registrar";
    // 12 x 900,000,000 is 10,800,000,000, too much for a total. The refusal must leave the line at
    // its old quantity of 1.
    opens().scans("102").press(F5).sees("Modificar cantidad de producto").enters("12");
    cashier.acknowledges(tooLarge).sees(console).reads("1  x  $ 900.000.000,00");
    cashier.scans("102").scans("101");
    // 11 x 900,000,000 is 9,900,000,000, which a total can hold by itself; the other lines add
    // 900,000,440 and take the sale past the limit. The check therefore has to look at the whole
    // sale and not just at the line being changed.
    cashier.press(F6).sees(lineWork).press(F5).sees("Modificar cantidad de producto").enters("11");
    cashier.acknowledges(tooLarge).sees(lineWork).press(F10).sees(console);
    EXPECT_EQ(cashier.field("Sub Total"), "$ 1.800.000.440,00");
    cashier.press(F10).isDone();
    EXPECT_EQ(result, StepResult::Continue);
    EXPECT_THAT(stored(), ElementsAre("V 102: 1 x 900000000 - 0", "V 102: 1 x 900000000 - 0", "V 101: 1 x 400 - 0"));
}

// The subtotal fits and only the policy's surcharge breaks the limit, so scanning goes through and
// the refusal comes when the cashier tries to leave the entry.
TEST_F(Console, ASaleThatItsPolicysSurchargeTakesPastWhatATotalHoldsDoesNotGoOn) {
    shop.product(102, "CAVIAR").price(900'000'000).vat(0);
    shop.policy(7).offers(cashProfile, {.surcharge = 10});
    sale.buyer.policy = 7;
    opens();
    for (int scans = 0; scans < 11; ++scans)
        cashier.scans("102");
    EXPECT_EQ(cashier.field("Sub Total"), "$ 9.900.000.000,00"); // and 10.890.000.000,00 with the surcharge
    cashier.press(F10).acknowledges("pasa del máximo que se puede registrar").sees(console);
    EXPECT_FALSE(result) << "the entry goes on";
    EXPECT_EQ(stored().size(), 11);

    // A sale that cannot go on can still be voided, which is the way out of the screen here.
    cashier.press(F3);
    supervisorGrants(Permission::VoidSale).isDone();
    EXPECT_EQ(result, StepResult::Void);
}

TEST_F(Console, WhatTheScannerReadsAfterACodeIsNeverTypedIntoTheDialogThatTheCodeOpens) {
    shop.setting("PrecioCero", "N");
    // Without VAT, the typed price and the stored one are the same number, 25.
    shop.product(555, "SIN PRECIO").price(0).vat(0);
    shop.product(1, "YERBA CHICA").price(10).vat(0);
    opens();
    // Both codes arrive in one burst, before the price dialog for 555 has opened. If the dialog
    // took the rest, its price would become 1 and product 1 would never be entered.
    till.desk().type("555\r1\r"); // a label that carries a line end, as the serial scanner reads it
    cashier.looksAgain().sees("Ingreso ocasional de precio");
    EXPECT_EQ(cashier.field("Ingrese precio unitario en PESO URUGUAYO ( IVA incluido)"), "0,0000")
        << "the price is the cashier's to type";
    // What followed the code waits for the entry, which takes it as the next code.
    cashier.enters("25").sees(console).reads("YERBA CHICA").press(F10).isDone();
    EXPECT_THAT(stored(), ElementsAre("V 555: 1 x 25 - 0", "V 1: 1 x 10 - 0"));
}

TEST_F(Console, TakesTheCommaOrThePointAsTheDecimalSignOfAQuantityAndAPrice) {
    opens();
    // Both spellings have to give the same line, so each pass adds one and the loop below compares
    // the two with the same values.
    for (const char* typed : {"1,5", "1.5"}) {
        cashier.scans("101").press(F5).sees("Modificar cantidad de producto").enters(typed);
        cashier.sees(console).press(F4);
        supervisorGrants(Permission::OccasionalPrice).sees("Ingreso ocasional de precio").press(Enter).enters(typed);
        cashier.sees(console).reads("1,5  x  $ 1,50");
    }
    cashier.press(F10).isDone();
    const std::vector<SaleLine> lines = linesOf(till, sale.key);
    ASSERT_EQ(lines.size(), 2);
    for (const SaleLine& line : lines) {
        EXPECT_EQ(line.quantity, 1.5_dec);
        EXPECT_EQ(line.price, 1.36364_dec); // 1,50 with the 10 % of VAT in it
    }
}

TEST_F(Console, LosesNoScanToARefusalOrWhileTheCashierLooksThroughTheLines) {
    // Moving up the list and clicking a heading take the focus away from the code field; the codes
    // typed next must still arrive there.
    opens().scans("101").scans("101").scans("101").press(ctrl(End)).press(Up).clicksFirstHeading();
    // The second code is already waiting while the refusal of 404 is on the screen, and must be
    // read once that is acknowledged.
    cashier.typesAhead({"404\n7730000001001\n"}).acknowledges("No existe el producto");
    cashier.sees(console).reads("YERBA 1KG").press(Esc).isDone();
    EXPECT_EQ(stored().size(), 4);
}

// The first scan's line is inserted at the second scan, and the second's at the third. That is why
// the error comes out of the third scan and leaves one line stored.
TEST_F(Console, ALineIsPaintedBeforeItsCommitAndOneWhoseCommitFailsIsNotPassedOffAsStored) {
    // The second line breaks a rule that is checked only when its transaction commits.
    const bool sqlite = till.db.dialect() == db::Dialect::Sqlite;
    // The trigger goes before what it uses: PostgreSQL refuses to drop a function that a trigger
    // still needs. As a scope guard it also runs when an assertion or an exception ends the test
    // early.
    const auto cleanUp = qScopeGuard([&] {
        for (const char* statement :
             sqlite ? std::vector{"DROP TRIGGER orphan", "DROP TABLE orphans", "DROP TABLE parents"}
                    : std::vector{"DROP TRIGGER refuse ON kventa1", "DROP FUNCTION refuse_line"})
            till.db.execSQL(statement);
    });
    if (sqlite) {
        // SQLite enforces foreign keys only on connections that ask for it; without this the
        // orphan row would commit.
        till.db.execSQL("PRAGMA foreign_keys = ON");
        till.db.execSQL("CREATE TABLE parents (id INTEGER PRIMARY KEY)");
        till.db.execSQL("CREATE TABLE orphans (parent INTEGER REFERENCES parents (id) DEFERRABLE INITIALLY DEFERRED)");
        // The parents table stays empty, so the inserted reference to 1 can never be met. As the
        // key is deferred, the insert itself succeeds and the commit fails.
        till.db.execSQL("CREATE TRIGGER orphan AFTER INSERT ON KVENTA1 WHEN NEW.kvennrolin = 2 "
                        "BEGIN INSERT INTO orphans VALUES (1); END");
    } else {
        till.db.execSQL("CREATE FUNCTION refuse_line() RETURNS trigger LANGUAGE plpgsql "
                        "AS 'BEGIN RAISE EXCEPTION ''line refused''; END'");
        // A deferred constraint trigger raises its exception at commit, which gives PostgreSQL the
        // same late failure as the SQLite branch.
        till.db.execSQL("CREATE CONSTRAINT TRIGGER refuse AFTER INSERT ON kventa1 DEFERRABLE INITIALLY DEFERRED "
                        "FOR EACH ROW WHEN (NEW.kvennrolin = 2) EXECUTE FUNCTION refuse_line()");
    }
    opens().scans("7730000001001").scans("7730000001001").reads("YERBA 1KG | 1,00");
    EXPECT_THAT(stored(), ElementsAre("V 100: 1 x 100 - 0"));
    EXPECT_THROW(cashier.scans("7730000001001"), db::Error);
    EXPECT_THAT(stored(), ElementsAre("V 100: 1 x 100 - 0"));
}

TEST_F(Console, TheFirstLineTakesTheSalesNumberBeforeThePaintingAndIsInsertedAfterIt) {
    opens().scans("101");
    QStringList seen;
    // Statements and paintings go into one list, so their positions tell their order. Upper case
    // makes the searches below independent of how the SQL is written.
    till.db.observe([&](std::string_view sql) { seen << QString::fromUtf8(sql.data(), std::ssize(sql)).toUpper(); });
    cashier.onPainted([&] { seen << "PAINTED"; });
    cashier.scans("7730000001001").reads("YERBA 1KG");
    // Both callbacks refer to the local list and have to be taken off before it goes out of scope.
    till.db.observe({});
    cashier.onPainted({});

    const auto drawn = std::ranges::find_if(seen, [](const QString& sql) { return sql.contains("VTIPSUC"); });
    // Searched from the drawing onwards, so this is the first painting after the number was taken.
    const auto painted = std::find(drawn, seen.end(), "PAINTED");
    const auto inserted = std::ranges::find_if(seen, [](const QString& sql) { return sql.contains("INTO KVENTA1"); });
    EXPECT_LT(drawn, painted);
    EXPECT_LT(painted, inserted) << seen.join('\n').toStdString();
    EXPECT_THAT(stored(), ElementsAre("V 101: 1 x 400 - 0"));
    EXPECT_EQ(sale.key, (DocumentKey{"TICKAA", 1}));
}

TEST_F(Console, ASaleThatCanBeGivenNoNumberEndsVoidWithNothingStored) {
    shop.withoutRanges("TICK");
    // The first scan passes, since its line is only in hand. The second has to store that line,
    // finds no number for it and ends the sale.
    opens().scans("101").scans("101").acknowledges("Falla de Numerador").isDone();
    EXPECT_EQ(result, StepResult::Void);
    EXPECT_EQ(db.from(KVENTA1).count(), 0);
}

TEST_F(Console, EachScanLeavesTheScreenAsAFreshPaintingShowsIt) {
    opens();
    cashier.display({1920, 1080});
    // Past the rows in view, so that the list scrolls and shows its bar.
    for (int scan = 0; scan < 14; ++scan) {
        // Mixing two products makes neighbouring rows differ, so a row left unpainted after the
        // list moves down would show.
        cashier.scans(scan % 3 == 0 ? "101" : "7730000001001");
        cashier.display({1920, 1080}); // paints only what the scan changed
        EXPECT_TRUE(cashier.seesWhatAFreshPaintingShows()) << "after scan " << scan;
    }
    cashier.press(Up).press(Up);
    cashier.display({1920, 1080});
    EXPECT_TRUE(cashier.seesWhatAFreshPaintingShows()) << "after moving up the lines";
}

TEST_F(Console, TakesGoodsBackOnlyWithASupervisor) {
    opens().scans("101").press(F5).sees("Modificar cantidad de producto");
    // 9999.9999 is the largest quantity taken, so 10000 is just past it.
    cashier.enters("10000").acknowledges("no puede ser mayor que 9999.9999").press(Esc).sees(console);
    cashier.press(F5).sees("Modificar cantidad de producto").enters("-1");
    // After a refusal the dialog still holds -1, and Enter asks for the permission again.
    supervisorRefuses(Permission::ReturnWithoutInvoice).acknowledges("La cantidad no puede ser negativa").press(Enter);
    supervisorGrants(Permission::ReturnWithoutInvoice).sees(console);
    EXPECT_EQ(cashier.field("Sub Total"), "$ -440,00");
}

TEST_F(Console, AVoidedSaleKeepsItsLinesAndItsWholeNumberInTheAudit) {
    // A seven digit number outgrows the six places to which shorter numbers are padded in the
    // audit text, and must not be cut.
    shop.range("TICK").numbers(1'234'567, 2'000'000);
    opens().press(F6).acknowledges("No hay líneas en esta venta").scans("101").scans("101").press(F3);
    supervisorGrants(Permission::VoidSale).isDone();
    EXPECT_EQ(result, StepResult::Void);
    EXPECT_EQ(stored().size(), 2);
    EXPECT_THAT(auditTrail(db), ElementsAre("Anulación de venta", "Anula venta TICKAA 1234567"));
}

// Its only line, scanned and not yet stored, draws its number as the void keeps it: the trail names the number.
TEST_F(Console, ASaleVoidedAtItsFirstLineHasItsNumberInTheAudit) {
    opens().scans("101").press(F3);
    supervisorGrants(Permission::VoidSale).isDone();
    EXPECT_EQ(result, StepResult::Void);
    EXPECT_EQ(stored().size(), 1);
    EXPECT_THAT(auditTrail(db), ElementsAre("Anulación de venta", "Anula venta TICKAA      1"));
}

TEST_F(Console, WithEveryLineVoidedNoCommandRunsAndTheCurrencyIsFreeAgain) {
    settings.setLocals("seguridad", "I");
    // With this setting F8 voids without calling a supervisor. The keys after it find no line to
    // work on: no dialog opens, and the audit holds just the one void.
    opens().scans("101").press(F6).sees(lineWork).press({F8, F4, F5, F6, F8}).sees(lineWork);
    EXPECT_EQ(cashier.status(), "No hay registros que cumplan la condición");
    EXPECT_THAT(auditTrail(db), ElementsAre("Anulación de linea en TICKAA      1"));
    // 400 pesos at 39 are U$S 10,2564, which the line holds as it is: 11,2820 with VAT.
    cashier.press(Esc).sees(console).press(F12).scans("101").reads("1  x  U$S 11,28");
}

TEST_F(Console, AsksForWhatACodeDoesNotSay) {
    shop.product(7, "VARIOS").price(0);
    // The code 557 is the prefix 55 and the one digit product 7. It makes a collection line, which
    // asks for a reference first and then for the price that the product lacks.
    shop.barcodeTemplate("+55&");
    // The reference has 23 digits, of which the first 20 are stored.
    opens().scans("557").sees("Referencia de cobro").press(Enter).enters("12345678901234567890123");
    // 61 with 22 % VAT is stored as 50.
    cashier.sees("Ingreso ocasional de precio").reads("PESO URUGUAYO").enters("61").sees(console);
    // Scanned by its plain code the product asks only for a price; leaving that dialog refuses the
    // product and adds no line.
    cashier.scans("7").sees("Ingreso ocasional de precio").press(Esc).acknowledges("Producto no tiene precio");
    EXPECT_THAT(stored(), ElementsAre("M 7: 1 x 50 - 0"));
    EXPECT_EQ(linesOf(till, sale.key)[0].reference, "12345678901234567890");
}

TEST_F(Console, ASalesListOfLinesNeverSaysThatASearchFoundNothing) {
    const QString nothingFound = "No hay registros que cumplan la condición";
    opens();
    // The same words do appear when the lines are worked and none is left, so an empty list must
    // be told apart from a search without results.
    EXPECT_FALSE(cashier.sight().texts.contains(nothingFound));
    EXPECT_FALSE(cashier.status().contains(nothingFound));
    cashier.scans("7730000001001").reads("YERBA 1KG");
    EXPECT_FALSE(cashier.sight().texts.contains(nothingFound));
}

TEST_F(Console, TheSalesFirstScanReadsOnlyItsProduct) {
    opens();
    const qint64 before = till.db.statementCount();
    cashier.scans("7730000001001").reads("YERBA 1KG");
    // The one statement is the product's. Numbering and inserting the line wait for the next scan
    // and are not counted here.
    EXPECT_EQ(till.db.statementCount() - before, 1) << "what every scan of the sale needs is read when it opens";
}

TEST_F(Console, ShowsThePhotoOfTheWorkstationsFolderOrElseTheBranchs) {
    const QTemporaryDir base;
    // The branch has two formats of the same photo, and the .jpg is expected before the .gif. The
    // names differ in case from the configured folders, so the lookup has to find them whatever
    // their case.
    for (const QString photo : {"branch/fotopro/101.gif", "branch/fotopro/101.jpg", "own/FOTOPRO/101.BMP"}) {
        QDir(base.path()).mkpath(photo.section('/', 0, 1));
        QFile(base.filePath(photo)).open(QFile::WriteOnly);
    }
    // Declared after the temporary folder and so run before its removal: the process has left the
    // folder by the time it is deleted.
    const auto goBack = qScopeGuard([folder = QDir::currentPath()] { QDir::setCurrent(folder); });
    QDir::setCurrent(base.path()); // the columns are too narrow for a temporary folder's whole path
    // The folder is set with backslashes and a capital, yet has to lead to branch/fotopro.
    shop.branch(seed::mainBranch).set(SUCU.SucuFProPa, ".\\Branch\\");
    opens().scans("101").reads("branch/fotopro/101.jpg");

    // A folder set meanwhile counts from the next sale.
    shop.workstation().set(LOGIN.WkStFProPa, "own");
    cashier.scans("7730000001001").doesNotRead("101.").scans("101").reads("branch/fotopro/101.jpg");
    cashier.press(F10).isDone();
    // A fresh sale without a number, as the next customer's would be; the old key would add to the
    // finished document.
    sale = Sale{{{"TICK"}, seed::mainBranch}, {.customer = 55, .priceList = seed::pesoList}};
    opens().scans("101").reads("own/FOTOPRO/101.BMP").scans("7730000001001").scans("7730000001001");
    // The photo follows the selected row: stepping down from the YERBA 1KG line to that of 101
    // brings it back.
    cashier.doesNotRead("101.").press(Down).reads("own/FOTOPRO/101.BMP");
}

// A product without a photo after one with a photo shows the empty frame, and no file without a name is looked for.
TEST_F(Console, AProductWithoutAPhotoAfterOneWithAPhotoLooksForNoFile) {
    const QTemporaryDir base;
    QDir(base.path()).mkpath("fotopro");
    QFile(base.filePath("fotopro/101.jpg")).open(QFile::WriteOnly);
    const auto goBack = qScopeGuard([folder = QDir::currentPath()] { QDir::setCurrent(folder); });
    QDir::setCurrent(base.path());
    shop.branch(seed::mainBranch).set(SUCU.SucuFProPa, ".\\");
    // Collects Qt's messages from here on, so it has to exist before the screen is opened.
    const QtMessages qt;
    opens().scans("101").reads("fotopro/101.jpg");
    // Has the screen painted with the photo, so that the next painting is the change from a photo
    // to none.
    cashier.display({1024, 768});
    cashier.scans("7730000001001").doesNotRead("101.");
    cashier.display({1024, 768});
    cashier.press(F10).isDone();
    EXPECT_THAT(qt.said(), Not(Contains(HasSubstr("No file name"))));
}

} // namespace
} // namespace pos

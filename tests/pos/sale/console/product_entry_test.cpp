/*
 * Drives product entry at a till by codes, dialogs and picked-up orders, and checks what is
 * stored, shown and totalled. An accepted product is held and counted in the subtotal at once, but
 * is stored when the next code comes or at finish(), so tests call finish() before they rely on
 * the last line. ProductEntry and the tests share one sale, whose key gains its number with the
 * first stored line. The later tests hand that key to LineWork, which changes and voids lines
 * already in the database.
 */
#include "pos/sale/console/product_entry.hpp"
#include "pos/sale/document/numbering.hpp"
#include "pos/sale/document/unfinished_sale.hpp"
#include "pos/sale/lines/line_work.hpp"
#include "pos/till/state_files.hpp"
#include "tests/support/shop/till_test.hpp"

namespace pos {
namespace {

using testing::ElementsAre;

// Product 2 has a price in the dollar list alone; a sale under the peso list finds it because that
// list falls back on the dollar one.
struct Entry : TillTest {
    Entry() {
        shop.product(1, "YERBA").price(100).vat(22);
        shop.product(2, "WHISKY").inList(seed::dollarList).price(10).vat(0);
        shop.priceList(seed::pesoList).fallsBackOn(seed::dollarList);
        shop.barcodeTemplate("*90&@@@@@@@");
    }

    ProductEntry open() {
        return {till, sale, {{changes.price, [] { return QString(); }}, changes}};
    }
    SaleLines stored() { return linesOf(till, sale.key); }

    /// Scans as "9010000125".
    void addCollectionOrder(int currency) {
        shop.put(KVENTA, {{KVENTA.kventip, "OCOB"},
                          {KVENTA.kvennro, 125},
                          {KVENTA.kvenstatus, SaleStatus::OrderWaiting},
                          {KVENTA.kvenTimeSt, clock.now()},
                          {KVENTA.kvenmoneda, currency},
                          {KVENTA.kvenpagomn, 900}});
    }
    // The order must have been added first, as the header found is dereferenced unchecked.
    SaleStatus orderStatus() { return headerOf(till, {"OCOB", 125})->status; }

    // The key starts as a bare type. Numbering completes it, so TICK becomes TICKAA 1.
    Sale sale{{{"TICK"}, seed::mainBranch}, {.priceList = seed::pesoList}, {.waiter = 4}};
    Decimal typed;
    // The dialogs read typed when they are called, so a test sets it just before the change it is
    // meant for. One value serves quantity and price alike.
    ChangeDialogs changes{[this](const QString&, int) { return typed; },
                          [this](const QString&, Decimal) { return typed; }, [this](const QString&) { return typed; }};
    const QString onlyPesos = "Sólo está habilitada la venta en moneda nacional.";
};

TEST_F(Entry, StoresEachProductWhenTheNextCodeComes) {
    ProductEntry entry = open();
    entry.enterCode("1");
    EXPECT_FALSE(sale.key.isNumbered());
    entry.enterCode("2");
    EXPECT_EQ(stored().size(), 1);
    // The whisky is still unstored but counts already: 100 with 22 % is 122, and 10 dollars at 41
    // are 410.
    EXPECT_EQ(entry.subtotal(), 122 + 410);

    entry.enterCode("404");
    // A blank code adds no line and shows no message.
    entry.enterCode(" ");
    EXPECT_EQ(entry.finish(), StepResult::Continue);
    EXPECT_THAT(person.shown, ElementsAre("No existe el producto"));
    EXPECT_EQ(sale.key, (DocumentKey{"TICKAA", 1}));
    ASSERT_EQ(stored().size(), 2);
    // The subtotal was in pesos, yet the line keeps the currency and the list its price came from.
    EXPECT_EQ(stored()[1].currency, dollarCurrency);
    EXPECT_EQ(stored()[1].priceList, seed::dollarList);
    EXPECT_EQ(stored()[1].service.waiter, 4);
}

// The code being taken must be cleared before the refusal is shown, not after it is dismissed,
// whether it came as a code or as a product number.
TEST_F(Entry, ARefusedCodeIsNoLongerShownAsSoughtBehindItsRefusal) {
    ProductEntry entry = open();
    QStringList sought;
    person.whenShown = [&](const Message&) { sought << entry.codeBeingTaken(); };
    entry.enterCode("404");
    entry.enterProduct(404);
    EXPECT_THAT(sought, ElementsAre("", ""));
}

// With these settings 0001 finds product 1 by its internal number, although it also has a barcode,
// and the quantity is asked on entry: 3 at 122 are 366. The rubbish covers decimals, a sign, a
// quote and a number too long for 64 bits; each is refused and leaves the subtotal alone.
TEST_F(Entry, ObeysTheSettingsForInternalCodesAndQuantities) {
    shop.product(1).barcode("OTHER");
    settings.setLocals("codBarras", "I");
    settings.setLocals("pregCant", "S");
    typed = 3;
    ProductEntry entry = open();
    entry.enterCode("0001");
    for (const QString rubbish : {"0,6", "1.4", "-1", "'1", "99999999999999999999"})
        entry.enterCode(rubbish);
    EXPECT_EQ(entry.subtotal(), 366);
    EXPECT_EQ(person.shown.count("No existe el producto"), 5);
}

TEST_F(Entry, ABulkPriceGoesWithItsQuantityButATypedPriceStays) {
    shop.product(1).promotable();
    shop.promotion(1).offers(3, 300, 100);
    ProductEntry entry = open();
    entry.enterCode("1");
    const auto subtotalFor = [&](Decimal quantity) {
        typed = quantity;
        entry.changeQuantity();
        return entry.subtotal();
    };
    // 100 with VAT is 81,97 as a line holds it, which stands for 100 to the cent.
    EXPECT_EQ(subtotalFor(4), 400);
    // Below the offer's quantity the list price returns: 2 at 122.
    EXPECT_EQ(subtotalFor(2), 244);

    subtotalFor(4);
    supervisor.grants(Permission::OccasionalPrice);
    typed = 61;
    entry.changePrice();
    // The typed 61 includes VAT and outlives the change of quantity: 2 at 61 are 122, where the
    // list price would make 244.
    EXPECT_EQ(subtotalFor(2), 122);
}

TEST_F(Entry, ConvertsIntoTheSingleCurrencyAndNeverIntoNothing) {
    shop.product(1).price(78);
    ProductEntry entry = open();
    entry.toggleSingleCurrency(dollarCurrency);
    entry.enterCode("1");
    // Once goods have passed, the single currency can be neither switched to another nor turned
    // off; the two attempts get different messages.
    entry.toggleSingleCurrency(nationalCurrency);
    entry.toggleSingleCurrency(dollarCurrency);
    EXPECT_THAT(person.shown,
                ElementsAre("Ha pasado productos en una moneda diferente, anule las líneas y vuelva a intentarlo",
                            "Ha pasado productos, anule las líneas y vuelva a intentarlo"));

    // A day later there is no rate to convert with. The product must be refused, not stored at a
    // price of zero, so the line from the day before remains the sole one.
    clock.set(clock.now().addDays(1));
    entry.enterCode("1");
    entry.finish();
    EXPECT_EQ(person.shown.back(), onlyPesos);
    ASSERT_EQ(stored().size(), 1);
    // 78 pesos become 2 dollars, at 39, while dollars turn into pesos at 41.
    EXPECT_EQ(stored()[0].price, 2);
    EXPECT_EQ(stored()[0].currency, dollarCurrency);
}

// Three ways to bring in dollars, each refused with the same message: the single currency, a
// product priced in dollars and a dollar order.
TEST_F(Entry, WithoutRatesRefusesDollarsAndLeavesTheirOrderCollectable) {
    shop.withoutRates();
    addCollectionOrder(dollarCurrency);
    ProductEntry entry = open();
    entry.toggleSingleCurrency(dollarCurrency);
    entry.enterCode("2");
    entry.enterCode("9010000125");
    EXPECT_THAT(person.shown, ElementsAre(onlyPesos, onlyPesos, onlyPesos));
    EXPECT_EQ(orderStatus(), SaleStatus::OrderWaiting);
}

// The order is held like a product, and the next code tries to store it. That needs a number and
// gets none, so the sale is over. The order may be marked as taken only along with its stored
// line, or nobody could collect it again. The failure is shown once, though finish() follows.
TEST_F(Entry, ASaleThatGetsNoNumberIsVoidAndLeavesItsOrderCollectable) {
    shop.withoutRanges("TICK");
    addCollectionOrder(nationalCurrency);
    ProductEntry entry = open();
    entry.enterCode("9010000125");
    entry.enterCode("1");
    EXPECT_TRUE(entry.isOver());
    EXPECT_EQ(entry.finish(), StepResult::Void);
    EXPECT_THAT(person.shown, ElementsAre(numberingFailure));
    EXPECT_EQ(orderStatus(), SaleStatus::OrderWaiting);
}

TEST_F(Entry, ACompanysSaleEndsAtTwoHundredLines) {
    sale.buyer.invoiceData.taxId = "219990010019";
    ProductEntry entry = open();
    // The bound of 205 just keeps the loop finite should the limit not work. Reaching the limit
    // ends entry but does not void the sale, hence Continue.
    for (int scans = 0; scans < 205 && !entry.isOver(); ++scans)
        entry.enterCode("1");
    EXPECT_EQ(entry.finish(), StepResult::Continue);
    EXPECT_EQ(stored().size(), 200);
    EXPECT_THAT(person.shown,
                ElementsAre("Tope de Líneas alcanzado. No es posible Ingresar más líneas en esta Venta."));
}

// The scanned amount is twelve nines. It is turned away as an unknown product, before a line is
// made of it.
TEST_F(Entry, RefusesAnAmountThatNoLineCanHold) {
    shop.barcodeTemplate("68&$$$$$$$$$$$$");
    ProductEntry entry = open();
    entry.enterCode("681999999999999");
    entry.finish();
    EXPECT_THAT(person.shown, ElementsAre("No existe el producto"));
}

TEST_F(Entry, RefusesALineThatTheSalesTotalCouldNotHoldAndGoesOn) {
    // A sale's total is written to twelve figures with two decimals: at most 9.999.999.999,99.
    shop.product(3, "CAVIAR").price(900'000'000).vat(0);
    shop.product(4, "CASA").price(9'999'999).vat(0);
    shop.product(5, "YATE").inList(seed::dollarList).price(250'000'000).vat(0);
    const QString tooLarge =
        "El importe de la línea, o el total de la venta con ella, pasa del máximo que se puede registrar";
    struct Case {
        const char* what;
        QString code;
        Decimal quantity; ///< typed for the line; 0 for none
        Decimal subtotal; ///< what the sale comes to after it
    };
    for (const Case& attempt : {
             Case{"a quantity of 12 of 900.000.000", "3", 12, 900'000'000},
             Case{"9.999.999 times 9.999", "4", 9'999, 9'999'999},
             Case{"a line whose dollars are more pesos than a total holds", "5", 0, 0},
         }) {
        // A bare key and fresh lines for each case, so that no total carries over from the case
        // before.
        sale = Sale{{{"TICK"}, seed::mainBranch}, {.priceList = seed::pesoList}, {.waiter = 4}};
        person.shown.clear();
        ProductEntry entry = open();
        entry.enterCode(attempt.code);
        if (!attempt.quantity.isZero()) {
            typed = attempt.quantity;
            entry.changeQuantity();
        }
        EXPECT_THAT(person.shown, ElementsAre(tooLarge)) << attempt.what;
        EXPECT_EQ(entry.subtotal(), attempt.subtotal) << attempt.what;
        entry.enterCode("1");
        EXPECT_EQ(entry.finish(), StepResult::Continue) << attempt.what;
        EXPECT_EQ(entry.subtotal(), attempt.subtotal + 122) << attempt.what << ": the sale goes on";
    }

    // Lines that each fit, until the sale's total would not.
    sale = Sale{{{"TICK"}, seed::mainBranch}, {.priceList = seed::pesoList}, {.waiter = 4}};
    person.shown.clear();
    ProductEntry entry = open();
    for (int scans = 0; scans < 12; ++scans)
        entry.enterCode("3");
    entry.enterCode(" ");
    EXPECT_THAT(person.shown, ElementsAre(tooLarge));
    EXPECT_EQ(entry.subtotal(), Decimal(9'900'000'000));
    EXPECT_EQ(stored().size(), 11);
}

TEST_F(Entry, APickedOrderCountsInTheSubtotalsCurrency) {
    ProductEntry entry = open();
    entry.enterCode("2");
    const auto inPesos = [] { return nationalCurrency; };
    entry.pickUpOrder(inPesos, [&] { return PickUp{.numberingFailed = !appendLine(till, sale, {.price = 78})}; });
    entry.pickUpOrder(inPesos, [] { return PickUp{Refusal::OrderAlreadyTaken}; });
    // The first product set the subtotal's currency to dollars, so the order's 78 pesos count as
    // 2. The second pick-up is refused and adds nothing.
    EXPECT_EQ(entry.subtotal(), 10 + 2);
    EXPECT_THAT(person.shown, ElementsAre("La orden de cobro ya fue levantada"));
}

// A till killed just after a sale's first line was stored must find the sale at its next login: it is remembered
// before that line's insert, whether the line comes from a code or from an order taken into the sale.
TEST_F(Entry, TheSaleIsRememberedBeforeItsFirstLineIsStored) {
    const auto rememberedAtFirstInsert = [&](const std::function<void(ProductEntry&)>& firstLine) {
        // Forgetting the previous run's sale and resetting key and line count makes each run start
        // as a new sale, so an old memory cannot pass for the new one.
        StateFile(till, Remembered::UnfinishedSale).forget();
        sale.key = {"TICK"};
        sale.lastLine = 0;
        std::optional<DocumentKey> remembered;
        // Tells an insert that never came from a sale that was not remembered, as both leave
        // remembered empty.
        bool seen = false;
        db.observe([&](std::string_view sql) {
            if (!seen && QString::fromUtf8(sql).toLower().startsWith("insert into \"kventa1\"")) {
                seen = true;
                const std::optional<UnfinishedSale> unfinished = recallUnfinished(till);
                remembered = unfinished ? std::optional(unfinished->key) : std::nullopt;
            }
        });
        ProductEntry entry = open();
        firstLine(entry);
        // A line entered by code is still held at this point; finish() brings about its insert.
        entry.finish();
        // The observer refers to locals of this lambda and must be removed before they go out of
        // scope.
        db.observe({});
        EXPECT_TRUE(seen);
        return remembered;
    };
    EXPECT_EQ(rememberedAtFirstInsert([](ProductEntry& entry) { entry.enterCode("1"); }), (DocumentKey{"TICKAA", 1}));
    EXPECT_EQ(rememberedAtFirstInsert([&](ProductEntry& entry) {
                  entry.pickUpOrder([] { return nationalCurrency; },
                                    [&] { return PickUp{.numberingFailed = !appendLine(till, sale, {.price = 78})}; });
              }),
              (DocumentKey{"TICKAA", 2}));
}

TEST_F(Entry, ARefusedPickUpChangesNothingAndOneThatGetsNoNumberVoidsTheSale) {
    ProductEntry entry = open();
    const auto inDollars = [] { return dollarCurrency; };
    for (const Refusal refusal : {Refusal::OrderAlreadyTaken, Refusal::OrderNotOfToday, Refusal::NoSuchOrder})
        entry.pickUpOrder(inDollars, [refusal] { return PickUp{refusal}; });
    // 0 means that no currency has been settled: a refused order must not fix the subtotal to its
    // dollars.
    EXPECT_EQ(entry.subtotalCurrency(), 0);
    EXPECT_FALSE(entry.isOver());

    entry.pickUpOrder(inDollars, [] { return PickUp{.numberingFailed = true}; });
    EXPECT_TRUE(entry.isOver());
    EXPECT_EQ(entry.finish(), StepResult::Void);
    EXPECT_THAT(person.shown,
                ElementsAre("La orden de cobro ya fue levantada", "La orden de cobro debe ser del día de hoy",
                            "No existe la orden de cobro indicada", numberingFailure));
}

// The collection is stored by finish(), which turns its order to Confirmed; the payment row is
// added by hand so that voiding has something to remove.
TEST_F(Entry, ACollectionCannotChangeAndVoidingItReopensItsOrder) {
    addCollectionOrder(nationalCurrency);
    ProductEntry entry = open();
    entry.enterCode("9010000125");
    entry.changePrice();
    entry.finish();
    shop.put(KPAGO, {{KPAGO.kventip, "TICKAA"},
                     {KPAGO.kvennro, 1},
                     {KPAGO.OpFiTipo, "COBR"},
                     {KPAGO.kOpFiNro, "X"},
                     {KPAGO.kOpFiEmitN, 1},
                     {KPAGO.kCod_moned, nationalCurrency},
                     {KPAGO.kOpfiCobro, 900}});

    LineWork work(till, sale.key, nationalCurrency, changes);
    EXPECT_FALSE(work.changeQuantity(work.lines()[0]));
    supervisor.refuses(Permission::VoidLine);
    EXPECT_FALSE(work.voidLine(work.lines()[0]));
    EXPECT_EQ(orderStatus(), SaleStatus::Confirmed);
    // With this setting the line can be voided although the supervisor still refuses.
    settings.setLocals("seguridad", "I");
    EXPECT_TRUE(work.voidLine(work.lines()[0]));

    // The reopened order is Recorded, not OrderWaiting as it was when first scanned, and the
    // ticket's payment is gone with the line.
    EXPECT_EQ(orderStatus(), SaleStatus::Recorded);
    EXPECT_FALSE(db.from(KPAGO).exists());
    EXPECT_THAT(person.shown, ElementsAre("No puede cambiar el precio a una factura a cobrar",
                                          "No puede cambiar la cantidad de esa línea"));
}

TEST_F(Entry, VoidingACollectionReopensItsOrderEvenWithoutItsPayment) {
    addCollectionOrder(nationalCurrency);
    ProductEntry entry = open();
    entry.enterCode("9010000125");
    entry.finish();
    ASSERT_EQ(orderStatus(), SaleStatus::Confirmed);

    supervisor.grants(Permission::VoidLine);
    LineWork work(till, sale.key, nationalCurrency, changes);
    EXPECT_TRUE(work.voidLine(work.lines()[0]));
    EXPECT_EQ(orderStatus(), SaleStatus::Recorded);
    // Voiding keeps the row and changes its kind.
    EXPECT_EQ(stored()[0].kind, LineKind::Voided);
}

// Under this type goods can be voided with no permission granted in the test, while the collection
// stays and its 5 is all that the subtotal still counts.
TEST_F(Entry, AVendorVoidsGoodsAloneButNoCollection) {
    sale.key.type = "PEDI";
    ASSERT_TRUE(appendLine(till, sale, {.kind = LineKind::OutsideCollection, .price = 5}));
    ASSERT_TRUE(appendLine(till, sale, {.price = 7}));
    LineWork work(till, sale.key, nationalCurrency, changes);
    EXPECT_FALSE(work.voidLine(work.lines()[0]));
    EXPECT_TRUE(work.voidLine(work.lines()[1]));
    EXPECT_EQ(work.subtotal(), 5);
}

// Half of the line counts against the window: 61 of 122 for one unit, 183 of 366 for three. The
// 1000 is what remains with the first 61 already taken, so a change gives the old half back and
// takes the new one, leaving 878, and voiding gives back the full 183, leaving 1061.
TEST_F(Entry, UnderCreditControlEachChangeMovesTheWindow) {
    shop.medium(5, "CRÉDITO", MediumType::HouseCredit, "CRED");
    shop.profile(2, "2 CUOTAS").medium(5).due(30, 50).due(60, 50);
    ASSERT_TRUE(appendLine(till, sale, {.product = 1, .price = 100, .vatRate = 22, .profile = 2}));
    supervisor.grants(Permission::VoidLine);
    LineWork work(till, sale.key, nationalCurrency, changes, CreditControl{.window = 1000});

    typed = 3;
    work.changeQuantity(work.lines()[0]);
    EXPECT_EQ(work.credit()->window, 1000 + 61 - 183);
    work.voidLine(work.lines()[0]);
    EXPECT_EQ(work.credit()->window, 1000 + 61);
}

} // namespace
} // namespace pos

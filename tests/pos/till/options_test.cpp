/*
 * Writes settings text to a temporary file, loads it into a Settings object and checks what
 * TillOptions answers from it. The options are built before anything is loaded and still give the
 * loaded values, so a test loads first and asks afterwards. The last test takes another source, a
 * sales preferences row in the database, which copySalesPreferences brings to the till's options.
 */
#include "ground/system/files.hpp"
#include "tests/support/shop/till_test.hpp"

using namespace pos;

namespace {

struct SettingsFile : testing::Test {
    void load(const QByteArray& lines) {
        const QString path = os::getTempFile("ini");
        os::writeWholeFile(path, lines);
        loadTillSettings(settings, path);
    }

    // Declared before options, which is built from it: members are initialised in the order of
    // their declaration.
    Settings settings;
    TillOptions options{settings};
};

} // namespace

TEST_F(SettingsFile, OverridesTheDefaultsOfASharedDatabase) {
    load("intervenir=n\nCobrDeHoy=\nscanner=\npregcant=si\nultform=7\nProdCobr=123456789012345\nploginw=1\n");

    EXPECT_FALSE(options.usesLocalTables());
    EXPECT_FALSE(options.collectionOrdersOnlyListed());
    EXPECT_TRUE(options.collectsOnIssueDayOnly()) << "a key given empty takes the default of the storage mode";
    EXPECT_EQ(settings.getLocals("scanner"), "") << "but not a default stored before the file";
    EXPECT_TRUE(options.asksForQuantity() && options.grantsEachPermissionApart() && options.capsCashAtLargestNote() &&
                options.voidingNeedsSupervisor());
    // Fifteen digits do not fit in 32 bits, so the product has to be read as a wider integer.
    EXPECT_EQ(options.collectionProduct(), 123456789012345);
    EXPECT_EQ(options.mostCouponsPerPrize(), 10);
    EXPECT_EQ(options.orderLifeDays(), std::nullopt);
    EXPECT_EQ(options.cashPolicy(), CashPolicy::PerCashier);
    // The file gave 7 and 1, yet both read 0: what a file says of these two keys does not survive
    // loading.
    EXPECT_EQ(settings.getLocals("ultform"), "0");
    EXPECT_EQ(settings.getLocals("ploginw"), "0");
}

TEST_F(SettingsFile, LocalTablesHaveDefaultsOfTheirOwn) {
    load("dbms=dbf\n");

    EXPECT_TRUE(options.usesLocalTables());
    EXPECT_FALSE(options.collectionOrdersOnlyListed() || options.collectsOnIssueDayOnly() ||
                 options.grantsEachPermissionApart() || options.capsCashAtLargestNote() ||
                 options.closeReportsAddExtraInformation() || options.voidingNeedsSupervisor());
}

TEST_F(SettingsFile, NumbersCountAsFarAsTheyGo) {
    load("TTLPedis=0\nTopeCupones=abc\nlistaParaRUC=3ra\nLuncheon=12345678901\n");

    // A zero gives 7 days, while a missing key, as in the first test, gives no limit at all.
    EXPECT_EQ(options.orderLifeDays(), 7);
    // Text without leading digits gives 1, not the 10 of a missing key; "3ra" below keeps its 3.
    EXPECT_EQ(options.mostCouponsPerPrize(), 1);
    EXPECT_EQ(options.priceListForRut(), 3);
    // Eleven digits exceed a 32-bit integer. The load has already passed, so the error comes only
    // on asking.
    EXPECT_THAT([&] { options.mealVoucherIssuer(); },
                testing::ThrowsMessage<Settings::Error>(testing::HasSubstr("Luncheon")));
}

using SalesPreferences = TillTest;

TEST_F(SalesPreferences, AreCopiedAndOnlyTheRoundingProductOutlivesTheirRow) {
    shop.salesPreferences().set({{PREFVE.PrefPctAut, 12.5_dec}, {PREFVE.PrefEnvFam, 90}, {PREFVE.PrefProdDi, 77}});
    copySalesPreferences(till);
    EXPECT_EQ(till.options.creditExcessPercent(), 12.5_dec);
    EXPECT_EQ(till.options.containerFamily(), 90);

    db.from(PREFVE).remove();
    // With no row left, the second copy puts the percentage back to 0 but leaves the 77 of the
    // first.
    copySalesPreferences(till);
    EXPECT_EQ(till.options.creditExcessPercent(), 0);
    EXPECT_EQ(settings.getLocals("prefmaxlin"), "5");
    EXPECT_EQ(till.options.roundingProduct(), 77);
}

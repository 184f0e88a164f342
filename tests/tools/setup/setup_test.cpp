#include "ground/system/files.hpp"
#include "schema/numbering.hpp"
#include "schema/prices.hpp"
#include "shop/company/rights.hpp"
#include "shop/prices/currency.hpp"
#include "tests/support/database_test.hpp"
#include "tools/setup/commands.hpp"
#include "tools/shop/shop.hpp"

#include <QTemporaryDir>

namespace {

struct SetupTool : DatabaseTest {
    /// The demo goes into this test's own database, on whichever engine that is.
    SetupTool() {
        const db::Source source = scratch.source();
        writeSettings("datasource=" + source.name + "\ndbuser=" + source.user + "\ndbpassword=" + source.password);
    }

    QString settingsFile() const { return folder.filePath("kavpos.ini"); }
    void writeSettings(const QString& lines) const { os::writeWholeFile(settingsFile(), lines.toUtf8()); }

    int run(const QStringList& arguments, QString input = {}) {
        QTextStream in(&input);
        QTextStream out(&output);
        return tools::runSetup(arguments, {in, out, out}, clock);
    }

    QTemporaryDir folder;
    QString output;
};

bool isEan13(const QString& code) {
    int sum = 0;
    for (int place = 0; place < code.size(); ++place)
        sum += code[place].digitValue() * (place % 2 == 0 ? 1 : 3);
    return code.size() == 13 && sum % 10 == 0;
}

} // namespace

TEST_F(SetupTool, TheDemoHasHundredsOfPricedProductsWithBarcodesOfTheirOwn) {
    ASSERT_EQ(run({"demo", folder.path()}), 0) << output.toStdString();

    const db::Query packaged = db.from(PRODUC).where(db::hasPrefix(PRODUC.ProdCodAlt, "773"));
    EXPECT_GT(packaged.count(), 200);
    EXPECT_EQ(packaged.value(db::countDistinct(PRODUC.ProdCodAlt)), packaged.count());
    EXPECT_THAT(packaged.values(PRODUC.ProdCodAlt), testing::Each(testing::Truly(isEan13)));

    const db::Query price = db.from(PRODPR).where(PRODPR.Cod_prod == PRODUC.Cod_prod && PRODPR.Precio_vig > 0);
    EXPECT_EQ(db::Query(packaged).where(!db::exists(price)).count(), 0);
    EXPECT_TRUE(company::checkLogin(context, "ANA", "DEMO").valid());
}

TEST_F(SetupTool, TheDemoStillSellsYearsLaterAndKeepsTheRatesThatWereEntered) {
    ASSERT_EQ(run({"demo", folder.path()}), 0) << output.toStdString();
    const QDate later = today.addYears(5);
    seed::Shop(context).dollar(later.addDays(-1)).official(77);
    clock.set({later, QTime(9, 0)});
    ASSERT_EQ(run({"demo", folder.path()}), 0) << output.toStdString();

    EXPECT_GT(prices::convertCurrency(context, 1, dollarCurrency, nationalCurrency, later, prices::sameDaySelling), 0);
    EXPECT_EQ(prices::convertCurrency(context, 1, dollarCurrency, nationalCurrency, later.addDays(-1)), 77);
    EXPECT_FALSE(db.from(VTIPSUC).where(VTIPSUC.CAESHFch <= later).exists());
}

TEST_F(SetupTool, TheDemoLeavesARealShopAlone) {
    db.insert(EMPRES, {{EMPRES.Ruc_empres, "211111110010"}});

    EXPECT_EQ(run({"demo", folder.path()}), 1);
    EXPECT_FALSE(db.from(COTIZA).exists());
}

TEST_F(SetupTool, CreatesTheTablesOnce) {
    writeSettings("datasource=" + folder.filePath("nueva.db"));

    EXPECT_EQ(run({"create", settingsFile()}), 0);
    EXPECT_EQ(db::Database({.name = folder.filePath("nueva.db")}).from(PRODUC).count(), 0);
    EXPECT_EQ(run({"create", settingsFile()}), 1);
}

TEST_F(SetupTool, ScramblesWithTheInstallationsMapping) {
    writeSettings("scramble=AB12");

    EXPECT_EQ(run({"scramble", settingsFile()}, "ABC1\n"), 0);
    EXPECT_EQ(output, "BAC2\n");
}

#include "ground/db/catalogue.hpp"
#include "ground/db/ddl.hpp"
#include "tests/ground/db/sample_tables.hpp"

namespace {

using Tables = SampleTablesTest;

constexpr std::chrono::seconds patience{1};

TEST_F(Tables, TablesAsDeclaredNeedNoUpgrade) {
    const db::Upgrade upgrade = db::upgradeOf(db, sampleTables);
    EXPECT_EQ(upgrade.tables, QStringList());
    EXPECT_EQ(upgrade.indexes, QStringList());
    EXPECT_EQ(db::upgrade(db, sampleTables, patience).size(), 0);
}

TEST_F(Tables, AnIndexDeclaredAfterADatabaseWasMadeIsAddedToItOnce) {
    db.execSQL("DROP INDEX " + db.quoted("MAKER_ix1")); // as a database made before the index was declared
    EXPECT_EQ(db::upgradeOf(db, sampleTables).indexes.size(), 1);
    EXPECT_EQ(db::upgradeOf(db, sampleTables).tables, QStringList()) << "an index changes no table";
    EXPECT_EQ(db::upgrade(db, sampleTables, patience).size(), 1);
    EXPECT_EQ(db::upgrade(db, sampleTables, patience).size(), 0);
    EXPECT_TRUE(db.insert(MAKER, {{MAKER.Maker, 1}, {MAKER.Name, "CONAPRO"}}));
    EXPECT_FALSE(db.insert(MAKER, {{MAKER.Maker, 2}, {MAKER.Name, "CONAPRO"}}));
}

TEST_F(Tables, ANumberWhoseScaleGrewIsWidenedWhereItStandsKeepingWhatItHolds) {
    if (db.dialect() != db::Dialect::PostgreSql)
        GTEST_SKIP() << "SQLite keeps numbers as text of any length";
    // As a database made when an article's price had one decimal.
    db.execSQL("ALTER TABLE " + db.quoted("ARTICLE") + " ALTER COLUMN " + db.quoted("Price") + " TYPE numeric(6, 1)");
    ASSERT_TRUE(db.insert(ARTICLE, {{ARTICLE.Code, "A7"}, {ARTICLE.Price, 1234.5_dec}}));
    EXPECT_EQ(db::lacking(db, sampleTables).size(), 1);

    EXPECT_EQ(db::upgradeOf(db, sampleTables).tables.size(), 1);
    EXPECT_EQ(db::upgrade(db, sampleTables, patience).size(), 1);
    EXPECT_EQ(db::upgrade(db, sampleTables, patience).size(), 0);
    EXPECT_EQ(db::lacking(db, sampleTables), QStringList());
    EXPECT_EQ(db.from(ARTICLE).key("A7").value(ARTICLE.Price), 1234.50_dec);
    ASSERT_TRUE(db.insert(ARTICLE, {{ARTICLE.Code, "A8"}, {ARTICLE.Price, 123456.78_dec}}));
    EXPECT_EQ(db.from(ARTICLE).key("A8").value(ARTICLE.Price), 123456.78_dec);
}

struct Shelves : db::Table {
    constexpr Shelves() : Table("SHELF") {}
    db::Integer Number{this, "Number", 3, db::Key};
};

TEST_F(Tables, WhatTheDatabaseLacksIsNamedColumnByColumn) {
    const Shelves SHELF;
    const std::array<const db::Table*, 4> declared{&ARTICLE, &MAKER, &VISIT, &SHELF};
    EXPECT_EQ(db::lacking(db, sampleTables), QStringList());

    db.execSQL("ALTER TABLE " + db.quoted("ARTICLE") + " DROP COLUMN " + db.quoted("Leaflet"));
    // A maker's number kept as text, as a database that another program made might keep it.
    db.execSQL("DROP TABLE " + db.quoted("MAKER"));
    const char* amount = db.dialect() == db::Dialect::Sqlite ? "DECIMAL_TEXT" : "numeric(5, 2)";
    db.execSQL(QString("CREATE TABLE %1 (%2 text, %3 text, %4 %5)")
                   .arg(db.quoted("MAKER"), db.quoted("Maker"), db.quoted("Name"), db.quoted("Discount"), amount));
    EXPECT_EQ(db::lacking(db, declared),
              QStringList({"falta la columna ARTICLE.Leaflet",
                           "la columna MAKER.Maker es de tipo text, que no guarda un entero de 3 dígitos",
                           "falta la tabla SHELF"}));
}

} // namespace

#include "tests/ground/db/sample_tables.hpp"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;
using testing::ThrowsMessage;

using Rows = SampleTablesTest;

TEST_F(Rows, EveryKindComesBackAsItWasWritten) {
    const QString leaflet = QString("<a>ñ'\"\r\n😀?</a> ").repeated(2000);
    const Decimal account = *Decimal::parse(u"12345678901234567890.1234");
    db.insert(ARTICLE, {{ARTICLE.Code, "A"},
                        {ARTICLE.Name, " Ñandú ' %"},
                        {ARTICLE.Barcode, 7730000000017},
                        {ARTICLE.Price, -0.05_dec},
                        {ARTICLE.Account, account},
                        {ARTICLE.Weighed, true},
                        {ARTICLE.Since, today},
                        {ARTICLE.Changed, clock.now()},
                        {ARTICLE.Place, Shelf::Back},
                        {ARTICLE.State, Stage::Withdrawn},
                        {ARTICLE.Leaflet, leaflet}});

    const db::Row row = db.from(ARTICLE).with(ARTICLE.Leaflet).first().value();
    EXPECT_EQ(row[ARTICLE.Name], " Ñandú ' %");
    EXPECT_EQ(row[ARTICLE.Barcode], 7730000000017);
    EXPECT_EQ(row[ARTICLE.Price], -0.05_dec);
    EXPECT_EQ(row[ARTICLE.Account], account);
    EXPECT_TRUE(row[ARTICLE.Weighed]);
    EXPECT_EQ(row[ARTICLE.Since], today);
    EXPECT_EQ(row[ARTICLE.Changed], clock.now());
    EXPECT_EQ(row[ARTICLE.Place], Shelf::Back);
    EXPECT_EQ(row[ARTICLE.State], Stage::Withdrawn);
    EXPECT_TRUE(row[ARTICLE.Leaflet] == leaflet);
    EXPECT_FALSE(db.find(ARTICLE, "A")->has(ARTICLE.Leaflet));
    EXPECT_EQ(codes(ARTICLE.Account == account + 0.0001_dec), "");
}

// One statement runs again and again with values of other lengths, which the back end may keep in other places.
TEST_F(Rows, AStatementRunAgainWritesAndReadsEachRunsOwnValues) {
    struct Written {
        const char* code;
        QString name;
        Decimal account;
        QString leaflet;
        qint64 barcode;
    };
    const std::vector<Written> written{
        {"A", "Muñoz", *Decimal::parse(u"12345678901234567890.1234"), QString("ñandú 😀 ").repeated(600), 7730000000017},
        {"B", "", -0.05_dec, "x", 0},
        {"C", "ÁÉÍÓÚÑáéíóú😀", 7_dec, "", -42},
        {"D", "Pérez", *Decimal::parse(u"-98765432109876543210.9876"), QString("y").repeated(5000), 9},
    };
    for (const Written& each : written)
        db.insert(ARTICLE, {{ARTICLE.Code, each.code},
                            {ARTICLE.Name, each.name},
                            {ARTICLE.Barcode, each.barcode},
                            {ARTICLE.Account, each.account},
                            {ARTICLE.Leaflet, each.leaflet}});

    const std::vector<db::Row> rows = db.from(ARTICLE).with(ARTICLE.Leaflet).all();
    ASSERT_EQ(rows.size(), written.size());
    for (std::size_t index = 0; index < rows.size(); ++index) {
        SCOPED_TRACE(written[index].code);
        EXPECT_EQ(rows[index][ARTICLE.Name], written[index].name);
        EXPECT_EQ(rows[index][ARTICLE.Barcode], written[index].barcode);
        EXPECT_EQ(rows[index][ARTICLE.Account], written[index].account);
        EXPECT_TRUE(rows[index][ARTICLE.Leaflet] == written[index].leaflet);
    }
    EXPECT_EQ(codes(ARTICLE.Barcode == -42), "C") << "an integer as the value that a condition compares with";
}

// Written together, a server may take each column's values as one array of them, inserted or changed: no value may end
// its element early, be read as an empty one or lose its blanks, and a key compares with its element as with a value.
TEST_F(Rows, RowsWrittenTogetherComeBackAsTheyWereWritten) {
    struct Written {
        const char* code;
        QString name;
        QString stored; ///< cut to the column's width, and with U+FFFD for what no server takes
        Decimal price;
        qint64 barcode;
        bool weighed;
        QDate since;
        QDateTime changed;
        QString leaflet;
    };
    const QDateTime now = clock.now();
    const std::vector<Written> written{
        {"A", "a,b}{\"c\"", "a,b}{\"c\"", -0.05_dec, -42, true, today, now, "{\"x\", \\y}\r\n"},
        {"B", "NULL", "NULL", 28.215_dec, 7730000000017, false, {}, {}, "NULL"},
        {"C", "", "", 0, 0, false, {}, now, ""},
        {"D", "  \\ ", "  \\", 999999.99_dec, 1, true, QDate(1753, 1, 2), now.addDays(-400),
         QString("ñ😀 ").repeated(2000)},
        {"E", "ÁÉÍÓÚÑáéíóú😀xyz", "ÁÉÍÓÚÑáéíóú😀", -28.215_dec, 2, false, today.addDays(1), {}, " "},
        {"F", QString("a") + QChar(0) + QChar(0xD800) + u'"', "a\uFFFD\uFFFD\"", 1, 3, false, {}, {}, "()"},
    };
    const auto valuesOf = [](const Written& each) {
        return std::vector<db::Assignment>{{ARTICLE.Name, each.name},       {ARTICLE.Price, each.price},
                                           {ARTICLE.Barcode, each.barcode}, {ARTICLE.Weighed, each.weighed},
                                           {ARTICLE.Since, each.since},     {ARTICLE.Changed, each.changed},
                                           {ARTICLE.Leaflet, each.leaflet}};
    };
    // Row by row, each with the values written `later` rows after its own.
    const auto expectStored = [&](std::size_t later) {
        const std::vector<db::Row> read = db.from(ARTICLE).with(ARTICLE.Leaflet).orderByKey().all();
        ASSERT_EQ(read.size(), written.size());
        for (std::size_t index = 0; index < read.size(); ++index) {
            const Written& expected = written[(index + later) % written.size()];
            SCOPED_TRACE(expected.code);
            EXPECT_EQ(read[index][ARTICLE.Name], expected.stored);
            EXPECT_EQ(read[index][ARTICLE.Price], expected.price.rounded(2));
            EXPECT_EQ(read[index][ARTICLE.Barcode], expected.barcode);
            EXPECT_EQ(read[index][ARTICLE.Weighed], expected.weighed);
            EXPECT_EQ(read[index][ARTICLE.Since], expected.since);
            EXPECT_EQ(read[index][ARTICLE.Changed], expected.changed);
            EXPECT_TRUE(read[index][ARTICLE.Leaflet] == expected.leaflet);
        }
    };
    std::vector<db::Row> rows;
    for (const Written& each : written)
        rows.emplace_back(ARTICLE, valuesOf(each)).set(ARTICLE.Code, each.code);
    std::vector<db::Row> makers{db::Row(MAKER, {{MAKER.Maker, 1}, {MAKER.Name, "ACME"}})};
    ASSERT_EQ(db.insert(std::span(rows).first(2)), 2);
    EXPECT_THAT(db.insertTogether(std::array<std::span<db::Row>, 2>{std::span(rows).subspan(2), makers}),
                ElementsAre(4, 1));
    expectStored(0);
    EXPECT_EQ(codes(ARTICLE.Name == "NULL"), "B");

    std::vector<db::Row*> changed;
    for (std::size_t index = 0; index < rows.size(); ++index)
        changed.push_back(&rows[index].set(valuesOf(written[(index + 1) % written.size()])));
    EXPECT_TRUE(db.updateTogether(changed));
    expectStored(1);
    EXPECT_EQ(codes(ARTICLE.Name == "NULL"), "A");
}

TEST_F(Rows, WhatWasNotWrittenIsBlankAndCanBeAskedFor) {
    article("A");
    const db::Row row = db.find(ARTICLE, "A").value();
    EXPECT_TRUE(row[ARTICLE.Since].isNull());
    EXPECT_TRUE(row[ARTICLE.Changed].isNull());
    EXPECT_EQ(row[ARTICLE.Place], Shelf::None);
    EXPECT_EQ(codes(ARTICLE.Since == QDate() && ARTICLE.Changed == QDateTime() && ARTICLE.Since < today &&
                    ARTICLE.Name == "" && ARTICLE.Place == Shelf::None && ARTICLE.Weighed == false),
              "A");
    EXPECT_EQ(db.execSQL("SELECT Code FROM ARTICLE WHERE Since = '1753-01-01'").rows.size(), 1U);
}

TEST_F(Rows, WritesCutTextAndRoundHalvesAwayFromZero) {
    article("A", "ÁÉÍÓÚÑáéíóú😀xyz", 28.215_dec);
    article("B", QString("a") + QChar(0) + QChar(0xD800), -28.215_dec);
    EXPECT_EQ(db.find(ARTICLE, "A").value()[ARTICLE.Name], "ÁÉÍÓÚÑáéíóú😀");
    EXPECT_EQ(db.find(ARTICLE, "B").value()[ARTICLE.Name], "a\uFFFD\uFFFD");
    EXPECT_EQ(priceOf("A"), 28.22_dec);
    EXPECT_EQ(priceOf("B"), -28.22_dec);

    db.from(ARTICLE).update({{ARTICLE.Price, ARTICLE.Price * 0.25_dec}}); // 7.055
    EXPECT_EQ(priceOf("A"), 7.06_dec);
    EXPECT_EQ(priceOf("B"), -7.06_dec);
}

TEST_F(Rows, ANumberTooLargeIsRefusedByName) {
    article("A", "", 999999.99_dec);
    EXPECT_THAT([&] { article("B", "", 999999.995_dec); }, ThrowsMessage<db::OutOfRange>(HasSubstr("ARTICLE.Price")));
    EXPECT_THAT([&] { article("B", "", 0, 1000); }, ThrowsMessage<db::OutOfRange>(HasSubstr("ARTICLE.Maker")));
    const auto raise = [&] { db.from(ARTICLE).update({{ARTICLE.Price, ARTICLE.Price + 1}}); };
    EXPECT_THAT(raise, ThrowsMessage<db::OutOfRange>(HasSubstr("ARTICLE.Price")));
    EXPECT_THROW(db.from(ARTICLE).update({{ARTICLE.Since, QDate(1700, 1, 1)}}), db::OutOfRange);
    EXPECT_EQ(codes(), "A");
    EXPECT_EQ(priceOf("A"), 999999.99_dec);
}

TEST_F(Rows, AFullDiskIsToldAsSuchAndTakesTheWholeTransactionBack) {
    if (db.dialect() != db::Dialect::Sqlite)
        GTEST_SKIP() << "only SQLite's file can be made full here";
    article("A");
    // The file may grow no more: a row that needs a page of its own finds the disk full.
    const qint64 pages = db.execSQL("PRAGMA page_count").rows.at(0).at(0).number().toInt64();
    db.execSQL("PRAGMA max_page_count = " + QString::number(pages));
    const QString leaflet = QString("x").repeated(20'000);
    const auto fill = [&] {
        db.transact([&] {
            article("B");
            db.from(ARTICLE).key("B").update({{ARTICLE.Leaflet, leaflet}});
        });
    };
    EXPECT_THROW(fill(), db::DiskFull);
    EXPECT_EQ(codes(), "A");
}

TEST_F(Rows, AnUpdateWritesOnlyWhatChanged) {
    article("A", "YERBA", 100);
    db::Row mine = db.find(ARTICLE, "A").value();
    db.from(ARTICLE).update({{ARTICLE.Name, "THEIRS"}});

    EXPECT_TRUE(db.update(mine.set(ARTICLE.Name, "YERBA").add(ARTICLE.Price, 5)));
    EXPECT_EQ(codes(ARTICLE.Name == "THEIRS" && ARTICLE.Price == 105), "A");

    EXPECT_TRUE(db.update(mine.set(ARTICLE.Code, "B")));
    EXPECT_TRUE(db.remove(mine));
    EXPECT_FALSE(db.remove(mine));
    EXPECT_FALSE(db.update(mine.set(ARTICLE.Price, 1)));
}

// A row written only while a column holds what it was read with is left as another writer left it: each way of writing
// it counts it unwritten and keeps its changes, and a send, vouched for, takes the transaction back. Once written, the
// row is held to what it wrote.
TEST_F(Rows, ARowWrittenOnlyWhileStoredIsLeftAsAnotherWriterLeftIt) {
    article("A", "YERBA", 100);
    db::Row mine = db.find(ARTICLE, "A").value();
    mine.writeOnlyWhileStored(ARTICLE.Name);
    EXPECT_TRUE(db.update(mine.set(ARTICLE.Name, "MATE").add(ARTICLE.Price, 5)));
    EXPECT_TRUE(db.update(mine.add(ARTICLE.Price, 5)));
    EXPECT_EQ(codes(ARTICLE.Name == "MATE" && ARTICLE.Price == 110), "A");

    db.from(ARTICLE).update({{ARTICLE.Name, "THEIRS"}});
    const std::array<db::Row*, 1> rows{&mine};
    EXPECT_FALSE(db.update(mine.set(ARTICLE.Price, 1)));
    EXPECT_FALSE(db.updateTogether(rows));
    std::vector<db::Row> makers{db::Row(MAKER, {{MAKER.Maker, 1}, {MAKER.Name, "SUR"}})};
    EXPECT_THAT(db.writeTogether(std::array<std::span<db::Row>, 1>{makers}, rows), ElementsAre(1));
    EXPECT_TRUE(mine.isChanged());
    EXPECT_FALSE(db.remove(mine));
    EXPECT_EQ(codes(ARTICLE.Name == "THEIRS" && ARTICLE.Price == 110), "A");

    db::Transaction transaction(db);
    makers.front().set(MAKER.Maker, 2);
    (void)db.sendTogether(std::array<std::span<db::Row>, 1>{makers}, rows);
    if (testEngine() == tools::Engine::Postgres) {
        EXPECT_THROW(db.awaitSent(), db::SentWriteFailed);
        return;
    }
    EXPECT_TRUE(mine.isChanged());
    EXPECT_EQ(codes(ARTICLE.Price == 110), "A");
}

TEST_F(Rows, ARowHoldsAsChangedOnlyWhatDiffersFromWhatWasRead) {
    article("A", "YERBA", 100);
    db::Row row = db.from(ARTICLE).with(ARTICLE.Leaflet).first().value();
    row.set(ARTICLE.Price, 100.00_dec).set(ARTICLE.Name, "YERBA  ");
    EXPECT_FALSE(row.isChanged());
    row.set(ARTICLE.Price, 101).set(ARTICLE.Price, 100);
    EXPECT_FALSE(row.isChanged());
    row.set(ARTICLE.Leaflet, row[ARTICLE.Leaflet] + " "); // kept to the last character
    EXPECT_TRUE(row.isChanged());
}

TEST_F(Rows, ATakenKeyIsAResultAndTheTransactionGoesOn) {
    db::Transaction transaction(db);
    article("A");
    article("B");
    EXPECT_FALSE(db.insert(ARTICLE, {{ARTICLE.Code, "A  "}}));
    EXPECT_FALSE(db.update(db.find(ARTICLE, "B")->set(ARTICLE.Code, "A")));
    EXPECT_TRUE(db.insert(MAKER, {{MAKER.Maker, 1}, {MAKER.Name, "SAME"}}));
    EXPECT_FALSE(db.insert(MAKER, {{MAKER.Maker, 2}, {MAKER.Name, "SAME"}}));
    article("C");
    transaction.commit();
    EXPECT_EQ(codes(), "A B C");
}

TEST_F(Rows, SeveralRowsGoInOneStatementAndATakenKeyLeavesOutItsRowAlone) {
    article("B", "OLD");
    db::Transaction transaction(db);
    std::vector<db::Row> rows;
    for (const auto& [code, name] : {std::pair{"A", "NEW"}, {"B ", "NEW"}, {"C", "NEW"}, {"C", "AGAIN"}})
        rows.emplace_back(ARTICLE, std::vector<db::Assignment>{{ARTICLE.Code, code}, {ARTICLE.Name, name}});
    const qint64 before = db.statementCount();
    EXPECT_EQ(db.insert(rows), 2);
    EXPECT_EQ(db.statementCount() - before, 1);
    article("D");
    transaction.commit();
    EXPECT_EQ(codes(ARTICLE.Name == "NEW"), "A C");
    EXPECT_EQ(codes(), "A B C D");

    // Written whole, the rows are stored, and a change to one updates it.
    std::vector<db::Row> more{db::Row(ARTICLE, {{ARTICLE.Code, "E"}}), db::Row(ARTICLE, {{ARTICLE.Code, "F"}})};
    EXPECT_EQ(db.insert(more), 2);
    EXPECT_TRUE(db.update(more.back().set(ARTICLE.Name, "LATER")));
    EXPECT_EQ(codes(ARTICLE.Name == "LATER"), "F");
}

TEST_F(Rows, RowsBeyondWhatOneStatementTakesGoInSeveral) {
    std::vector<db::Row> rows;
    for (int number = 0; number < 2500; ++number)
        rows.emplace_back(VISIT, std::vector<db::Assignment>{{VISIT.Who, QString::number(number)}});
    const qint64 before = db.statementCount();
    EXPECT_EQ(db.insert(rows), 2500);
    EXPECT_EQ(db.statementCount() - before, 3);
    EXPECT_EQ(db.from(VISIT).count(), 2500);
    EXPECT_EQ(db.from(VISIT).where(VISIT.Id == 2500).value(VISIT.Who), "2499");

    // Wide rows meet a limit on parameters before the limit on rows.
    std::vector<db::Row> articles;
    for (int number = 0; number < 1300; ++number)
        articles.emplace_back(ARTICLE, std::vector<db::Assignment>{{ARTICLE.Code, QString::number(number)}});
    EXPECT_EQ(db.insert(articles), 1300);
    EXPECT_EQ(db.from(ARTICLE).count(), 1300);
}

// A server takes them in one statement, SQLite one part after another; either way each part's count is its own.
TEST_F(Rows, RowsOfSeveralTablesGoTogetherAndEachPartCountsWhatItWrote) {
    article("B", "OLD");
    ASSERT_TRUE(db.insert(MAKER, {{MAKER.Maker, 1}, {MAKER.Name, "ACME"}}));
    const auto articles = [](std::initializer_list<const char*> codes) {
        std::vector<db::Row> rows;
        for (const char* code : codes)
            rows.emplace_back(ARTICLE, std::vector<db::Assignment>{{ARTICLE.Code, code}, {ARTICLE.Name, "NEW"}});
        return rows;
    };
    db::Transaction transaction(db);
    std::vector<db::Row> newArticles = articles({"A", "B", "C"});
    std::vector<db::Row> makers{db::Row(MAKER, {{MAKER.Maker, 2}, {MAKER.Name, "ACME"}}),
                                db::Row(MAKER, {{MAKER.Maker, 3}, {MAKER.Name, "SUR"}})};
    std::vector<db::Row> visits{db::Row(VISIT, {{VISIT.Who, "ANA"}})};
    std::vector<db::Row> none;
    const qint64 before = db.statementCount();
    // A taken key in one part, and a taken unique name in another, leave out their rows alone.
    EXPECT_THAT(db.insertTogether(std::array<std::span<db::Row>, 4>{newArticles, none, makers, visits}),
                ElementsAre(2, 0, 1, 1));
    EXPECT_EQ(db.statementCount() - before, testEngine() == tools::Engine::Sqlite ? 3 : 1);
    transaction.commit();
    EXPECT_EQ(codes(ARTICLE.Name == "NEW"), "A C");
    EXPECT_THAT(db.from(MAKER).orderByKey().values(MAKER.Name), ElementsAre("ACME", "SUR"));
    EXPECT_THAT(db.from(VISIT).values(VISIT.Who), ElementsAre("ANA"));

    // A part written whole is stored, and a change to one of its rows updates it.
    std::vector<db::Row> more = articles({"D"});
    EXPECT_THAT(db.insertTogether(std::array<std::span<db::Row>, 2>{more, visits}), ElementsAre(1, 1));
    EXPECT_TRUE(db.update(more.front().set(ARTICLE.Name, "LATER")));
    EXPECT_EQ(codes(ARTICLE.Name == "LATER"), "D");
}

// Parts of more rows than one statement takes as rows of values go in as few statements as take them, each part still
// counted apart, a taken key among them left out alone.
TEST_F(Rows, RowsOfSeveralTablesBeyondWhatOneStatementTakesGoInAFew) {
    article("B", "OLD");
    std::vector<db::Row> articles;
    for (int number = 0; number < 1000; ++number)
        articles.emplace_back(ARTICLE, std::vector<db::Assignment>{{ARTICLE.Code, QString::number(number)}});
    articles.emplace_back(ARTICLE, std::vector<db::Assignment>{{ARTICLE.Code, "B"}, {ARTICLE.Name, "NEW"}});
    std::vector<db::Row> makers;
    for (int number = 1; number <= 500; ++number)
        makers.emplace_back(MAKER,
                            std::vector<db::Assignment>{{MAKER.Maker, number}, {MAKER.Name, QString::number(number)}});
    std::vector<db::Row> visits{db::Row(VISIT, {{VISIT.Who, "ANA"}})};
    db::Transaction transaction(db);
    const qint64 before = db.statementCount();
    EXPECT_THAT(db.insertTogether(std::array<std::span<db::Row>, 3>{articles, makers, visits}),
                ElementsAre(1000, 500, 1));
    // PostgreSQL takes each column's values as one array, whatever the rows; SQLite writes each part by itself, at
    // most a thousand rows a statement.
    EXPECT_EQ(db.statementCount() - before, testEngine() == tools::Engine::Sqlite ? 4 : 1);
    transaction.commit();
    EXPECT_EQ(db.from(ARTICLE).count(), 1001);
    EXPECT_EQ(db.from(ARTICLE).where(ARTICLE.Name == "NEW").count(), 0);
    EXPECT_EQ(db.from(MAKER).count(), 500);
    EXPECT_EQ(db.from(VISIT).count(), 1);
}

// A server takes the changes of several rows in one statement, SQLite one row after another; a row gone is told, and a
// change that meets a taken unique value goes alone, without dooming the transaction.
TEST_F(Rows, ChangesOfSeveralRowsGoTogether) {
    article("A", "ONE", 1_dec);
    article("B", "TWO", 2_dec);
    article("GONE");
    ASSERT_TRUE(db.insert(MAKER, {{MAKER.Maker, 1}, {MAKER.Name, "ACME"}}));
    ASSERT_TRUE(db.insert(MAKER, {{MAKER.Maker, 2}, {MAKER.Name, "SUR"}}));
    db::Transaction transaction(db);
    std::vector<db::Row> rows{*db.find(ARTICLE, "A"), *db.find(ARTICLE, "B"), *db.find(ARTICLE, "GONE"),
                              *db.find(MAKER, 1), *db.find(MAKER, 2)};
    rows[0].set({{ARTICLE.Name, "UNO"}, {ARTICLE.Price, 10.5_dec}});
    rows[1].set(ARTICLE.Price, 20_dec);
    rows[2].set(ARTICLE.Name, "NONE");
    rows[3].set(MAKER.Name, "SUR"); // taken
    ASSERT_TRUE(db.from(ARTICLE).key("GONE").remove() == 1);
    std::vector<db::Row*> written;
    for (db::Row& row : rows)
        written.push_back(&row);

    const qint64 before = db.statementCount();
    EXPECT_FALSE(db.updateTogether(written));
    EXPECT_EQ(db.statementCount() - before, testEngine() == tools::Engine::Sqlite ? 4 : 2);
    EXPECT_FALSE(rows[0].isChanged());
    EXPECT_TRUE(rows[2].isChanged());
    EXPECT_TRUE(rows[3].isChanged());
    EXPECT_FALSE(rows[4].isChanged()); // nothing to write
    article("C");
    transaction.commit();
    EXPECT_EQ((*db.find(ARTICLE, "A"))[ARTICLE.Name], "UNO");
    EXPECT_EQ((*db.find(ARTICLE, "A"))[ARTICLE.Price], 10.5_dec);
    EXPECT_EQ((*db.find(ARTICLE, "B"))[ARTICLE.Name], "TWO");
    EXPECT_EQ((*db.find(ARTICLE, "B"))[ARTICLE.Price], 20_dec);
    EXPECT_EQ(codes(), "A B C");
    EXPECT_THAT(db.from(MAKER).orderByKey().values(MAKER.Name), ElementsAre("ACME", "SUR"));
}

// Updates that add to what is stored go together too, each counting the rows that it wrote: a total is added to once,
// and a key with no row yet is told by its 0, so that its caller can make the row.
TEST_F(Rows, UpdatesOfSeveralQueriesGoTogetherAndEachCountsItsRows) {
    article("A", "ONE", 1_dec);
    article("B", "TWO", 2_dec);
    article("C", "THREE", 3_dec);
    std::vector<std::string> statements;
    db.observe([&](std::string_view sql) { statements.emplace_back(sql); });
    db::Transaction transaction(db);
    const auto dearer = [&](const char* code, Decimal amount) {
        return db::Database::Update{db.from(ARTICLE).key(code), {{ARTICLE.Price, ARTICLE.Price + amount}}};
    };
    const std::vector<db::Database::Update> updates{
        dearer("A", 10.25_dec),
        dearer("MISSING", 1_dec),
        {db.from(ARTICLE).key("B"), {{ARTICLE.Price, ARTICLE.Price + 0.5_dec}, {ARTICLE.Name, "DOS"}}},
    };
    const qint64 before = db.statementCount();
    EXPECT_THAT(db.updateTogether(updates), ElementsAre(1, 0, 1));
    EXPECT_EQ(db.statementCount() - before, testEngine() == tools::Engine::Sqlite ? 3 : 1);
    const std::vector<db::Database::Update> more{
        dearer("C", 0.01_dec),
        {db.from(ARTICLE).key("B"), {{ARTICLE.Price, ARTICLE.Price + 1_dec}, {ARTICLE.Name, "ZWEI"}}},
        dearer("NONE", 1_dec),
        dearer("A", 1_dec),
        dearer("GONE", 1_dec),
    };
    EXPECT_THAT(db.updateTogether(more), ElementsAre(1, 1, 0, 1, 0));
    db.observe({});
    EXPECT_EQ(statements.size(), testEngine() == tools::Engine::Sqlite ? 8 : 2);
    const std::vector<db::Database::Update> alone{{db.from(ARTICLE).key("C"), {{ARTICLE.Name, "TRES"}}},
                                                  dearer("NADA", 1_dec)};
    const qint64 beforeAlone = db.statementCount();
    EXPECT_THAT(db.updateTogether(alone), ElementsAre(1, 0));
    EXPECT_EQ(db.statementCount() - beforeAlone, testEngine() == tools::Engine::Sqlite ? 2 : 1);
    transaction.commit();
    EXPECT_EQ((*db.find(ARTICLE, "C"))[ARTICLE.Name], "TRES");
    EXPECT_EQ(priceOf("A"), 12.25_dec);
    EXPECT_EQ(priceOf("B"), 3.5_dec);
    EXPECT_EQ(priceOf("C"), 3.01_dec);
    EXPECT_EQ((*db.find(ARTICLE, "B"))[ARTICLE.Name], "ZWEI");
    EXPECT_EQ(codes(), "A B C");
}

// On a server a few updates of one form go as written, each count of them a statement of its own that the server
// plans once, and many go by columns, one statement whatever their count: by columns the server cannot tell how many
// rows the arrays hold, and it planned a confirmation's few updates anew at each run.
TEST_F(Rows, AFewUpdatesGoAsWrittenAndManyKeepOneStatement) {
    if (testEngine() != tools::Engine::Postgres)
        GTEST_SKIP() << "SQLite runs each update alone";
    constexpr int few = 3;
    constexpr int many = 12;
    for (int code = 0; code <= many; ++code)
        article(QString::number(code));
    std::vector<std::string> statements;
    db.observe([&](std::string_view sql) { statements.emplace_back(sql); });
    const auto cheaper = [&](int count, int price) {
        std::vector<db::Database::Update> updates;
        for (int code = 0; code < count; ++code)
            updates.push_back({db.from(ARTICLE).key(QString::number(code)), {{ARTICLE.Price, Decimal(price)}}});
        EXPECT_EQ(std::ranges::count(db.updateTogether(updates), 1), count);
    };
    db::Transaction transaction(db);
    for (int price = 1; price <= 2; ++price) {
        cheaper(few, price);
        cheaper(many, price);
        cheaper(many + 1, price);
    }
    db.observe({});
    ASSERT_EQ(statements.size(), 6);
    EXPECT_EQ(statements[0], statements[3]);
    EXPECT_EQ(statements[1], statements[2]);
    EXPECT_EQ(statements[1], statements[4]);
    // As written, each update takes its own values; by columns, an array for each of them.
    EXPECT_EQ(std::ranges::count(statements[0], '?'), 2 * few);
    EXPECT_EQ(std::ranges::count(statements[1], '?'), 2);
    transaction.commit();
    EXPECT_EQ(priceOf("0"), 2);
    EXPECT_EQ(priceOf(QString::number(many)), 2);
}

// Inserts and changes of other rows go together too: a taken key still reads as a row that its part left out, a changed
// row is stored, and one gone stays changed. A change that may meet a taken unique value sends them apart.
TEST_F(Rows, InsertsAndChangesGoTogether) {
    article("A", "ONE", 1_dec);
    article("GONE");
    ASSERT_TRUE(db.insert(MAKER, {{MAKER.Maker, 1}, {MAKER.Name, "ACME"}}));
    db::Transaction transaction(db);
    std::vector<db::Row> changed{*db.find(ARTICLE, "A"), *db.find(ARTICLE, "GONE")};
    changed[0].set(ARTICLE.Price, 10_dec);
    changed[1].set(ARTICLE.Name, "NONE");
    ASSERT_TRUE(db.from(ARTICLE).key("GONE").remove() == 1);
    std::vector<db::Row> makers{db::Row(MAKER, {{MAKER.Maker, 1}, {MAKER.Name, "SUR"}}),
                                db::Row(MAKER, {{MAKER.Maker, 2}, {MAKER.Name, "NORTE"}})};
    std::vector<db::Row> visits{db::Row(VISIT, {{VISIT.Who, "ANA"}})};
    const std::array<db::Row*, 2> updates{&changed[0], &changed[1]};

    const qint64 before = db.statementCount();
    EXPECT_THAT(db.writeTogether(std::array<std::span<db::Row>, 2>{makers, visits}, updates), ElementsAre(1, 1));
    EXPECT_EQ(db.statementCount() - before, testEngine() == tools::Engine::Sqlite ? 4 : 1);
    EXPECT_FALSE(changed[0].isChanged());
    EXPECT_TRUE(changed[1].isChanged());
    EXPECT_FALSE(visits[0].isChanged());

    std::vector<db::Row> more{db::Row(VISIT, {{VISIT.Who, "LUIS"}})};
    db::Row maker = *db.find(MAKER, 2);
    maker.set(MAKER.Name, "ACME"); // taken
    const std::array<db::Row*, 1> taken{&maker};
    EXPECT_THAT(db.writeTogether(std::array<std::span<db::Row>, 1>{more}, taken), ElementsAre(1));
    EXPECT_TRUE(maker.isChanged());
    transaction.commit();
    EXPECT_EQ(priceOf("A"), 10_dec);
    EXPECT_EQ(codes(), "A");
    EXPECT_THAT(db.from(MAKER).orderByKey().values(MAKER.Name), ElementsAre("ACME", "NORTE"));
    EXPECT_THAT(db.from(VISIT).orderByKey().values(VISIT.Who), ElementsAre("ANA", "LUIS"));
}

// More values than a server takes in one statement go in as few as they fit in, each part whole in one of them, and
// an update's count comes back with the inserts'.
TEST_F(Rows, WritesTooManyForOneStatementGoInAsFewAsTheyFitIn) {
    article("A", "ONE", 1_dec);
    std::vector<db::Row> articles;
    for (int made = 0; made < 550; ++made) // twelve values each
        articles.emplace_back(ARTICLE, std::vector<db::Assignment>{{ARTICLE.Code, "P" + QString::number(made)}});
    std::vector<db::Row> visits(900, db::Row(VISIT, {{VISIT.Who, "LUIS"}}));
    const std::array<db::Database::Update, 1> dearer{
        db::Database::Update{db.from(ARTICLE).key("A"), {{ARTICLE.Price, ARTICLE.Price + 1}}}};
    db::Transaction transaction(db);

    const qint64 before = db.statementCount();
    EXPECT_THAT(db.writeTogether(std::array<std::span<db::Row>, 2>{articles, visits}, {}, dearer),
                ElementsAre(550, 900, 1));
    if (testEngine() == tools::Engine::Postgres) {
        // Twelve thousand values as rows, which took two statements, and as arrays one for each column.
        EXPECT_EQ(db.statementCount() - before, 1);
    }
    transaction.commit();
    EXPECT_EQ(priceOf("A"), 2_dec);
    EXPECT_EQ(db.from(ARTICLE).value(db::count()), 551);
    EXPECT_EQ(db.from(VISIT).value(db::count()), 900);
}

// Rows sent without waiting for the answer are there for the next statement. A taken key, which their sender vouched
// against, fails the transaction on a server at the next call that waits, which can then not commit, and the rollback
// lets the connection go on; on a file the rows go in at once, and the counts are the true ones.
TEST_F(Rows, SentRowsAreReadNextAndATakenKeyFailsTheTransaction) {
    article("A", "ONE", 1_dec);
    {
        db::Transaction transaction(db);
        std::vector<db::Row> makers{db::Row(MAKER, {{MAKER.Maker, 1}, {MAKER.Name, "SUR"}})};
        db::Row changed = *db.find(ARTICLE, "A");
        changed.set(ARTICLE.Price, 10_dec);
        const std::array<db::Row*, 1> updates{&changed};
        EXPECT_THAT(db.sendTogether(std::array<std::span<db::Row>, 1>{makers}, updates), ElementsAre(1));
        EXPECT_FALSE(changed.isChanged());
        EXPECT_EQ(priceOf("A"), 10_dec);
        EXPECT_THAT(db.from(MAKER).values(MAKER.Name), ElementsAre("SUR"));
        transaction.commit();
    }
    {
        db::Transaction transaction(db);
        std::vector<db::Row> makers{db::Row(MAKER, {{MAKER.Maker, 1}, {MAKER.Name, "NORTE"}}),
                                    db::Row(MAKER, {{MAKER.Maker, 2}, {MAKER.Name, "ESTE"}})};
        const std::vector<int> counts = db.sendTogether(std::array<std::span<db::Row>, 1>{makers}, {});
        if (testEngine() == tools::Engine::Sqlite) {
            EXPECT_THAT(counts, ElementsAre(1));
            return;
        }
        EXPECT_THAT(counts, ElementsAre(2));
        EXPECT_THROW(db.awaitSent(), db::SentWriteFailed);
        EXPECT_THROW((void)db.from(MAKER).values(MAKER.Name), db::SentWriteFailed);
        EXPECT_THROW(transaction.commit(), std::logic_error);
    }
    EXPECT_THAT(db.from(MAKER).orderByKey().values(MAKER.Name), ElementsAre("SUR"));
}

// In a transaction on a server, sends that follow each other go as one statement, with the next statement of any
// kind. None of a statement's parts sees the rows of another, so an update of a row that an earlier send inserts or
// updates goes into that row's write.
TEST_F(Rows, SendsThatFollowEachOtherGoAsOneWithTheNextStatement) {
    article("A", "ONE", 1_dec);
    db::Transaction transaction(db);
    db::Row a = *db.find(ARTICLE, "A");
    std::vector<db::Row> added{db::Row(ARTICLE, {{ARTICLE.Code, "B"}, {ARTICLE.Price, 2_dec}})};
    std::vector<db::Row> makers{db::Row(MAKER, {{MAKER.Maker, 1}, {MAKER.Name, "SUR"}})};
    std::vector<std::string> statements;
    db.observe([&](std::string_view sql) { statements.emplace_back(sql); });

    a.set(ARTICLE.Price, 10_dec);
    const std::array<db::Row*, 1> first{&a};
    EXPECT_THAT(db.sendTogether(std::array<std::span<db::Row>, 1>{added}, first), ElementsAre(1));
    a.set(ARTICLE.Name, "UNO");
    added.front().set(ARTICLE.Price, 20_dec);
    const std::array<db::Row*, 2> second{&a, &added.front()};
    EXPECT_THAT(db.sendTogether(std::array<std::span<db::Row>, 1>{makers}, second), ElementsAre(1));
    EXPECT_FALSE(a.isChanged() || added.front().isChanged());

    EXPECT_EQ(priceOf("B"), 20_dec);
    db.observe({});
    if (testEngine() == tools::Engine::Postgres) {
        ASSERT_EQ(statements.size(), 2);
        EXPECT_THAT(statements.front(), StartsWith("WITH"));
        EXPECT_THAT(statements.back(), StartsWith("SELECT"));
    }
    transaction.commit();
    EXPECT_EQ(priceOf("A"), 10_dec);
    EXPECT_THAT(db.from(ARTICLE).orderByKey().values(ARTICLE.Name), ElementsAre("UNO", ""));
    EXPECT_THAT(db.from(MAKER).values(MAKER.Name), ElementsAre("SUR"));
}

// Parts that follow each other, under which nothing but their sends ran, send their writes as one statement, with the
// next statement of any kind. A part taken back leaves the writes of those before it, the rows that it changed of
// theirs and those that went ahead of a statement of its own included.
TEST_F(Rows, SendsOfPartsThatFollowEachOtherGoAsOneAndAPartTakenBackLeavesThoseBeforeIt) {
    article("A", "ONE", 1_dec);
    db::Transaction transaction(db);
    std::vector<std::string> statements;
    db.observe([&](std::string_view sql) { statements.emplace_back(sql); });
    std::vector<db::Row> b{db::Row(ARTICLE, {{ARTICLE.Code, "B"}, {ARTICLE.Price, 2_dec}})};
    std::vector<db::Row> c{db::Row(ARTICLE, {{ARTICLE.Code, "C"}, {ARTICLE.Price, 3_dec}})};
    std::vector<db::Row> d{db::Row(ARTICLE, {{ARTICLE.Code, "D"}, {ARTICLE.Price, 4_dec}})};
    const auto send = [&](std::vector<db::Row>& rows, std::span<db::Row* const> updates, bool kept) {
        db::Savepoint part(db);
        (void)db.sendTogether(std::array<std::span<db::Row>, 1>{rows}, updates);
        if (kept)
            part.commit();
    };
    send(b, {}, true);
    send(c, {}, true);
    send(d, {}, false);
    const std::size_t partsSent = statements.size();
    b.front().set(ARTICLE.Price, 20_dec);
    const std::array<db::Row*, 1> changeB{&b.front()};
    send(d, changeB, false);
    {
        db::Savepoint part(db);
        std::vector<db::Row> e{db::Row(ARTICLE, {{ARTICLE.Code, "E"}})};
        (void)db.sendTogether(std::array<std::span<db::Row>, 1>{e}, {});
        EXPECT_EQ(codes(), "A B C E");
    }
    db.observe({});
    EXPECT_EQ(codes(), "A B C");
    EXPECT_EQ(priceOf("B"), 2_dec);
    if (testEngine() == tools::Engine::Postgres) {
        EXPECT_EQ(partsSent, 0);
        ASSERT_EQ(statements.size(), 3) << "B and C together, then E and the read";
        EXPECT_THAT(statements.front(), StartsWith("INSERT"));
    }
    transaction.commit();
    EXPECT_EQ(codes(), "A B C");
}

TEST_F(Rows, APartThatFailsIsReportedAsItsOwnAndItsSavepointTakesBackTheOthers) {
    struct Absent : db::Table {
        constexpr Absent() : Table("ABSENT") {}
        db::Text Code{this, "Code", 6, db::Key};
    };
    static constexpr Absent ABSENT;
    db::Transaction transaction(db);
    {
        const db::Savepoint part(db);
        std::vector<db::Row> articles{db::Row(ARTICLE, {{ARTICLE.Code, "A"}})};
        std::vector<db::Row> absent{db::Row(ABSENT, {{ABSENT.Code, "X"}})};
        EXPECT_THAT(
            [&] {
                db.insertTogether(std::array<std::span<db::Row>, 2>{articles, absent});
            },
            ThrowsMessage<db::MissingTable>(testing::AnyOf(HasSubstr("absent"), HasSubstr("ABSENT"))));
    }
    article("B");
    transaction.commit();
    EXPECT_EQ(codes(), "B");
}

TEST_F(Rows, TheDatabaseNumbersSerialRows) {
    db.insert(VISIT, {{VISIT.Who, "ANA"}});
    db.insert(VISIT, {{VISIT.Who, "ANA"}});
    EXPECT_THAT(db.from(VISIT).orderByKey().values(VISIT.Id), ElementsAre(1, 2));
}

TEST_F(Rows, RawTextGivesTypedCellsCountsAndErrors) {
    article("A", "YERBA", 12.5_dec, 7);
    const db::RawResult result = db.execSQL("SELECT Name, Price, Maker, Since FROM ARTICLE");
    EXPECT_EQ(result.columns.join(u' ').toLower(), "name price maker since");
    EXPECT_THAT(result.rows, ElementsAre(ElementsAre("YERBA", 12.5_dec, 7, QDate())));
    EXPECT_EQ(db.execSQL("UPDATE ARTICLE SET Maker = 8").rowsChanged, 1);
    EXPECT_THROW(db.execSQL("SELECT * FROM " + db.quoted(R"(ARTICLE"; DELETE FROM ARTICLE; --)")), db::Error);
    EXPECT_EQ(codes(), "A");
}

TEST_F(Rows, TextInANumberColumnIsRefusedRatherThanReadByItsFirstDigits) {
    // A server refuses it on the way in; SQLite keeps it, and refuses it on the way out.
    article("A", "YERBA", 12.5_dec, 7);
    for (const QString assignment :
         {"Maker = '12abc'", "Price = '12abc'", "Maker = '12.5'", "Maker = '12,0'", "Maker = '99999999999999999999,0'",
          "Maker = '99999999999999999999.0'", "Maker = 1e30", "Maker = '1e30'"}) {
        EXPECT_THROW(
            {
                db.execSQL("UPDATE ARTICLE SET " + assignment);
                (void)db.from(ARTICLE).all();
            },
            db::Error)
            << assignment.toStdString();
        EXPECT_THROW(
            {
                db.execSQL("UPDATE ARTICLE SET " + assignment);
                (void)db.execSQL("SELECT Maker, Price FROM ARTICLE");
            },
            db::Error)
            << assignment.toStdString() << ", as the console reads it";
        db.execSQL("UPDATE ARTICLE SET Maker = 7, Price = 12.5");
    }
    EXPECT_THAT(db.from(ARTICLE).values(ARTICLE.Maker), ElementsAre(7));
}

TEST(Connecting, AFailureNamesTheSettingAndNoSecret) {
    const std::vector<std::pair<QString, QString>> cases{
        {"/nowhere/secret.db", "No se puede abrir el archivo"},
        {"secret", "ODBC no conoce el origen de datos"},
        {"Driver=secret", "Falta el controlador"},
        {"Driver=PostgreSQL Unicode;Server=127.0.0.1;Port=1;Database=secret;CommLog=0", "configuración datasource"},
    };
    for (const auto& [name, expected] : cases) {
        const db::Source source{name, "secret", "secret;}"};
        EXPECT_THAT([&] { db::Database database(source); },
                    ThrowsMessage<db::ConnectionError>(
                        testing::AllOf(HasSubstr(expected.toStdString()), testing::Not(HasSubstr("secret")))));
    }
}

} // namespace

/*
 * Fills the sample tables with a few rows, queries them through the query builder and compares the
 * answers with results worked out by hand. Many checks use codes(), which gives the codes of the
 * articles that a condition finds as one string, so the order of the rows is tested along with
 * their choice. Some rows are written as raw SQL, to hold texts that another program could have
 * left there.
 */
#include "ground/db/sql.hpp"
#include "tests/ground/db/sample_tables.hpp"

namespace {

using testing::ElementsAre;
using testing::Not;

using Queries = SampleTablesTest;

// In bytes a blank comes before a hyphen, capitals before small letters, and Ñ, two bytes in
// UTF-8, after them all: hence "A 1" before "A-1", and a before Ñ.
TEST_F(Queries, KeysCompareInByteOrderWithoutTrailingBlanks) {
    for (const char* code : {"a", "Ñ", "B", "A-1", "A", "A 1"})
        article(code);
    db.execSQL("INSERT INTO ARTICLE (Code, Weighed) VALUES ('Z  ', ' ')"); // as another program might
    EXPECT_EQ(codes(), "A A 1 A-1 B Z a Ñ");
    EXPECT_EQ(db.find(ARTICLE, "Z").value()[ARTICLE.Code], "Z");
    EXPECT_TRUE(db.find(ARTICLE, "B    "));
    EXPECT_FALSE(db.find(ARTICLE, "b"));
    EXPECT_FALSE(db.find(ARTICLE, "B, and longer than the column"));
    // The blank in Z's Weighed must count as false, or Z would be missing here.
    EXPECT_EQ(codes(ARTICLE.Weighed == false), codes());
    EXPECT_EQ(codes(db::hasPrefix(ARTICLE.Code, "A")), "A A 1 A-1");
    // A blank in the prefix counts: it shuts out A-1, while A still matches as though blanks
    // followed it.
    EXPECT_EQ(codes(db::hasPrefix(ARTICLE.Code, "A ")), "A A 1");
}

TEST_F(Queries, NameSearchesIgnoreCaseAndAccentsAndKnowTwoWildcards) {
    article("A", "Muñoz Pérez");
    article("B", "MUÑOZ");
    article("C", R"([x]!\' --)");
    article("D", "PEREZ");
    article("E", "pérez");
    db.execSQL("INSERT INTO ARTICLE (Code, Name) VALUES ('F', 'Pérez  ')"); // as another program might
    // Each search stands beside the codes it must find, an empty string for none. like() has to
    // fit the whole name, so mu_oz finds MUÑOZ but not Muñoz Pérez. startsWith() leaves the end
    // open, and a % in it still spans text, as %rez does over "Muñoz Pé". sameName() gives % no
    // such meaning, so mu% finds nothing.
    const struct {
        db::Condition search;
        const char* found;
    } cases[] = {
        {db::startsWith(ARTICLE.Name, "muñ"), "A B"},
        {db::startsWith(ARTICLE.Name, "mun"), ""}, // Ñ is a letter of its own
        {db::startsWith(ARTICLE.Name, "perez"), "D E F"},
        {db::startsWith(ARTICLE.Name, "PÉREZ"), "D E F"},
        {db::contains(ARTICLE.Name, "PÉR"), "A D E F"},
        {db::contains(ARTICLE.Name, "z p"), "A"},
        {db::like(ARTICLE.Name, "mu_oz"), "B"},
        {db::like(ARTICLE.Name, "%z%z"), "A"},
        {db::startsWith(ARTICLE.Name, "%rez"), "A D E F"},
        {db::contains(ARTICLE.Name, R"([x]!\')"), "C"},
        {db::sameName(ARTICLE.Name, "muñoz  "), "B"},
        {db::sameName(ARTICLE.Name, "mu%"), ""},
    };
    for (const auto& [search, found] : cases)
        EXPECT_EQ(codes(search), found);
    // The stored names stay as they were written.
    EXPECT_EQ(db.from(ARTICLE).key("E").value(ARTICLE.Name), "pérez");
    // D, E and F share one name key, since case, accents and trailing blanks do not count, so the
    // code settles their order. C comes last because its bracket sorts after the letters; A and B
    // fall below PEREZ.
    EXPECT_EQ(db.from(ARTICLE)
                  .where(db::nameKey(ARTICLE.Name) >= db::nameKeyOf("PEREZ"))
                  .orderBy(db::nameKey(ARTICLE.Name), ARTICLE.Code)
                  .values(ARTICLE.Code),
              std::vector<QString>({"D", "E", "F", "C"}));
}

TEST_F(Queries, NumbersCompareSortAndAddUpExactly) {
    article("A", "", 9, 1);
    article("B", "", 10.1_dec, 1);
    article("C", "", -0.3_dec, 2);
    article("D", "", 0.2_dec, 2);
    EXPECT_EQ(codes(ARTICLE.Price > 9), "B");
    EXPECT_EQ(codes(ARTICLE.Price == 10.10_dec), "B");
    // In binary floating point 0.2 + 0.1 misses 0.3 by a hair; decimal arithmetic has to hit it.
    EXPECT_EQ(codes(ARTICLE.Price + 0.1_dec == 0.3_dec), "D");
    EXPECT_EQ(codes(ARTICLE.Price > ARTICLE.Maker), "A B");
    EXPECT_EQ(codes(db::between(ARTICLE.Price, -1, 1) || db::in(ARTICLE.Code, {"A", "X"})), "A C D");
    EXPECT_EQ(codes(!db::in(ARTICLE.Maker, {})), "A B C D");
    EXPECT_THAT(db.from(ARTICLE).orderBy(db::descending(ARTICLE.Price)).limit(3).values(ARTICLE.Code),
                ElementsAre("B", "A", "D"));
    EXPECT_EQ(db.from(ARTICLE).value(db::max(ARTICLE.Price)), 10.1_dec);
    // Price times maker, row by row: 9 + 10.1 - 0.6 + 0.4 = 18.9.
    EXPECT_EQ(db.from(ARTICLE).value(db::sum(ARTICLE.Price * ARTICLE.Maker)), 18.9_dec);
    EXPECT_EQ(db.from(ARTICLE).where(ARTICLE.Maker == 9).value(db::sum(ARTICLE.Price)), 0);
    EXPECT_EQ(db.from(ARTICLE).select(ARTICLE.Maker).distinct().count(), 2);
    // Counted up to the limit, each limit a statement of its own.
    EXPECT_EQ(db.from(ARTICLE).where(ARTICLE.Price < 10).limit(2).count(), 2);
    EXPECT_EQ(db.from(ARTICLE).where(ARTICLE.Price < 10).limit(5).count(), 3);
    EXPECT_EQ(db.from(ARTICLE).where(ARTICLE.Maker == 9).limit(1).count(), 0);
    EXPECT_EQ(db.from(ARTICLE).select(ARTICLE.Maker).distinct().limit(1).count(), 1);

    // Maker 1 adds up to 19.1 and having() drops it; maker 2, with -0.3 + 0.2 = -0.1 over two
    // rows, stays. A value is read from the row with the same expression that selected it.
    const std::vector<db::Row> groups = db.from(ARTICLE)
                                            .select(ARTICLE.Maker, db::sum(ARTICLE.Price), db::count())
                                            .groupBy(ARTICLE.Maker)
                                            .having(db::sum(ARTICLE.Price) < 3)
                                            .all();
    ASSERT_EQ(groups.size(), 1U);
    EXPECT_EQ(groups[0][db::sum(ARTICLE.Price)], -0.1_dec);
    EXPECT_EQ(groups[0][db::count()], 2);
}

TEST_F(Queries, NumbersWrittenWithExtraZerosSignsOrBlanksCompareByTheirValue) {
    const struct {
        const char* code;
        const char* price;
    } stored[] = {
        {"A", "10"},   {"B", "9.99"},   {"C", "-9.99"}, {"D", "-10.5"}, {"E", "0.5"},   {"F", "0.45"}, {"G", "-0"},
        {"H", "0.00"}, {"I", "010.00"}, {"J", " 2 "},   {"K", "+2.0"},  {"L", "-0.01"}, {"M", "100"},
    };
    for (const auto& [code, price] : stored) // as another program might
        db.execSQL(QString("INSERT INTO ARTICLE (Code, Price) VALUES ('%1', '%2')").arg(code, price));
    EXPECT_THAT(db.from(ARTICLE).orderBy(ARTICLE.Price, ARTICLE.Code).values(ARTICLE.Code),
                ElementsAre("D", "C", "L", "G", "H", "F", "E", "J", "K", "B", "A", "I", "M"));
    EXPECT_EQ(codes(ARTICLE.Price == 10), "A I");
    EXPECT_EQ(codes(ARTICLE.Price == 0), "G H");
    EXPECT_EQ(codes(ARTICLE.Price == 2), "J K");
    EXPECT_EQ(codes(ARTICLE.Price < 0), "C D L");
    // Through the index of the positive prices, which holds the rows that its own condition finds positive.
    EXPECT_EQ(codes(ARTICLE.Maker == 0 && db::isPositive(ARTICLE.Price)), "A B E F I J K M");
}

TEST_F(Queries, AQueryForPositiveValuesGoesThroughTheirIndex) {
    if (testEngine() != tools::Engine::Sqlite)
        GTEST_SKIP() << "a server weighs an index by its statistics";
    // Builds the statement's text for SQLite and asks for its plan instead of its rows. Each row
    // of the answer is one step, described in its last column.
    const auto plan = [&](const db::Condition& condition) {
        const db::Query query = db.from(ARTICLE).where(ARTICLE.Maker == 1 && condition).select(ARTICLE.Price);
        const std::string text = db::sql::select(db::Dialect::Sqlite, query.selection()).text;
        QString details;
        for (const std::vector<Value>& step : db.execSQL("EXPLAIN QUERY PLAN " + QString::fromStdString(text)).rows)
            details += step.back().text() + '\n';
        return details;
    };
    // SQLite uses a partial index when the query's condition implies the index's own, so
    // isPositive() must put its zero into the statement's text.
    EXPECT_THAT(plan(db::isPositive(ARTICLE.Price)), HasText("ARTICLE_ix4"));
    // A bound zero could be any value, so the index cannot serve it.
    EXPECT_THAT(plan(ARTICLE.Price > 0), Not(HasText("ARTICLE_ix4")));
}

TEST_F(Queries, AMissingOuterRowReadsComparesAndSortsAsBlank) {
    db.insert(MAKER, {{MAKER.Maker, 1}, {MAKER.Name, "CONAPRO"}, {MAKER.Discount, 5}});
    db.insert(MAKER, {{MAKER.Maker, 2}, {MAKER.Name, "RECARGO"}, {MAKER.Discount, -5}});
    article("A", "", 0, 1);
    article("B", "", 0, 2);
    article("C", "", 0, 3);
    const auto withMakers = [&] { return db.from(ARTICLE).leftJoin(MAKER, MAKER.Maker == ARTICLE.Maker); };

    const db::Row orphan = withMakers().where(db::missing(MAKER)).first().value();
    EXPECT_EQ(orphan[ARTICLE.Code], "C");
    EXPECT_EQ(orphan[MAKER.Name], "");
    // C has no discount and sorts as 0, between the -5 of B and the 5 of A; a bare NULL would go
    // to one end.
    EXPECT_THAT(withMakers().orderBy(MAKER.Discount).values(ARTICLE.Code), ElementsAre("B", "C", "A"));
    // In plain SQL NULL != 'CONAPRO' is not true and would lose C; here the missing name reads as
    // blank, so B and C both count.
    EXPECT_EQ(withMakers().where(MAKER.Name != "CONAPRO").count(), 2);
    EXPECT_EQ(db.from(ARTICLE).join(MAKER, MAKER.Maker == ARTICLE.Maker).count(), 2);
    EXPECT_EQ(codes(db::exists(db.from(MAKER).where(MAKER.Maker == ARTICLE.Maker && MAKER.Discount > 0))), "A");
}

TEST_F(Queries, AQueryCanStandForAValueInAnother) {
    article("A", "", 9, 1);
    article("B", "", 10, 1);
    article("C", "", 10, 2);
    article("D", "", 12, 2);
    const auto dearestOf = [&](int maker) {
        return db::valueOf(db.from(ARTICLE).where(ARTICLE.Maker == maker), db::max(ARTICLE.Price));
    };
    EXPECT_EQ(codes(ARTICLE.Price == dearestOf(1)), "B C") << "10 is more than 9";
    EXPECT_EQ(codes(ARTICLE.Price < dearestOf(2) && ARTICLE.Maker == 2), "C");
    // Maker 3 has no articles, so the maximum is NULL and no comparison with it holds; nothing
    // turns it into a 0 here.
    EXPECT_EQ(codes(ARTICLE.Price <= dearestOf(3)), "") << "without a row it equals nothing";

    db.insert(MAKER, {{MAKER.Maker, 1}, {MAKER.Name, "CONAPRO"}});
    const auto makerName = db::valueOf(db.from(MAKER).where(MAKER.Maker == ARTICLE.Maker), MAKER.Name);
    const auto sameMaker = db::valueOf(db.from(ARTICLE).where(ARTICLE.Maker == 1), db::count());
    const db::Row read = db.from(ARTICLE).key("A").with(makerName, sameMaker).first().value();
    EXPECT_EQ(read[makerName], "CONAPRO") << "two values read by queries, of different kinds, in one row";
    EXPECT_EQ(read[sameMaker], 2);

    const auto dearestOfItsMaker = db::valueOf(db.from(ARTICLE).where(ARTICLE.Maker == 2), db::max(ARTICLE.Price));
    const auto cheapestOfItsMaker = db::valueOf(db.from(ARTICLE).where(ARTICLE.Maker == 2), db::min(ARTICLE.Price));
    // Table, condition and type are the same in both, so min and max alone tell the two values
    // apart in the row.
    const db::Row row = db.from(ARTICLE).key("C").select(cheapestOfItsMaker, dearestOfItsMaker).first().value();
    EXPECT_EQ(row[cheapestOfItsMaker], 10) << "two values of one kind, read from one table";
    EXPECT_EQ(row[dearestOfItsMaker], 12);
}

TEST_F(Queries, StatementsOfOneShapeOnOtherColumnsAreToldApart) {
    article("A", "", 1, 7);
    // With maker 7 and barcode 8 in one row, a statement mistaken for its like on the other column
    // would give a wrong answer.
    db.from(ARTICLE).key("A").update({{ARTICLE.Barcode, 8}});
    EXPECT_EQ(codes(ARTICLE.Maker == 7), "A");
    EXPECT_EQ(codes(ARTICLE.Barcode == 7), "");
    EXPECT_EQ(db.from(ARTICLE).where(ARTICLE.Maker == 7).count(), 1);
    EXPECT_EQ(db.from(MAKER).where(MAKER.Maker == 7).count(), 0) << "a column of the same name in another table";

    const Decimal large = qint64{10'000'000'000};
    EXPECT_EQ(db.from(ARTICLE).key("A").update({{ARTICLE.Price, ARTICLE.Price + 1}}), 1);
    EXPECT_EQ(db.from(ARTICLE).key("A").update({{ARTICLE.Account, ARTICLE.Account + large}}), 1);
    // The limit belongs to the column: Account has just taken this amount, while Price refuses it
    // and keeps the 2 from the first update.
    EXPECT_THROW(db.from(ARTICLE).key("A").update({{ARTICLE.Price, ARTICLE.Price + large}}), db::OutOfRange);
    EXPECT_EQ(priceOf("A"), 2);
    EXPECT_EQ(db.find(ARTICLE, "A").value()[ARTICLE.Account], large);
}

TEST_F(Queries, ACallerMayWriteWhileItWalksAResult) {
    article("A", "", 1);
    article("B", "", 2);
    const qint64 before = db.statementCount();
    for (db::Row& row : db.from(ARTICLE).all())
        db.transact([&] { db.update(row.add(ARTICLE.Price, priceOf(row[ARTICLE.Code]))); });
    // One read of the articles, complete before the loop begins, then a priceOf() and an update
    // for each of the two rows: 1 + 2 * 2. Opening and committing the transactions is not counted.
    EXPECT_EQ(db.statementCount() - before, 5);
    EXPECT_EQ(db.from(ARTICLE).value(db::sum(ARTICLE.Price)), 6);
}

} // namespace

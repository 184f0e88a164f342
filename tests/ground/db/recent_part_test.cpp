/*
 * Declares a table that may be stored in two parts, a main one and one for its newest rows, and
 * checks that reads and writes treat the two as one table. moveRecentRows() carries rows from the
 * recent part to the main one, so a test that calls it between inserts has rows in both. Where the
 * dialect keeps the table whole, the counts of recent and moved rows are 0 and the other results
 * stay the same.
 */
#include "ground/db/ddl.hpp"
#include "ground/db/sql.hpp"
#include "tests/ground/db/sample_tables.hpp"

namespace {

/// A table whose newest rows are kept apart where the dialect keeps them so.
struct Readings : db::Table {
    // The second name is the table of the recent part.
    constexpr Readings() : Table("READING", "READNEW") {}
    db::Text Meter{this, "Meter", 6, db::Key};
    db::Integer Seq{this, "Seq", 4, db::Key};
    db::Date Taken{this, "Taken"};
    db::Number Amount{this, "Amount", 8, 2};
    db::Index byTaken{this, Meter, Taken};
};
inline constexpr Readings READING;
inline constexpr std::array<const db::Table*, 1> readingTables{&READING};

class RecentParts : public SampleTablesTest {
protected:
    RecentParts() {
        db::createTables(db, readingTables);
        for (const char* code : {"A", "B", "C"})
            article(code);
    }
    // Drops both parts by the start of their names, in either case of letters. It runs before the
    // base class is destroyed, while db can still take statements.
    ~RecentParts() override {
        for (const QString& table : db.tableNames()) {
            if (table.startsWith(u"READ", Qt::CaseInsensitive))
                db.execSQL("DROP TABLE " + db.quoted(table));
        }
    }

    // Decides which counts of recent and moved rows a test expects.
    bool keptApart() const { return db::sql::recentPart(db.dialect(), READING) != nullptr; }

    bool reading(const QString& meter, int seq, int day, Decimal amount) {
        return db.insert(READING, {{READING.Meter, meter},
                                   {READING.Seq, seq},
                                   {READING.Taken, today.addDays(day)},
                                   {READING.Amount, amount}});
    }

    /// What a reader sees of the readings, through each shape of statement that is written for each part.
    QString observed() {
        QStringList seen;
        // Order and limit have to hold over both parts together, not within each: the three newest
        // are B2 and B3, tied on the day and settled by key, then B1.
        for (const db::Row& row : db.from(READING).orderBy(db::descending(READING.Taken)).orderByKey().limit(3).all())
            seen += row[READING.Meter] + QString::number(row[READING.Seq]);
        seen += QString::number(db.from(READING).where(READING.Meter == "A").count());
        seen += db.from(READING).where(READING.Meter == "A").value(db::sum(READING.Amount)).toString();
        seen += db.from(READING).value(db::max(READING.Taken)).toString(Qt::ISODate);
        seen += QString::number(db.from(READING).where(READING.Taken > today).value(db::min(READING.Seq)));
        // Each article's newest reading: a join, and a subquery that names the outer row, as the cost search reads.
        const auto newest = db::valueOf(db.from(READING).where(READING.Meter == ARTICLE.Code), db::max(READING.Taken));
        for (const db::Row& row : db.from(ARTICLE)
                                      .join(READING, READING.Meter == ARTICLE.Code && READING.Taken == newest)
                                      .select(ARTICLE.Code, READING.Amount)
                                      .orderBy(db::descending(READING.Amount))
                                      .all())
            seen += row[ARTICLE.Code] + ":" + row[READING.Amount].toString();
        // An article without readings once; one with readings in both parts once for each.
        for (const db::Row& row : db.from(ARTICLE)
                                      .leftJoin(READING, READING.Meter == ARTICLE.Code && READING.Seq < 3)
                                      .select(ARTICLE.Code, READING.Seq)
                                      .orderBy(ARTICLE.Code, READING.Seq)
                                      .all())
            seen += row[ARTICLE.Code] + QString::number(row[READING.Seq]);
        return seen.join(' ');
    }
};

TEST_F(RecentParts, ReadAsOneTableBeforeAndAfterTheNewestRowsAreMoved) {
    // A1 and B1 go to the main part; the three readings added after the move stay in the recent
    // one, which leaves A and B with rows in both.
    ASSERT_TRUE(reading("A", 1, 0, 10));
    ASSERT_TRUE(reading("B", 1, 2, 5));
    EXPECT_EQ(db.recentRowCount(READING), keptApart() ? 2 : 0);
    EXPECT_EQ(db.moveRecentRows(READING), keptApart() ? 2 : 0);
    ASSERT_TRUE(reading("A", 2, 1, 7.5_dec));
    ASSERT_TRUE(reading("B", 2, 3, 1));
    ASSERT_TRUE(reading("B", 3, 3, 20));
    EXPECT_EQ(db.recentRowCount(READING), keptApart() ? 3 : 0);

    // In the order of observed(): the three newest, A's count of 2, its sum 10 + 7.5, the latest
    // day, the lowest Seq after today, the newest amounts, with B twice for its tie on day 3, and
    // the left join, where B3 fails Seq < 3 and C, without readings, reads 0.
    const QString expected = "B2 B3 B1 2 17.5 2026-03-19 1 B:20 A:7.5 B:1 A1 A2 B1 B2 C0";
    EXPECT_EQ(observed(), expected);
    EXPECT_EQ(db.moveRecentRows(READING), keptApart() ? 3 : 0);
    EXPECT_EQ(db.recentRowCount(READING), 0);
    EXPECT_EQ(observed(), expected);
}

TEST_F(RecentParts, AKeyNamesOneRowInBothParts) {
    ASSERT_TRUE(reading("A", 1, 0, 10));
    db.moveRecentRows(READING);
    ASSERT_TRUE(reading("A", 2, 0, 20));
    // Taken in the main part, and in the recent one.
    EXPECT_FALSE(reading("A", 1, 5, 99));
    EXPECT_FALSE(reading("A", 2, 5, 99));
    std::vector<db::Row> rows{db::Row(READING, {{READING.Meter, "A"}, {READING.Seq, 1}}),
                              db::Row(READING, {{READING.Meter, "A"}, {READING.Seq, 3}})};
    EXPECT_EQ(db.insert(rows), 1);
    EXPECT_EQ(db.from(READING).count(), 3);
    // With the parts kept apart, the main one holds one row and the recent one two; a limit
    // applied to each part by itself would count 3.
    EXPECT_EQ(db.from(READING).limit(2).count(), 2);
    EXPECT_EQ(db.find(READING, "A", 1).value()[READING.Amount], 10);
    EXPECT_EQ(db.moveRecentRows(READING), keptApart() ? 2 : 0);
    EXPECT_EQ(db.from(READING).orderByKey().values(READING.Seq), (std::vector<int>{1, 2, 3}));
}

TEST_F(RecentParts, UpdatesAndDeletesReachBothParts) {
    ASSERT_TRUE(reading("A", 1, 0, 10));
    ASSERT_TRUE(reading("B", 1, 0, 10));
    db.moveRecentRows(READING);
    ASSERT_TRUE(reading("A", 2, 0, 20));
    ASSERT_TRUE(reading("B", 2, 0, 20));

    // A1 lies in the main part and A2 in the recent one; the count adds up both.
    EXPECT_EQ(db.from(READING).where(READING.Meter == "A").update({{READING.Amount, READING.Amount * 2}}), 2);
    db::Row row = db.find(READING, "B", 2).value();
    row.set(READING.Amount, 3);
    EXPECT_TRUE(db.update(row));
    EXPECT_EQ(db.from(READING).orderByKey().values(READING.Amount), (std::vector<Decimal>{20, 40, 10, 3}));

    // Takes A1 at 20 and B1 at 10; A2 at 40 and B2 at 3 fall outside.
    EXPECT_EQ(db.from(READING).where(READING.Amount > 5 && READING.Amount < 30).remove(), 2);
    EXPECT_TRUE(db.remove(db.find(READING, "A", 2).value()));
    EXPECT_EQ(db.from(READING).values(READING.Amount), std::vector<Decimal>{3});
}

TEST_F(RecentParts, ADatabaseMadeBeforeThemGetsThemEmpty) {
    if (!keptApart())
        GTEST_SKIP() << "the dialect keeps its tables whole";
    ASSERT_TRUE(reading("A", 1, 0, 10));
    // Empties the recent part first, so that dropping its table loses no row.
    db.moveRecentRows(READING);
    db.execSQL("DROP TABLE READNEW");
    EXPECT_GT(db::upgrade(db, readingTables, std::chrono::seconds(1)).size(), 0);
    EXPECT_EQ(db.recentRowCount(READING), 0);
    // The key of A1 is still taken, though the new recent part has never held it.
    EXPECT_FALSE(reading("A", 1, 0, 99));
    EXPECT_TRUE(reading("A", 2, 0, 20));
    EXPECT_EQ(db.recentRowCount(READING), 1);
    EXPECT_TRUE(db.execSQL("SELECT name FROM sqlite_master WHERE name = 'READNEW_ix1'").rows.size() == 1);
    // A second upgrade finds nothing left to do.
    EXPECT_EQ(db::upgrade(db, readingTables, std::chrono::seconds(1)).size(), 0);
    EXPECT_EQ(db.from(READING).count(), 2);
}

} // namespace

/*
 * Checks how rows held in memory but not yet written are kept consistent with the statements sent
 * to the database. A condition is judged against a held row as true, false or unknown, and a
 * db::Touch uses such judgements to tell whether a statement may meet the row. HeldArticles is the
 * holder under test: while it lives, the connection asks it about statements, which either die in
 * Stop mode or have the holder insert its rows first in Write mode. The mode is set on the
 * fixture's connection, and a held row stays unread by a statement until it is written or the
 * check is suspended.
 */
#include "ground/db/database.hpp"
#include "ground/db/unwritten.hpp"
#include "tests/ground/db/sample_tables.hpp"

namespace {

using db::Held;
using db::Truth;

// The tests' expectations lean on these values: maker 3, price 10.50 and 1 March 2026 sit on or
// beside the bounds that the conditions use, so changing one changes several results.
db::Row heldArticle() {
    return db::Row(ARTICLE, {{ARTICLE.Code, "A1"},
                             {ARTICLE.Name, "Pérez"},
                             {ARTICLE.Maker, 3},
                             {ARTICLE.Price, 10.5_dec},
                             {ARTICLE.Weighed, true},
                             {ARTICLE.Since, QDate(2026, 3, 1)}});
}

using HeldRows = SampleTablesTest;

// Unknown is the answer where the row and plain values don't settle the matter, as with a
// function, a subquery, NULL or another table's column. For maker 3, the list {NULL, 4} is unknown
// because NULL might match, while {NULL, 3} is true because one match is enough.
TEST_F(HeldRows, AreJudgedKnownOnlyByTheirOwnColumnsComparedWithValues) {
    const db::Row row = heldArticle();
    // An ARTICLE row has no MAKER.Discount, so this stands for an unknown operand in the combined
    // cases. Joined by "and" with maker 4, which is false, the whole is false; with maker 3, which
    // is true, it stays unknown.
    const db::Condition otherTable = MAKER.Discount > 0;
    const struct {
        const char* what;
        db::Condition condition;
        Truth truth;
    } cases[] = {
        {"no condition", {}, Truth::True},
        {"equal", ARTICLE.Maker == 3, Truth::True},
        {"not equal", ARTICLE.Maker != 3, Truth::False},
        {"less", ARTICLE.Price < 10, Truth::False},
        {"greater", ARTICLE.Price > 10, Truth::True},
        {"at most", ARTICLE.Since <= QDate(2026, 3, 1), Truth::True},
        {"at least", ARTICLE.Since >= QDate(2026, 3, 2), Truth::False},
        {"between", db::between(ARTICLE.Since, QDate(2026, 2, 1), QDate(2026, 2, 28)), Truth::False},
        {"positive", db::isPositive(ARTICLE.Price), Truth::True},
        {"flag", ARTICLE.Weighed == true, Truth::True},
        {"flag not set", ARTICLE.Weighed == false, Truth::False},
        {"in", db::in(ARTICLE.Maker, {1, 3}), Truth::True},
        {"not in", db::in(ARTICLE.Maker, {1, 2}), Truth::False},
        {"in nothing", db::in(ARTICLE.Maker, {}), Truth::False},
        {"key", db::hasKey(ARTICLE, {"A1"}), Truth::True},
        {"key with trailing blanks", db::hasKey(ARTICLE, {"A1  "}), Truth::True},
        {"key in another case", db::hasKey(ARTICLE, {"a1"}), Truth::False},
        {"another key", db::hasKey(ARTICLE, {"B1"}), Truth::False},
        // The range says no; within it the cut is a function.
        {"prefix outside its range", db::hasPrefix(ARTICLE.Code, "B"), Truth::False},
        {"prefix within its range", db::hasPrefix(ARTICLE.Code, "A"), Truth::Unknown},
        {"name search", db::startsWith(ARTICLE.Name, "per"), Truth::Unknown},
        {"NULL", db::compare(ARTICLE.Maker, db::Comparison::Equal, Value()), Truth::Unknown},
        {"NULL among values", db::inValues(ARTICLE.Maker, {Value(), 4}), Truth::Unknown},
        {"NULL or a match", db::inValues(ARTICLE.Maker, {Value(), 3}), Truth::True},
        {"another table", MAKER.Maker == ARTICLE.Maker, Truth::Unknown},
        {"a function", db::upper(ARTICLE.Name) == "PÉREZ", Truth::Unknown},
        {"a subquery", db::exists(db.from(MAKER)), Truth::Unknown},
        {"unknown and false", otherTable && ARTICLE.Maker == 4, Truth::False},
        {"unknown and true", otherTable && ARTICLE.Maker == 3, Truth::Unknown},
        {"unknown or true", otherTable || ARTICLE.Maker == 3, Truth::True},
        {"unknown or false", otherTable || ARTICLE.Maker == 4, Truth::Unknown},
        {"not true", !(ARTICLE.Maker == 3), Truth::False},
        {"not false", !(ARTICLE.Maker == 4), Truth::True},
        {"not unknown", !otherTable, Truth::Unknown},
    };
    for (const auto& each : cases)
        EXPECT_EQ(db::truthOf(each.condition, row), each.truth) << each.what;
}

TEST_F(HeldRows, AreMetAsHeldAndAsStored) {
    db::Row held = heldArticle();
    // Marking the row stored before changing the price gives it two states: 10.50 as stored and 0
    // as held. In the other order both would be 0.
    held.markStored();
    held.set(ARTICLE.Price, 0); // stored at 10.50
    const db::Condition stored = ARTICLE.Price > 5;
    const db::Condition changed = ARTICLE.Price == 0;
    const db::Condition neither = ARTICLE.Price == 3;
    // A changed row is met if either state fits: 10.50 is above 5 although the held 0 is not.
    EXPECT_TRUE(db::Touch(ARTICLE, stored).mayTouch(held, Held::Changed));
    // A new row has no stored state to compare, so just the held 0 counts, and 0 > 5 fails.
    EXPECT_FALSE(db::Touch(ARTICLE, stored).mayTouch(held, Held::New));
    EXPECT_TRUE(db::Touch(ARTICLE, changed).mayTouch(held, Held::Changed));
    // Neither 10.50 nor 0 equals 3, so the statement cannot concern this row.
    EXPECT_FALSE(db::Touch(ARTICLE, neither).mayTouch(held, Held::Changed));
    EXPECT_FALSE(db::Touch(MAKER, db::Condition()).mayTouch(held, Held::Changed));
    // An empty condition is true of a row of its own table; over MAKER, just above, the table
    // alone rules the row out.
    EXPECT_TRUE(db::Touch(ARTICLE, db::Condition()).mayTouch(held, Held::Changed));
    EXPECT_TRUE(db::Touch::anything().mayTouch(held, Held::Changed));

    const std::vector<Value> key{"A1"};
    const std::vector<Value> another{"A2"};
    EXPECT_TRUE(db::Touch(ARTICLE, key).mayTouch(held, Held::Changed));
    EXPECT_FALSE(db::Touch(ARTICLE, another).mayTouch(held, Held::Changed));

    // An insert meets a held row only with its key, and an update of the held row itself writes it as it is held.
    const std::vector<db::Row> inserted{db::Row(ARTICLE, {{ARTICLE.Code, "A2"}}),
                                        db::Row(ARTICLE, {{ARTICLE.Code, "A1"}})};
    EXPECT_TRUE(db::Touch(inserted).mayTouch(held, Held::New));
    // The span keeps just the first inserted row, A2, which leaves out the one that shares the
    // held key A1.
    EXPECT_FALSE(db::Touch(std::span(inserted).first(1)).mayTouch(held, Held::New));
    // The copy has the same key and values, so the two results below differ by which object is
    // passed, not by what it contains.
    db::Row copy = held;
    EXPECT_FALSE(db::Touch(held).mayTouch(held, Held::Changed));
    EXPECT_TRUE(db::Touch(copy).mayTouch(held, Held::Changed));
}

/// Holds new rows of ARTICLE, as a batch that writes them at its end would.
class HeldArticles final : public db::UnwrittenRows {
public:
    explicit HeldArticles(db::Database& database) : db_(database) {}

    void hold(db::Row row) { rows_.push_back(std::move(row)); }
    [[nodiscard]] bool holdsAny() const override { return !rows_.empty(); }
    // The pointer leads into rows_, so it holds good until the next hold() or the next write that
    // clears the rows. Rows are judged as Held::New because none of them has been stored.
    [[nodiscard]] const db::Row* rowMetBy(const db::Touch& touch) const override {
        const auto met =
            std::ranges::find_if(rows_, [&](const db::Row& row) { return touch.mayTouch(row, Held::New); });
        return met == rows_.end() ? nullptr : &*met;
    }
    // One met row is enough to write the whole batch, and a touch that meets none leaves it held.
    void writeBeforeTouching(const db::Touch& touch) override {
        if (!rowMetBy(touch))
            return;
        // Counted before the insert, so that an attempt that fails is counted too; the test of a
        // throwing write relies on it.
        ++unaskedWrites;
        // A count below the number of rows means that some key was already there. Throwing here
        // leaves rows_ as it was, since clearing comes after.
        if (db_.insert(rows_) != std::ssize(rows_))
            throw std::runtime_error("a key taken meanwhile");
        rows_.clear();
    }
    /// As a reader that must find them has them written.
    void write() {
        // The insert names the very keys that are held, so without this guard it would itself
        // count as touching them, and in Stop mode would end the process.
        const db::IgnoringUnwritten ownWrites(db_);
        EXPECT_EQ(db_.insert(rows_), std::ssize(rows_));
        rows_.clear();
    }

    // Writes made through write() are not counted, so zero shows that the rows were written on
    // request.
    int unaskedWrites = 0;

private:
    db::Database& db_;
    std::vector<db::Row> rows_;
    // Declared last, so it is built when rows_ already exists and destroyed before it: the
    // connection is never left with a holder whose rows are gone.
    db::HeldUntilTouched installed_{db_, *this};
};

/// A statement that may meet a held row stops a developer's build before it is sent, naming itself and the row: its
/// maker had to have the row written first.
constexpr const char* stopped = "held unwritten";

TEST_F(HeldRows, AStatementThatMayTouchAHeldRowStopsUntilItIsWritten) {
    db.meetUnaskedTouches(db::UnaskedTouch::Stop);
    article("B1", "ya escrito", 5, 2);
    HeldArticles held(db);
    held.hold(heldArticle());

    // These cannot meet it.
    EXPECT_EQ(codes(ARTICLE.Maker == 2), "B1");
    EXPECT_FALSE(db.find(ARTICLE, "B2"));
    EXPECT_EQ(db.from(MAKER).count(), 0);
    EXPECT_TRUE(db.insert(ARTICLE, {{ARTICLE.Code, "B2"}}));
    {
        // A count without a condition would meet the held A1. With the check suspended it gives 2,
        // for B1 and B2, and leaves A1 out.
        const db::IgnoringUnwritten countedApart(db);
        EXPECT_EQ(db.from(ARTICLE).count(), 2);
    }

    // A join may meet it through a column of the other table.
    db.insert(MAKER, {{MAKER.Maker, 3}, {MAKER.Name, "Molinos"}});
    // The maker is compared with a column of MAKER, not with a value, so the held row cannot be
    // ruled out. Once written, A1 with maker 3 is the one match, as B1 has maker 2.
    const auto joined = [&] { return db.from(MAKER).join(ARTICLE, ARTICLE.Maker == MAKER.Maker).count(); };
    // A death test runs the statement in a child process, so here the row is still held and can be
    // written next.
    EXPECT_DEATH((void)joined(), stopped);
    held.write();
    EXPECT_EQ(joined(), 1);
    EXPECT_EQ(codes(), "A1 B1 B2");
    EXPECT_EQ(held.unaskedWrites, 0);
}

/// Each statement that may meet the held row stops where it is made, naming itself and the row; where the connection
/// writes instead, as in the build that the shops run, it finds the row written.
TEST_F(HeldRows, EveryStatementThatNamesTheHeldRowStopsOrHasItWrittenFirst) {
    const struct {
        const char* what;
        std::function<void(db::Database&)> statement;
        // Used as a regular expression, hence the escaped parentheses and question marks.
        const char* named; ///< what the stop says of the statement and the row
    } cases[] = {
        {"find", [](db::Database& db) { EXPECT_TRUE(db.find(ARTICLE, "A1")); }, "a read of ARTICLE \\(A1\\)"},
        {"count", [](db::Database& db) { EXPECT_EQ(db.from(ARTICLE).where(ARTICLE.Maker == 3).count(), 1); },
         "SELECT .* = \\? with 3"},
        {"value", [](db::Database& db) { EXPECT_EQ(db.from(ARTICLE).value(db::sum(ARTICLE.Price)), 10.5_dec); },
         "SELECT .* LIMIT 1"},
        {"subquery",
         [](db::Database& db) {
             // The subquery depends on the outer MAKER row, so the maker 3 inserted before the
             // loop is what gives it a result to show.
             const auto priced =
                 db::valueOf(db.from(ARTICLE).where(ARTICLE.Maker == MAKER.Maker), db::max(ARTICLE.Price));
             EXPECT_EQ(db.from(MAKER).with(priced).all().at(0)[priced], 10.5_dec);
         },
         "\\(SELECT MAX\\("},
        {"update",
         [](db::Database& db) {
             EXPECT_EQ(db.from(ARTICLE).key("A1").update({{ARTICLE.Maker, 4}}), 1);
         },
         "WHERE .* = \\? with A1"},
        {"remove", [](db::Database& db) { EXPECT_EQ(db.from(ARTICLE).where(ARTICLE.Price > 10).remove(), 1); },
         "WHERE .* > \\? with 10"},
        {"insert of its key",
         [](db::Database& db) {
             // The held A1 is written first, so this insert finds its key taken and returns false.
             EXPECT_FALSE(db.insert(ARTICLE, {{ARTICLE.Code, "A1"}}));
         },
         "an insert into ARTICLE of \\(A1\\)"},
        {"typed statement", [](db::Database& db) { EXPECT_EQ(db.execSQL("SELECT Code FROM ARTICLE").rows.size(), 1); },
         "a statement typed as it stands"},
    };
    db.insert(MAKER, {{MAKER.Maker, 3}});
    for (const auto& each : cases) {
        // Each case starts without the A1 that an earlier one wrote, which would make the holder's
        // insert fail. The earlier holder is already destroyed, so this removal meets no held row.
        db.from(ARTICLE).remove();
        HeldArticles held(db);
        held.hold(heldArticle());
        db.meetUnaskedTouches(db::UnaskedTouch::Stop);
        // The statement dies in the child process, so the same one can run again below against a
        // row that is still held.
        EXPECT_DEATH(each.statement(db), std::string(each.named) + ".* may meet ARTICLE \\(A1\\)") << each.what;
        db.meetUnaskedTouches(db::UnaskedTouch::Write);
        testing::internal::CaptureStderr();
        each.statement(db);
        EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("written unasked")) << each.what;
        EXPECT_EQ(held.unaskedWrites, 1) << each.what;
    }
}

TEST_F(HeldRows, HoldersNestAndEachIsAskedWhileItLives) {
    db.meetUnaskedTouches(db::UnaskedTouch::Stop);
    HeldArticles outer(db);
    outer.hold(db::Row(ARTICLE, {{ARTICLE.Code, "C1"}}));
    {
        HeldArticles inner(db);
        inner.hold(heldArticle());
        EXPECT_DEATH((void)db.find(ARTICLE, "A1"), stopped);
        inner.write();
        EXPECT_TRUE(db.find(ARTICLE, "A1"));
    }
    // The inner holder is gone by now, yet the outer one is still asked about its own C1.
    EXPECT_DEATH((void)db.find(ARTICLE, "C1"), stopped);
    outer.write();
    EXPECT_EQ(codes(), "A1 C1");
}

/// Where the connection writes for a statement that did not ask, what the holder throws, such as a key taken
/// meanwhile, stops the statement, and only the holders that it may meet write.
TEST_F(HeldRows, WhatAnUnaskedWriteThrowsStopsTheStatement) {
    db.meetUnaskedTouches(db::UnaskedTouch::Write);
    // Stored before any holder exists, so the inner holder's later insert of A1 adds no row and
    // throws.
    article("A1", "tomado antes");
    HeldArticles outer(db);
    {
        HeldArticles inner(db);
        outer.hold(db::Row(ARTICLE, {{ARTICLE.Code, "C1"}}));
        inner.hold(heldArticle());
        testing::internal::CaptureStderr();
        EXPECT_THROW((void)db.find(ARTICLE, "A1"), std::runtime_error);
        (void)testing::internal::GetCapturedStderr();
        // Looking for A1 cannot meet C1, so the outer holder is not made to write.
        EXPECT_EQ(outer.unaskedWrites, 0);
        EXPECT_EQ(inner.unaskedWrites, 1);
    }
    testing::internal::CaptureStderr();
    // The inner holder took its unwritten A1 with it, so the A1 listed is the one stored at the
    // start. Listing all codes meets C1, which the outer holder writes first.
    EXPECT_EQ(codes(), "A1 C1");
    (void)testing::internal::GetCapturedStderr();
    EXPECT_EQ(outer.unaskedWrites, 1);
}

} // namespace

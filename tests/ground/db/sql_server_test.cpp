/*
 * Renders the schema, queries and writes as SQL Server text and has sqlfluff parse it. The
 * statements are never executed, so the tests cover syntax and not results. Each test hands a list
 * of statements to objections() and expects an empty string, save the one that proves a bad
 * statement is noticed.
 */
#include "ground/db/sql.hpp"
#include "schema/all_tables.hpp"
#include "tests/ground/db/sample_tables.hpp"
#include "tests/support/judge.hpp"

#include <QFile>

// No SQL Server runs where these tests do. An independent parser of its dialect judges what we would send it.
namespace {

constexpr db::Dialect dialect = db::Dialect::SqlServer;

// Takes db from DatabaseTest only to build queries. The sample tables are not created, as their
// descriptions are enough to render text.
class SqlServer : public DatabaseTest {
protected:
    void SetUp() override {
        // The dialect is fixed above, so a run on another engine would judge the same text again.
        // A skip in SetUp also keeps the test's body from running.
        if (testEngine() != tools::Engine::Sqlite)
            GTEST_SKIP() << "the same on every engine";
    }

    /// What the parser objects to. It reads a few statements at a time, as it slows down on long files.
    QString objections(const QStringList& statements) {
        constexpr int perFile = 12;
        QTemporaryDir folder;
        // Thirty statements give 0.sql, 12.sql and 24.sql, the last with six, since mid() stops at
        // the end of the list.
        for (int first = 0; first < statements.size(); first += perFile) {
            // Closed at the end of each pass, which flushes the text before the judge reads the
            // folder.
            QFile file(folder.filePath(QString("%1.sql").arg(first)));
            file.open(QIODevice::WriteOnly);
            // The driver gives each marker a name before the server sees it.
            file.write(statements.mid(first, perFile).join(";\nGO\n").replace(u'?', "@P").toUtf8() + ";\n");
        }
        // Parse errors are reported whichever rules are chosen, so one rule keeps style checks
        // few. The raw templater leaves the text as it is instead of expanding it as a template.
        const Verdict verdict = judge("sqlfluff", {"lint", "--dialect", "tsql", "--templater", "raw", "--rules", "L001",
                                                   "--processes", "3", "--disable-progress-bar", folder.path()});
        return verdict.accepted ? QString() : verdict.output + verdict.complaints;
    }
};

TEST_F(SqlServer, TheJudgeCanObject) {
    // T-SQL has neither LIMIT nor FOR UPDATE; PRS is the code sqlfluff gives to text it cannot
    // parse.
    EXPECT_THAT(objections({"SELECT [Code] FROM [ARTICLE] ORDER BY [Code] LIMIT 1 FOR UPDATE"}), HasText("PRS"));
}

TEST_F(SqlServer, TheWholeSchemaParses) {
    EXPECT_EQ(objections(db::ddl(dialect, schema::allTables()) + db::ddl(dialect, sampleTables)), "");
}

TEST_F(SqlServer, EveryShapeOfStatementParses) {
    const auto articles = [&] { return db.from(ARTICLE); };
    const db::Condition ofMaker = MAKER.Maker == ARTICLE.Maker;
    // Includes edge cases: an empty list for in(), a % within the searched text, and a subquery
    // that refers to the outer ARTICLE.
    const db::Condition everyTest =
        (ARTICLE.Price >= 1 || ARTICLE.Weighed == false || db::in(ARTICLE.Maker, {1, 2}) || db::in(ARTICLE.Code, {})) &&
        db::contains(ARTICLE.Name, "a") && db::startsWith(ARTICLE.Name, "b%") && db::sameName(ARTICLE.Name, "a") &&
        db::hasPrefix(ARTICLE.Code, "A") && db::remainder(ARTICLE.Maker, 1000) == 0 && db::isPositive(ARTICLE.Price) &&
        db::exists(db.from(MAKER).where(ofMaker));
    const std::vector<db::Query> queries{
        articles().key("A").with(ARTICLE.Leaflet).limit(1).forUpdate(),
        articles().where(everyTest).orderBy(db::descending(ARTICLE.Since)).orderByKey(),
        articles().where(everyTest).limit(2), // counted no further
        articles().join(MAKER, ofMaker).forUpdate(),
        articles().leftJoin(MAKER, ofMaker).where(db::missing(MAKER) || MAKER.Name != "").orderBy(MAKER.Discount),
        articles().select(ARTICLE.Maker, ARTICLE.Name).distinct(), // the parser does not know DISTINCT TOP
        articles()
            .select(ARTICLE.Maker, db::sum(ARTICLE.Price * ARTICLE.Maker - 1), db::min(ARTICLE.Since),
                    db::max(ARTICLE.Name), db::countDistinct(ARTICLE.Place))
            .groupBy(ARTICLE.Maker)
            .having(db::count() > 1),
    };

    QStringList statements{db::sql::sqlServerReserve, db::sql::sqlServerRelease};
    const auto add = [&](const std::string& text) { statements += QString::fromStdString(text); };
    // Each of the seven queries is rendered as a select and as a count. With the two lock
    // statements and the six writes below that makes 22 statements, in two files.
    for (const db::Query& query : queries) {
        add(db::sql::select(dialect, query.selection()).text);
        add(db::sql::count(dialect, query.selection()).text);
    }
    const db::Selection some = articles().where(everyTest).selection();
    // One column is set to a plain value, the other to an expression over itself.
    add(db::sql::update(dialect, some, {{ARTICLE.Name, "a"}, {ARTICLE.Price, ARTICLE.Price + 1}}).text);
    add(db::sql::remove(dialect, some).text);
    for (const db::Table* table : sampleTables)
        add(db::sql::insert(dialect, *table));
    add(db::sql::insert(dialect, ARTICLE, 3));
    EXPECT_EQ(objections(statements), "");
}

} // namespace

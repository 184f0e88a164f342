#include "tests/ground/db/sample_tables.hpp"

#include <functional>
#include <optional>

namespace {

using testing::ElementsAre;
using testing::Field;

/// Stands for the person who watches the waits: it keeps what it is told and answers as the test says.
struct Watcher final : db::Patience {
    bool waitsOn(const db::Wait& wait) override {
        waits.push_back(wait);
        return answer();
    }
    void waitEnded() override { ++ended; }

    std::function<bool()> answer = [] { return true; };
    std::vector<db::Wait> waits;
    int ended = 0;
};

/// Another program holds the row of article "A", after it has changed its price to 10.
class WatchedWaits : public SampleTablesTest {
protected:
    WatchedWaits() {
        article("A", "YERBA", 1);
        holder.introduce("Noctar en SERVIDOR");
        held.emplace(holder);
        holder.update(holder.findForUpdate(ARTICLE, "A")->set(ARTICLE.Price, 10));
        db.watchWaits(&watcher);
    }
    ~WatchedWaits() override {
        db.watchWaits(nullptr);
        held.reset();
    }

    /// What the holder keeps, as a wait on the file or on the server tells it.
    [[nodiscard]] QString heldTable() const { return db.dialect() == db::Dialect::Sqlite ? "" : "ARTICLE"; }
    void letGo() {
        held->commit();
        held.reset();
    }

    db::Database holder{scratch.source()};
    std::optional<db::Transaction> held;
    Watcher watcher;
};

TEST_F(WatchedWaits, TheWatcherIsToldWhatIsHeldAndByWhomUntilItIsFree) {
    watcher.answer = [&] {
        if (watcher.waits.size() == 2)
            letGo();
        return true;
    };
    int runs = 0;
    db.transact([&] {
        ++runs;
        db.update(db.findForUpdate(ARTICLE, "A")->add(ARTICLE.Price, 5));
    });

    EXPECT_EQ(priceOf("A"), 15) << "the work ran on what the holder left";
    const auto told = Field(&db::Wait::held, heldTable());
    EXPECT_THAT(watcher.waits, ElementsAre(told, told));
    EXPECT_EQ(watcher.waits.front().holder, "Noctar en SERVIDOR");
    EXPECT_EQ(watcher.waits.front().described(), db.dialect() == db::Dialect::Sqlite
                                                     ? "Base de datos reservada por Noctar en SERVIDOR"
                                                     : "Registro de ARTICLE reservado por Noctar en SERVIDOR");
    EXPECT_EQ(watcher.ended, 1);
    // A server takes the transaction back at each time-out, and its work starts again; a file is held from the start.
    EXPECT_EQ(runs, db.dialect() == db::Dialect::Sqlite ? 1 : 3);
}

TEST_F(WatchedWaits, AHoldersNameReachesTheWatcherWithoutWhatDoesNotPrint) {
    letGo();
    holder.introduce(QString("Caja\r\n\x1b[2J") + QChar(0x202E) + "1");
    held.emplace(holder);
    holder.update(holder.findForUpdate(ARTICLE, "A")->set(ARTICLE.Price, 10));
    watcher.answer = [&] {
        letGo();
        return true;
    };
    db.transact([&] { db.update(db.findForUpdate(ARTICLE, "A")->add(ARTICLE.Price, 5)); });
    ASSERT_FALSE(watcher.waits.empty());
    EXPECT_EQ(watcher.waits.front().holder, "Caja???[2J?1");
}

TEST_F(WatchedWaits, GivingUpTakesTheWorkBackWhole) {
    watcher.answer = [] { return false; };
    try {
        db.transact([&] {
            article("B");
            std::ignore = db.findForUpdate(ARTICLE, "A");
        });
        ADD_FAILURE() << "the wait was not given up";
    } catch (const db::Abandoned& abandoned) {
        EXPECT_TRUE(abandoned.chosen());
        EXPECT_EQ(abandoned.wait().holder, "Noctar en SERVIDOR");
    }
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(watcher.ended, 1);
    letGo();
    EXPECT_EQ(codes(), "A");
    EXPECT_EQ(priceOf("A"), 10);
}

TEST_F(WatchedWaits, AStatementOfNoTransactionIsTriedAgainInPlace) {
    watcher.answer = [&] {
        letGo();
        return true;
    };
    EXPECT_EQ(db.from(ARTICLE).key("A").update({{ARTICLE.Name, "MATE"}}), 1);
    ASSERT_EQ(watcher.waits.size(), 1U);
    EXPECT_EQ(watcher.waits.front().held, heldTable());
    EXPECT_EQ(db.from(ARTICLE).key("A").value(ARTICLE.Name), "MATE");
    EXPECT_EQ(priceOf("A"), 10);
}

TEST_F(WatchedWaits, ATransactionThatCannotStartAgainIsAbandonedAtOnceOnAServer) {
    watcher.answer = [&] {
        letGo();
        return true;
    };
    const auto changeInPlainTransaction = [&] {
        db::Transaction transaction(db);
        db.update(db.findForUpdate(ARTICLE, "A")->add(ARTICLE.Price, 5));
        transaction.commit();
    };
    if (db.dialect() == db::Dialect::Sqlite) {
        // The file is asked for before the transaction begins, where a wait needs no going back.
        changeInPlainTransaction();
        EXPECT_EQ(priceOf("A"), 15);
        EXPECT_EQ(watcher.waits.size(), 1U);
        return;
    }
    try {
        changeInPlainTransaction();
        ADD_FAILURE() << "the wait went on inside the transaction";
    } catch (const db::Abandoned& abandoned) {
        EXPECT_FALSE(abandoned.chosen());
        EXPECT_EQ(abandoned.wait().described(), "Registro de ARTICLE reservado por otro");
    }
    EXPECT_FALSE(db.inTransaction());
    EXPECT_TRUE(watcher.waits.empty()) << "nobody may be shown a wait inside a transaction";
    letGo();
    EXPECT_EQ(priceOf("A"), 10);
}

} // namespace

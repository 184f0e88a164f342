#include "tests/support/shop/till_test.hpp"

using StartUpTables = TillTest;

TEST_F(StartUpTables, AFailedLoadIsTriedAgainForAsLongAsThePersonWishes) {
    int failures = 3;
    db.observe([&](std::string_view sql) {
        if (QString::fromUtf8(sql.data(), std::ssize(sql)).contains("PREFVE", Qt::CaseInsensitive) && failures-- > 0)
            throw db::Error("08S01", "the line dropped");
    });

    person.willAnswer(Answer::Yes).willAnswer(Answer::No);
    EXPECT_FALSE(pos::loadCachedTables(till));
    EXPECT_THAT(person.shown, testing::Each(HasText("de preferencias de ventas, ¿desea reintentar?")));

    person.willAnswer(Answer::Yes);
    EXPECT_EQ(pos::loadCachedTables(till).value_or(pos::CachedTables()).salesPreferences.size(), 1);
}

TEST_F(StartUpTables, ALostConnectionIsNotTriedAgain) {
    db.observe([](std::string_view sql) {
        if (QString::fromUtf8(sql.data(), std::ssize(sql)).contains("VIAS", Qt::CaseInsensitive))
            throw db::ConnectionLost("08S01", "server closed the connection unexpectedly");
    });

    EXPECT_THROW(pos::loadCachedTables(till), db::ConnectionLost);
    EXPECT_TRUE(person.shown.empty());
}

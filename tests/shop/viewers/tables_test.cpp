/*
 * Checks that a table opened for browsing shows its passwords masked, and that a name which
 * matches no table is answered with a message instead of reaching the database.
 */
#include "shop/viewers/tables.hpp"
#include "tests/support/till/counter_test.hpp"

namespace {

using Tables = CounterTest;

TEST_F(Tables, ATableIsReadWithoutItsPasswordsAndItsNameIsNeverAStatement) {
    const auto users = viewers::tableToBrowse(till, " usuari ");
    const auto* table = std::get_if<viewers::TableToBrowse>(&users);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->name, "USUARI");
    const qsizetype password = table->rows.columns.indexOf("UsuaPwd");
    // indexOf() gives -1 for a missing column, which must stop the test before row.at() uses it.
    ASSERT_GE(password, 0);
    ASSERT_FALSE(table->rows.rows.empty());
    for (const std::vector<Value>& row : table->rows.rows)
        EXPECT_EQ(row.at(password).text(), "********");

    const auto injected = viewers::tableToBrowse(till, "USUARI\"; DELETE FROM \"USUARI");
    ASSERT_TRUE(std::holds_alternative<QString>(injected));
    EXPECT_THAT(std::get<QString>(injected), HasText("No existe la tabla"));
    EXPECT_EQ(db.from(USUARI).count(), 3);
}

} // namespace

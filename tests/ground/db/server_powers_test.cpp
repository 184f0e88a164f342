#include "tests/support/database_test.hpp"

namespace {

using ServerPowers = DatabaseTest;

// The programs warn of a user who can reach beyond the shop's tables: every file of the server, or any role's rights.
TEST_F(ServerPowers, TellAUserThatMayDoAnythingOrMakeRolesFromTheShopsOwn) {
    SKIP_UNLESS_ON_SERVER();
    EXPECT_EQ(db.serverPowers(), db::ServerPowers()) << "the shop's user, as a shop makes it";
    EXPECT_TRUE(db::Database(scratch.harnessSource()).serverPowers().superuser);

    db::Database harness(scratch.harnessSource());
    harness.execSQL("DO $$ BEGIN CREATE ROLE hace_roles LOGIN CREATEROLE PASSWORD 'Roles7'; "
                    "EXCEPTION WHEN duplicate_object THEN NULL; END $$");
    db::Source makesRoles = scratch.source();
    makesRoles.user = "hace_roles";
    makesRoles.password = "Roles7";
    EXPECT_EQ(db::Database(makesRoles).serverPowers(), db::ServerPowers{.createsRoles = true});
}

} // namespace

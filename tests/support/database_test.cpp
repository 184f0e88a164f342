#include "tests/support/database_test.hpp"

tools::Engine testEngine() {
    const bool onServer = qEnvironmentVariable("TEST_ENGINE") == nameOf(tools::Engine::Postgres);
    return onServer ? tools::Engine::Postgres : tools::Engine::Sqlite;
}

DatabaseTest::DatabaseTest() = default;
DatabaseTest::~DatabaseTest() = default;

#include "tests/shared/db/sample_tables.hpp"

namespace {

using Tables = SampleTablesTest;

TEST_F(Tables, AnIndexDeclaredAfterADatabaseWasMadeIsAddedToItOnce) {
    db.execSQL("DROP INDEX " + db.quoted("MAKER_ix1")); // as a database made before the index was declared
    db::addMissingIndexes(db, sampleTables);
    db::addMissingIndexes(db, sampleTables);
    EXPECT_TRUE(db.insert(MAKER, {{MAKER.Maker, 1}, {MAKER.Name, "CONAPRO"}}));
    EXPECT_FALSE(db.insert(MAKER, {{MAKER.Maker, 2}, {MAKER.Name, "CONAPRO"}}));
}

} // namespace

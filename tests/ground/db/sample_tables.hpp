/*
 * Describes three small tables and a fixture that creates them before each test and drops them
 * after it. Tests put articles in through the fixture and read them back as one short string or
 * one price, so an expected result fits on a line.
 */
#pragma once

#include "ground/db/ddl.hpp"
#include "tests/support/database_test.hpp"

enum class Shelf : char { None = ' ', Front = 'F', Back = 'B' };
enum class Stage { Withdrawn = -2, OnSale = 0 };

/// A column of every kind.
struct Articles : db::Table {
    constexpr Articles() : Table("ARTICLE") {}
    db::Text Code{this, "Code", 6, db::Key};
    db::Text Name{this, "Name", 12};
    db::Integer Maker{this, "Maker", 3};
    db::BigInteger Barcode{this, "Barcode", 13};
    db::Number Price{this, "Price", 8, 2};
    db::Number Account{this, "Account", 24, 4};
    db::Flag Weighed{this, "Weighed"};
    db::Date Since{this, "Since"};
    db::Timestamp Changed{this, "Changed"};
    db::Coded<Shelf> Place{this, "Place"};
    db::Coded<Stage> State{this, "State", 2};
    db::LongText Leaflet{this, "Leaflet"};
    // Indexes stand after the columns they name, because members are initialised in the order of
    // their declaration.
    db::Index byMaker{this, Maker, Name};
    db::NameIndex byName{this, Name};
    db::PositiveIndex priced{this, Price, Maker, Price};
};

struct Makers : db::Table {
    constexpr Makers() : Table("MAKER") {}
    db::Integer Maker{this, "Maker", 3, db::Key};
    db::Text Name{this, "Name", 12};
    db::Number Discount{this, "Discount", 5, 2};
    db::UniqueIndex byName{this, Name};
};

struct Visits : db::Table {
    constexpr Visits() : Table("VISIT") {}
    db::Serial Id{this, "Id"};
    db::Text Who{this, "Who", 10};
};

// Inline, so every test file shares one object and the addresses in sampleTables stay the same
// throughout the program.
inline constexpr Articles ARTICLE;
inline constexpr Makers MAKER;
inline constexpr Visits VISIT;

inline constexpr std::array<const db::Table*, 3> sampleTables{&ARTICLE, &MAKER, &VISIT};

class SampleTablesTest : public DatabaseTest {
protected:
    SampleTablesTest() { db::createTables(db, sampleTables); }
    // Runs before the base class is destroyed, so db can still be used here.
    ~SampleTablesTest() override {
        for (const db::Table* table : sampleTables)
            db.execSQL("DROP TABLE " + db.quoted(table->tableName()));
    }

    // ASSERT_TRUE needs a void function and leaves only this helper: after a failed insert the
    // test itself goes on.
    void article(const QString& code, const QString& name = {}, Decimal price = 0, int maker = 0) {
        ASSERT_TRUE(db.insert(
            ARTICLE, {{ARTICLE.Code, code}, {ARTICLE.Name, name}, {ARTICLE.Price, price}, {ARTICLE.Maker, maker}}));
    }

    // Codes come in key order whatever the order of insertion: B then A gives "A B", and no match
    // gives an empty string.
    QString codes(const db::Condition& condition = {}) {
        const std::vector<QString> found = db.from(ARTICLE).where(condition).orderByKey().values(ARTICLE.Code);
        return QStringList(found.begin(), found.end()).join(u' ');
    }

    Decimal priceOf(const QString& code) { return db.from(ARTICLE).key(code).value(ARTICLE.Price); }
};

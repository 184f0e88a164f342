/*
 * Inserts a row, or falls back on the stored one with the same key, which put() then overwrites
 * with the given values.
 */
#include "tools/shop/builder.hpp"

namespace seed {

db::Row obtain(db::Database& db, const db::Table& table, const std::vector<db::Assignment>& values) {
    db::Row row(table, values);
    // A refused insert is taken to mean that the key exists.
    return db.insert(row) ? row : db.findByKey(table, row.key()).value();
}

db::Row put(db::Database& db, const db::Table& table, const std::vector<db::Assignment>& values) {
    db::Row row = obtain(db, table, values);
    db.update(row.set(values));
    return row;
}

} // namespace seed

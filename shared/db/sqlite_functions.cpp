/*
 * Gives a SQLite connection decimal arithmetic, sums and ordering over numbers written as text, as
 * well as Unicode capitals and name keys. Arguments are read as UTF-8 text, parsed into Decimal
 * and given back as text, so the calculation itself uses no binary floating point. Text that does
 * not parse counts as 0. SQLite registers functions for one connection at a time, so
 * addSqliteFunctions() has to run on each connection before a statement there uses them.
 */
#include "shared/db/sqlite_functions.hpp"

#include "shared/core/decimal.hpp"
#include "shared/db/expression.hpp"

#include <sqlite3.h>

#include <functional>

namespace db {
namespace {

std::string_view textOf(sqlite3_value* value) {
    // sqlite3_value_text() comes first because it may convert the value, and sqlite3_value_bytes()
    // then gives the length of that converted text. The view points into SQLite's memory and must
    // not outlive the call.
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return text ? std::string_view(text, static_cast<std::size_t>(sqlite3_value_bytes(value))) : std::string_view();
}

Decimal numberOf(sqlite3_value* value) {
    return Decimal::parse(textOf(value)).value_or(0);
}

void give(sqlite3_context* context, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, which the caller usually destroys right after.
    sqlite3_result_text(context, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// Orders by value: as plain text "10" comes before "9", but here the difference is 1 and "10"
// comes after. "1.0" and "1" are equal.
int compareDecimals(void*, int sizeA, const void* a, int sizeB, const void* b) {
    const auto read = [](const void* text, int size) {
        return Decimal::parse(std::string_view(static_cast<const char*>(text), static_cast<std::size_t>(size)));
    };
    return (read(a, sizeA).value_or(0) - read(b, sizeB).value_or(0)).sign();
}

template <class Operation>
void arithmetic(sqlite3_context* context, int, sqlite3_value** arguments) {
    give(context, Operation{}(numberOf(arguments[0]), numberOf(arguments[1])).toStdString());
}

/// decimal_fit(number, digits, decimals, column name)
void fit(sqlite3_context* context, int, sqlite3_value** arguments) {
    const int decimals = sqlite3_value_int(arguments[2]);
    // Rounding comes before the check, since it can add a digit: with 5 digits and 2 decimals
    // three are left before the point, so 999.994 fits as 999.99 while 999.996 becomes 1000 and is
    // refused.
    const Decimal number = numberOf(arguments[0]).rounded(decimals);
    if (number.fitsDigits(sqlite3_value_int(arguments[1]) - decimals))
        return give(context, number.toStdString());
    const std::string fault = "El valor " + number.toStdString() + " no cabe en " + std::string(textOf(arguments[3]));
    sqlite3_result_error(context, fault.c_str(), -1);
    // Set after the message, because sqlite3_result_error() resets the code to SQLITE_ERROR.
    sqlite3_result_error_code(context, SQLITE_TOOBIG);
}

// SQLite hands an aggregate zeroed memory, and all-zero bits are a Decimal of 0.
void addToSum(sqlite3_context* context, int, sqlite3_value** arguments) {
    if (auto* sum = static_cast<Decimal*>(sqlite3_aggregate_context(context, sizeof(Decimal))))
        *sum = (sum->isZero() ? 0 : *sum) + numberOf(arguments[0]);
}

void finishSum(sqlite3_context* context) {
    // A size of 0 allocates nothing, so the pointer is null when no row was added, and the result
    // stays NULL as with SQL's own SUM.
    if (const auto* sum = static_cast<Decimal*>(sqlite3_aggregate_context(context, 0)))
        give(context, sum->toStdString());
}

void upper(sqlite3_context* context, int, sqlite3_value** arguments) {
    const std::string_view text = textOf(arguments[0]);
    // SQLite's built-in upper() changes ASCII letters only; this one also turns "ñ" into "Ñ".
    give(context, QString::fromUtf8(text.data(), std::ssize(text)).toUpper().toStdString());
}

/// name_key(text): see db::nameKey().
void nameKey(sqlite3_context* context, int, sqlite3_value** arguments) {
    const std::string_view text = textOf(arguments[0]);
    give(context, nameKeyOf(QString::fromUtf8(text.data(), std::ssize(text))).toStdString());
}

} // namespace

void addSqliteFunctions(sqlite3* connection) {
    // SQLite accepts a function in an index only if it is declared deterministic.
    constexpr int pure = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    const auto add = [&](const char* name, int arity, void (*function)(sqlite3_context*, int, sqlite3_value**)) {
        sqlite3_create_function(connection, name, arity, pure, nullptr, function, nullptr, nullptr);
    };
    add("decimal_add", 2, arithmetic<std::plus<>>);
    add("decimal_sub", 2, arithmetic<std::minus<>>);
    add("decimal_mul", 2, arithmetic<std::multiplies<>>);
    add("decimal_fit", 4, fit);
    add("unicode_upper", 1, upper);
    add("name_key", 1, nameKey);
    sqlite3_create_function(connection, "decimal_sum", 1, pure, nullptr, nullptr, addToSum, finishSum);
    sqlite3_create_collation(connection, "decimal", SQLITE_UTF8, nullptr, compareDecimals);
}

} // namespace db

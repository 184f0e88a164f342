#include "ground/db/sqlite_functions.hpp"

#include "ground/core/decimal.hpp"
#include "ground/db/expression.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <optional>

namespace db {
namespace {

std::string_view textOf(sqlite3_value* value) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return text ? std::string_view(text, static_cast<std::size_t>(sqlite3_value_bytes(value))) : std::string_view();
}

Decimal numberOf(sqlite3_value* value) {
    return Decimal::parse(textOf(value)).value_or(0);
}

void give(sqlite3_context* context, const std::string& text) {
    sqlite3_result_text(context, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

/// A number as this program writes it, "-12.50", split into its sign and its digits without the zeros that do not
/// count; empty for any other text, which a whole parse then reads.
struct PlainDecimal {
    int sign = 0;
    std::string_view whole;
    std::string_view fraction;

    static std::optional<PlainDecimal> of(std::string_view text) {
        // Longer texts may hold more digits than a Decimal keeps, and a parse rounds those off.
        constexpr std::size_t longest = 30;
        PlainDecimal number;
        const bool negative = text.starts_with('-');
        if (negative)
            text.remove_prefix(1);
        const std::size_t point = text.find('.');
        number.whole = text.substr(0, point);
        number.fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
        const auto digits = [](std::string_view part) {
            return std::ranges::all_of(part, [](char c) { return c >= '0' && c <= '9'; });
        };
        if (text.size() > longest || number.whole.empty() || !digits(number.whole) ||
            (point != std::string_view::npos && (number.fraction.empty() || !digits(number.fraction))))
            return std::nullopt;
        number.whole.remove_prefix(std::min(number.whole.find_first_not_of('0'), number.whole.size()));
        number.fraction.remove_suffix(number.fraction.size() - (number.fraction.find_last_not_of('0') + 1));
        number.sign = number.whole.empty() && number.fraction.empty() ? 0 : negative ? -1 : 1;
        return number;
    }

    static int compareSizes(std::size_t a, std::size_t b) { return a < b ? -1 : a > b ? 1 : 0; }

    /// Without leading zeros, a longer whole part is the larger; then digit by digit.
    [[nodiscard]] int compareMagnitude(const PlainDecimal& other) const {
        if (whole.size() != other.whole.size())
            return compareSizes(whole.size(), other.whole.size());
        const int wholes = whole.compare(other.whole);
        return wholes != 0 ? wholes : fraction.compare(other.fraction);
    }
};

int orderOf(int comparison) {
    return comparison < 0 ? -1 : comparison > 0 ? 1 : 0;
}

// Every comparison in an index on a number column comes here, so the texts that this program writes, which are nearly
// all of them, are compared as they stand: a posting on SQLite makes so many comparisons that a whole parse and a
// decimal subtraction for each would weigh on it.
int compareDecimals(void*, int sizeA, const void* a, int sizeB, const void* b) {
    const std::string_view textA(static_cast<const char*>(a), static_cast<std::size_t>(sizeA));
    const std::string_view textB(static_cast<const char*>(b), static_cast<std::size_t>(sizeB));
    if (textA == textB)
        return 0;
    const std::optional<PlainDecimal> plainA = PlainDecimal::of(textA);
    const std::optional<PlainDecimal> plainB = PlainDecimal::of(textB);
    if (plainA && plainB) {
        if (plainA->sign != plainB->sign)
            return plainA->sign < plainB->sign ? -1 : 1;
        return plainA->sign * orderOf(plainA->compareMagnitude(*plainB));
    }
    return (Decimal::parse(textA).value_or(0) - Decimal::parse(textB).value_or(0)).sign();
}

template <class Operation>
void arithmetic(sqlite3_context* context, int, sqlite3_value** arguments) {
    give(context, Operation{}(numberOf(arguments[0]), numberOf(arguments[1])).toStdString());
}

/// decimal_fit(number, digits, decimals, column name)
void fit(sqlite3_context* context, int, sqlite3_value** arguments) {
    const int decimals = sqlite3_value_int(arguments[2]);
    const Decimal number = numberOf(arguments[0]).rounded(decimals);
    if (number.fitsDigits(sqlite3_value_int(arguments[1]) - decimals))
        return give(context, number.toStdString());
    const std::string fault = "El valor " + number.toStdString() + " no cabe en " + std::string(textOf(arguments[3]));
    sqlite3_result_error(context, fault.c_str(), -1);
    sqlite3_result_error_code(context, SQLITE_TOOBIG);
}

// SQLite hands an aggregate zeroed memory, and all-zero bits are a Decimal of 0.
void addToSum(sqlite3_context* context, int, sqlite3_value** arguments) {
    if (auto* sum = static_cast<Decimal*>(sqlite3_aggregate_context(context, sizeof(Decimal))))
        *sum = (sum->isZero() ? 0 : *sum) + numberOf(arguments[0]);
}

void finishSum(sqlite3_context* context) {
    if (const auto* sum = static_cast<Decimal*>(sqlite3_aggregate_context(context, 0)))
        give(context, sum->toStdString());
}

void upper(sqlite3_context* context, int, sqlite3_value** arguments) {
    const std::string_view text = textOf(arguments[0]);
    give(context, QString::fromUtf8(text.data(), std::ssize(text)).toUpper().toStdString());
}

/// name_key(text): see db::nameKey().
void nameKey(sqlite3_context* context, int, sqlite3_value** arguments) {
    const std::string_view text = textOf(arguments[0]);
    give(context, nameKeyOf(QString::fromUtf8(text.data(), std::ssize(text))).toStdString());
}

} // namespace

void addSqliteFunctions(sqlite3* connection) {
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

/*
 * Gives the operators and functions of the language their meaning for each type of value. operate
 * tries the pairs of types that an operator accepts, and call looks in the language's own names
 * before it asks the scope. Types are not converted to fit one another: a combination that nothing
 * accepts ends in Invalid.
 */
#include "ground/expression/operations.hpp"

#include "ground/core/dates.hpp"
#include "ground/core/text.hpp"

#include <algorithm>
#include <array>

namespace expression {
namespace {

using Type = Value::Type;

/// Wider than any printed line; it keeps an expression from filling the memory with blanks.
constexpr int widestText = 1000;

bool both(const Value& left, const Value& right, Type type) {
    return left.type() == type && right.type() == type;
}

Value comparison(const QString& symbol, const Value& left, const Value& right) {
    if (left.type() != right.type())
        throw Invalid();
    // The symbol's own characters give the answer. Equal values satisfy any symbol with "=" except
    // "!=". For 2 and 3 the sign looked for is "<", which "<", "<=" and "<>" contain; "!="
    // contains neither sign and is tested by itself.
    if (left == right)
        return symbol.contains('=') && symbol != u"!=";
    return symbol == u"!=" || symbol.contains(left < right ? '<' : '>');
}

Value arithmetic(QChar symbol, Decimal left, Decimal right) {
    switch (symbol.unicode()) {
    case '+': return left + right;
    case '-': return left - right;
    case '*': return left * right;
    default: return left / right;
    }
}

/// A date that no database could hold makes no sense of the formula.
Value daysLater(const Value& date, Decimal days) {
    constexpr int mostDays = 3'000'000; // more than lies between the first and the last storable date
    // The size is checked before toInt, so that the number fits an int.
    if (date.type() != Type::Date || days.abs() > mostDays)
        throw Invalid();
    const QDate later = date.date().addDays(days.toInt());
    // A blank date stays blank whatever is added to it, so it is exempt from the range check.
    if (!date.date().isNull() && !dates::isStorable(later))
        throw Invalid();
    return later;
}

// Accepts 0 to 1000. It also bounds the decimals of round and str and the start and length of
// substr.
int width(const Value& value) {
    const int characters = value.number().toInt();
    if (characters < 0 || characters > widestText)
        throw Invalid();
    return characters;
}

struct Function {
    QStringView name;
    std::string_view parameters; ///< a letter of Value::Type for each, or "*" for any type
    Value (*apply)(Arguments);

    // The number of arguments must match too, since equal compares both ranges to their ends.
    bool takes(Arguments arguments) const {
        return std::ranges::equal(parameters, arguments, [](char letter, const Value& argument) {
            return letter == '*' || letter == static_cast<char>(argument.type());
        });
    }
};

// substr counts characters from 1, while mid counts from 0: substr("abcdef", 2, 3) takes mid(1,
// 3), which is "bcd".
const auto functions = std::to_array<Function>({
    {u"empty", "*", [](Arguments a) -> Value { return a[0].isBlank(); }},
    {u"year", "D", [](Arguments a) -> Value { return a[0].date().year(); }},
    {u"month", "D", [](Arguments a) -> Value { return a[0].date().month(); }},
    {u"day", "D", [](Arguments a) -> Value { return a[0].date().day(); }},
    {u"dtoc", "D", [](Arguments a) -> Value { return dates::format(a[0].date()); }},
    {u"abs", "N", [](Arguments a) -> Value { return a[0].number().abs(); }},
    {u"round", "NN", [](Arguments a) -> Value { return a[0].number().rounded(width(a[1])); }},
    {u"str", "NNN",
     [](Arguments a) -> Value {
         return text::number(a[0].number(), width(a[1]), width(a[2]), tillNumbers.ungrouped());
     }},
    {u"upper", "C", [](Arguments a) -> Value { return a[0].text().toUpper(); }},
    {u"alltrim", "C", [](Arguments a) -> Value { return a[0].text().trimmed(); }},
    {u"substr", "CNN", [](Arguments a) -> Value { return a[0].text().mid(width(a[1]) - 1, width(a[2])); }},
    {u"padl", "CN", [](Arguments a) -> Value { return text::rightAligned(a[0].text(), width(a[1])); }},
    {u"padr", "CN", [](Arguments a) -> Value { return text::leftAligned(a[0].text(), width(a[1])); }},
});

} // namespace

bool truth(const Value& value) {
    if (value.type() != Type::Logical)
        throw Invalid();
    return value.logical();
}

Value operate(const QString& symbol, const Value& left, const Value& right) {
    if (!QStringView(u"+-*/").contains(symbol))
        return comparison(symbol, left, right);
    if (both(left, right, Type::Number))
        return arithmetic(symbol.front(), left.number(), right.number());

    if (symbol == u"+" && both(left, right, Type::Text))
        return QString(left.text() + right.text());
    // Two numbers were dealt with above, so the other side has to be a date; daysLater throws if
    // it is not.
    if (symbol == u"+" && left.type() == Type::Number)
        return daysLater(right, left.number());
    if (symbol == u"+" && right.type() == Type::Number)
        return daysLater(left, right.number());
    if (symbol == u"-" && right.type() == Type::Number)
        return daysLater(left, -right.number());
    // The days from right to left: 10 March - 1 March is 9, and the reverse is -9. A blank date on
    // either side falls through to Invalid.
    if (symbol == u"-" && both(left, right, Type::Date) && !left.isBlank() && !right.isBlank())
        return right.date().daysTo(left.date());
    throw Invalid();
}

Value call(const QString& name, Arguments arguments, const Scope& scope) {
    // These names win over the scope's, but only without arguments.
    if ((name == u"date" || name == u"today") && arguments.empty())
        return scope.today;
    for (const Function& function : functions) {
        // A function's name with arguments that do not fit is no error yet: the scope may still
        // know it, as with year("x").
        if (function.name == name && function.takes(arguments))
            return function.apply(arguments);
    }
    if (const std::optional<Value> value = scope.valueOf(name, arguments))
        return *value;
    throw Invalid();
}

} // namespace expression

/*
 * Reads a list of bounds into intervals and tests values against them. parseRange() draws bounds
 * and separators in turn from one tokenizer, so the order of these calls is the grammar.
 * isElement() compares by Value's ordering, which ignores blanks left at the end of a text bound.
 */
#include "ground/core/value_range.hpp"

#include "ground/core/tokenizer.hpp"

#include <algorithm>

ValueRange ValueRange::parseRange(const Value& code, Value::Type type, const QString& text) {
    if (code.isBlank())
        return {type, Extent::Everything};

    StringTokenizer tokenizer(text, ",-");
    tokenizer.returnSeparators();
    const auto nextBound = [&]() -> std::optional<Value> {
        const auto token = tokenizer.nextToken();
        if (!token || token->text == "," || token->text == "-")
            return std::nullopt;
        return type == Value::Type::Number ? Value(Decimal::leading(token->text)) : Value(token->text);
    };
    // The end of the text counts as a comma, so the last item needs none after it.
    const auto nextSeparator = [&] { return tokenizer.nextToken().value_or(StringTokenizer::Token{","}).text; };

    ValueRange range(type, Extent::Listed);
    while (tokenizer.hasMoreTokens()) {
        const std::optional<Value> lowest = nextBound();
        std::optional<Value> highest = lowest;
        QString separator = nextSeparator();
        if (separator == "-") {
            highest = nextBound();
            separator = nextSeparator();
        }
        // "1-2-3" has a second "-" where a comma is due, and "-5" lacks its lower bound: both are
        // malformed.
        if (!lowest || !highest || separator != ",")
            return {type, Extent::Malformed};
        range.intervals_.push_back({*lowest, *highest});
    }
    return range;
}

bool ValueRange::isElement(const Value& value) const {
    // Both ends belong to the interval; one written backwards, such as 5-1, contains nothing.
    const auto contains = [&](const Interval& each) { return value >= each.lowest && value <= each.highest; };
    return value.type() == type_ && (extent_ == Extent::Everything || std::ranges::any_of(intervals_, contains));
}

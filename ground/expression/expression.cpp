/*
 * Evaluates a stored expression in three steps: tokenize cuts the text, Parser turns the tokens
 * into nested closures, and the outermost closure runs against the scope. The parser consumes its
 * tokens from the front, so each method leaves the list at the first token it could not use.
 * Operators and function calls are handed to operate and call, while and, or, not and iif are
 * built here from choice. Failures travel as exceptions up to evaluate, which turns them into an
 * empty result.
 */
#include "ground/expression/expression.hpp"

#include "ground/expression/operations.hpp"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace expression {
namespace {

/// Longer than any column that holds an expression; it bounds the parser's recursion.
constexpr qsizetype longestExpression = 250;

/// Parsing the whole text before running any of it makes a syntax error fail whatever the values are.
using Term = std::function<Value(const Scope&)>;
using Spellings = std::initializer_list<QStringView>;

bool isQuoted(const QString& token) {
    return token.startsWith('"') || token.startsWith('\'');
}

QStringList tokenize(const QString& text) {
    // The order of the alternatives matters: "<=" is tried before "<", which would otherwise match
    // alone. A name may hold one dot, as in "a.b", but the lookahead stops it before a dotted
    // operator, so "a.and.b" gives "a", ".and." and "b".
    static const QRegularExpression token(
        R"(\s*(\.(?:and|or|not|t|f)\.|\d+(?:\.\d+)?|"[^"]*"|'[^']*')"
        R"(|[a-z_]\w*(?:\.(?!(?:and|or|not)\.)[a-z_]\w*)?|<=|>=|<>|!=|==|[-+*/=<>!(),\[\]]))",
        QRegularExpression::CaseInsensitiveOption);
    QStringList tokens;
    for (qsizetype at = 0; at < text.size();) {
        // Anchored at the offset, so that an unknown character fails instead of being skipped.
        // Blanks are taken only before a token, which is why evaluate trims the end of the text.
        const auto match =
            token.match(text, at, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        if (!match.hasMatch())
            throw Invalid();
        const QString found = match.captured(1);
        // Quoted text keeps its case, and its quotes until factor strips them, so the text "or" is
        // never taken for the operator.
        tokens << (isQuoted(found) ? found : found.toLower());
        at = match.capturedEnd();
    }
    return tokens;
}

Term constant(const Value& value) {
    return [value](const Scope&) { return value; };
}

Term operation(const QString& symbol, const Term& left, const Term& right) {
    return [=](const Scope& scope) { return operate(symbol, left(scope), right(scope)); };
}

/// Runs only the branch that the condition picks.
Term choice(const Term& condition, const Term& whenTrue, const Term& whenFalse) {
    return [=](const Scope& scope) { return truth(condition(scope)) ? whenTrue(scope) : whenFalse(scope); };
}

// Gives back the same logical value, but throws Invalid for any other type.
Term truthOf(const Term& term) {
    return choice(term, constant(true), constant(false));
}

/// One function per level of precedence, the loosest first.
class Parser {
public:
    explicit Parser(QStringList tokens) : tokens_(std::move(tokens)) {}

    Term whole() {
        Term term = disjunction();
        if (!tokens_.isEmpty())
            throw Invalid();
        return term;
    }

private:
    Term disjunction() {
        Term term = conjunction();
        // The right side is parsed at once but runs only if the left is false. choice checks the
        // type of the left operand and truthOf that of the right. A lone operand is passed on
        // unwrapped, so "1 + 2" can still yield a number.
        while (take({u"or", u".or."}))
            term = choice(term, constant(true), truthOf(conjunction()));
        return term;
    }

    Term conjunction() {
        Term term = negation();
        while (take({u"and", u".and."}))
            term = choice(term, truthOf(negation()), constant(false));
        return term;
    }

    Term negation() {
        if (take({u"not", u".not.", u"!"}))
            return choice(negation(), constant(false), constant(true));
        return comparison();
    }

    Term comparison() {
        Term term = sum();
        // Comparisons do not chain: in "a < b < c" the second "<" is left over and the text is
        // invalid.
        if (const auto symbol = take({u"=", u"==", u"<>", u"!=", u"<", u"<=", u">", u">="}))
            return operation(*symbol, term, sum());
        return term;
    }

    Term sum() {
        Term term = product();
        // The loop groups from the left: "10 - 3 - 2" becomes (10 - 3) - 2, which is 5.
        while (const auto symbol = take({u"+", u"-"}))
            term = operation(*symbol, term, product());
        return term;
    }

    Term product() {
        Term term = factor();
        while (const auto symbol = take({u"*", u"/"}))
            term = operation(*symbol, term, factor());
        return term;
    }

    Term factor() {
        // Computed as 0 - factor, which makes the sign bind tighter than "*" and fail on text or
        // dates.
        if (take({u"-"}))
            return operation("-", constant(Decimal()), factor());
        if (take({u"true", u".t."}))
            return constant(true);
        if (take({u"false", u".f."}))
            return constant(false);
        if (take({u"("})) {
            Term term = disjunction();
            expect(u")");
            return term;
        }
        if (tokens_.isEmpty())
            throw Invalid();
        const QString token = tokens_.takeFirst();
        if (isQuoted(token))
            return constant(token.sliced(1).chopped(1));
        if (const std::optional<Decimal> number = token.front().isDigit() ? Decimal::parse(token) : std::nullopt)
            return constant(*number);
        if (token.front().isLetter() || token.front() == '_')
            return named(token);
        throw Invalid();
    }

    Term named(const QString& name) {
        std::vector<Term> terms;
        // "f", "f()" and "f[]" all give an empty list of arguments. The closing sign must be of
        // the same kind as the opening one.
        if (const auto opening = take({u"(", u"["}))
            terms = listUpTo(*opening == u"(" ? u")" : u"]");
        // Kept apart from call, which needs every argument worked out first: iif(b = 0, 0, a / b)
        // must not divide when b is 0.
        if (name == u"iif" && terms.size() == 3)
            return choice(terms[0], terms[1], terms[2]);
        return [name, terms](const Scope& scope) {
            std::vector<Value> arguments;
            arguments.reserve(terms.size());
            for (const Term& term : terms)
                arguments.push_back(term(scope));
            return call(name, arguments, scope);
        };
    }

    std::vector<Term> listUpTo(QStringView closing) {
        std::vector<Term> terms;
        if (take({closing}))
            return terms;
        do
            terms.push_back(disjunction());
        while (take({u","}));
        expect(closing);
        return terms;
    }

    std::optional<QString> take(Spellings spellings) {
        if (tokens_.isEmpty() || std::ranges::find(spellings, QStringView(tokens_.front())) == spellings.end())
            return std::nullopt;
        return tokens_.takeFirst();
    }

    void expect(QStringView symbol) {
        if (!take({symbol}))
            throw Invalid();
    }

    QStringList tokens_;
};

} // namespace

std::optional<Value> evaluate(QStringView text, const Scope& scope) {
    text = text.trimmed();
    if (text.size() > longestExpression)
        return std::nullopt;
    try {
        return Parser(tokenize(text.toString())).whole()(scope);
    } catch (const Invalid&) {
        return std::nullopt;
    } catch (const Decimal::Error&) {
        return std::nullopt;
    }
}

bool holds(QStringView text, const Scope& scope) {
    return evaluate(text, scope).value_or(Value()).logical();
}

} // namespace expression

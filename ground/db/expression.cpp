/*
 * Builds the node trees that statements are made from; nothing here writes SQL or reaches a
 * database. The operators in the header come down to compare() and apply(), and these, like the
 * name searches and subqueries, end in make(), which freezes a node so that expressions can share
 * it. Values enter through parameter(), which takes their kind from the expression beside them,
 * while numbers that belong to the statement itself go in through constant(). The one state that
 * outlives a call is the index of column nodes in nodeOf(), which threads share under a lock.
 */
#include "ground/db/expression.hpp"

#include "ground/core/text.hpp"
#include "ground/db/node.hpp"

#include <QRegularExpression>
#include <algorithm>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace db {
namespace {

using Form = Node::Form;

Expression make(Node node) {
    return Expression(std::make_shared<const Node>(std::move(node)));
}

Condition test(Form form, std::vector<Expression> arguments) {
    return Condition(make({.form = form, .arguments = std::move(arguments)}));
}

// An absent side is dropped under Or as well as under And, so a condition can be gathered from
// nothing in a loop. When both are absent the result is absent too.
Condition combine(Form form, const Condition& a, const Condition& b) {
    if (a.isAbsent() || b.isAbsent())
        return a.isAbsent() ? b : a;
    return test(form, {a.test(), b.test()});
}

// Layout compares constants by value but ignores the values of parameters. Two cuts of one column,
// of 2 and of 4 characters, are therefore different shapes and can be read by one query.
Expression constant(int number) {
    return make({.form = Form::Constant, .kind = Kind::Integer, .value = number});
}

// Capitals come first because the table holds only capitals: "López" becomes "LÓPEZ" and then
// "LOPEZ". Ñ is not in the table and stays.
QString foldedName(QStringView text) {
    QString folded = text.toString().toUpper();
    const std::u16string_view accented(accentedCapitals);
    for (QChar& letter : folded) {
        if (const std::size_t at = accented.find(letter.unicode()); at != std::u16string_view::npos)
            letter = QChar(plainCapitals[at]);
    }
    return folded;
}

/// An Or of nothing.
Condition never() {
    return test(Form::Or, {});
}

// The counts are settled first because count() passes no arguments, and front() needs at least
// one. Elsewhere a single Number makes the result a Number; failing that, the first argument
// decides, so a cut of a Text column stays Text whatever its integer constants are.
Kind resultOf(Function function, const std::vector<Expression>& arguments) {
    if (function == Function::Count || function == Function::CountDistinct)
        return Kind::Integer;
    const auto isNumber = [](const Expression& argument) { return argument.node().kind == Kind::Number; };
    return std::ranges::any_of(arguments, isNumber) ? Kind::Number : arguments.front().node().kind;
}

/// The one node of a column, which every expression that names the column shares. A posting names a few hundred
/// columns a sale, too many to make, count and free a node for each.
/// Columns are constants, so their nodes are never freed, and the expressions hold them without counting: a copy is a
/// copy of two pointers. Each thread keeps its own index of them, so that finding one takes no lock.
const Node& nodeOf(const Column& column) {
    thread_local std::unordered_map<const Column*, const Node*> known;
    if (const auto found = known.find(&column); found != known.end())
        return *found->second;
    static std::mutex guard;
    static auto* const made = new std::unordered_map<const Column*, std::unique_ptr<const Node>>();
    const std::scoped_lock lock(guard);
    // Another thread may have made the node already, hence the test under the lock. Each node has
    // its own place on the heap, so growth of the map does not move it and the addresses kept by
    // the threads stay good.
    std::unique_ptr<const Node>& node = (*made)[&column];
    if (!node)
        node = std::make_unique<const Node>(Node{.form = Form::Column, .kind = column.kind(), .column = &column});
    known.emplace(&column, node.get());
    return *node;
}

} // namespace

// A shared_ptr that points at the node but owns nothing: it has no counter to touch, and relies on
// nodeOf() never freeing what it returns.
Expression::Expression(const Column& column) : node_(std::shared_ptr<const Node>(), &nodeOf(column)) {}

Condition::Condition(Expression test) : test_(std::move(test)) {}

Condition operator&&(const Condition& a, const Condition& b) {
    return combine(Form::And, a, b);
}

Condition operator||(const Condition& a, const Condition& b) {
    return combine(Form::Or, a, b);
}

Condition operator!(const Condition& condition) {
    // An absent condition holds for every row, so its negation holds for none.
    return condition.isAbsent() ? never() : test(Form::Not, {condition.test()});
}

// Trailing blanks are cut only for Kind::Text: "AB  " is bound as "AB". Values of other kinds are
// bound as given.
Expression parameter(const Value& value, const Expression& sibling) {
    const Kind kind = sibling.node().kind;
    const Value bound = kind == Kind::Text ? Value(text::withoutTrailingBlanks(value.text())) : value;
    return make({.form = Form::Parameter, .kind = kind, .value = bound});
}

Condition compare(const Expression& left, Comparison comparison, const Expression& right) {
    return Condition(make({.form = Form::Compare, .arguments = {left, right}, .comparison = comparison}));
}

Condition compare(const Expression& left, Comparison comparison, const Value& right) {
    // Other programs leave a flag blank as readily as they write "N", so only "S" can be asked for.
    const bool isEquality = comparison == Comparison::Equal || comparison == Comparison::NotEqual;
    // Asking for false becomes "not equal to true", and asking for anything but false becomes "not
    // different from true". The inner call carries true, so it does not come back here.
    if (left.node().kind == Kind::Flag && isEquality && !right.logical())
        return !compare(left, comparison, Value(true));
    return compare(left, comparison, parameter(right, left));
}

Condition equals(const Expression& left, const Value& right) {
    return compare(left, Comparison::Equal, right);
}

Condition inValues(const Expression& left, const std::vector<Value>& values) {
    if (values.empty())
        return never();
    // The tested term is the first argument and the values follow it, one parameter each,
    // duplicates included.
    std::vector<Expression> arguments{left};
    for (const Value& value : values)
        arguments.push_back(parameter(value, left));
    return test(Form::In, std::move(arguments));
}

Condition hasKey(const Table& table, const std::vector<Value>& key) {
    const std::vector<const Column*> columns = table.keyColumns();
    // A key may be shorter than the table's, but not empty: the condition would stay absent and
    // hold for every row.
    if (key.empty() || key.size() > columns.size())
        throw std::logic_error(std::string("not a key of ") + table.tableName());
    Condition all;
    for (std::size_t part = 0; part < key.size(); ++part) {
        checkKeyPart(*columns[part], key[part]);
        all = all && equals(*columns[part], key[part]);
    }
    return all;
}

Condition like(const Expression& text, const QString& pattern) {
    QString escaped;
    for (const QChar c : foldedName(pattern)) {
        if (c == QLatin1Char(likeEscape) || c == u'[') // a bracket opens a class of characters on SQL Server
            escaped += QLatin1Char(likeEscape);
        escaped += c;
    }
    const Computed<QString> key = nameKey(text);
    const Condition matches = test(Form::Like, {key, parameter(escaped, text)});
    // What every match begins with, as a range that an index on the key can narrow the search by.
    const QString stem = escaped.left(escaped.indexOf(QRegularExpression("[%_!]")));
    // The stem ends at the first wildcard or escape: "pérez%" gives "PEREZ", and "a!b%", escaped
    // to "A!!B%", gives just "A". Without any of them indexOf() gives -1 and left() keeps the
    // whole text. A pattern that opens with a wildcard, as from contains(), leaves no stem and so
    // no range.
    if (stem.isEmpty())
        return matches;
    return compare(key, Comparison::GreaterOrEqual, Value(stem)) &&
           compare(key, Comparison::Less, Value(stem + QChar(QChar::ReplacementCharacter))) && matches;
}

Condition contains(const Expression& text, const QString& part) {
    return like(text, u'%' + part + u'%');
}

Condition startsWith(const Expression& text, const QString& beginning) {
    return like(text, beginning + u'%');
}

Condition sameName(const Expression& text, const QString& name) {
    // Accents are kept on both sides, where nameKey() would drop them.
    return upper(text) == name.toUpper();
}

Condition hasPrefix(const Expression& text, const QString& prefix) {
    // The range lets an index narrow the search, and the cut decides.
    const QString stem = text::withoutTrailingBlanks(prefix);
    // The stem loses its trailing blanks but the cut keeps the full length: for "AB " the range
    // begins at "AB" and three characters are compared, so "AB1" lies in the range and fails the
    // cut.
    return compare(text, Comparison::GreaterOrEqual, Value(stem)) &&
           compare(text, Comparison::Less, Value(stem + QChar(QChar::ReplacementCharacter))) &&
           substring(text, 1, text::length(prefix)) == prefix;
}

Condition isPositive(const Expression& number) {
    return compare(number, Comparison::Greater, constant(0));
}

Condition missing(const Table& table) {
    // The first key column stands for the whole joined row. A table without key columns makes at()
    // throw.
    return test(Form::Missing, {*table.keyColumns().at(0)});
}

Condition exists(const Query& query) {
    // The selection is copied, so the condition does not depend on the query object afterwards.
    return Condition(make({.form = Form::Exists, .subquery = std::make_shared<const Selection>(query.selection())}));
}

Expression valueOf(const Query& query) {
    const Selection& selection = query.selection();
    // A query without select() has no columns listed here and is refused too, since it reads the
    // usual columns of its tables.
    if (selection.columns.size() != 1 || !selection.extras.empty())
        throw std::logic_error("a query that stands for a value reads one term");
    return make({.form = Form::Subquery,
                 .kind = selection.columns.front().node().kind,
                 .subquery = std::make_shared<const Selection>(selection)});
}

Expression apply(Function function, const std::vector<Expression>& arguments) {
    return make(
        {.form = Form::Function, .kind = resultOf(function, arguments), .arguments = arguments, .function = function});
}

Computed<int> count() {
    return Computed<int>(db::apply(Function::Count, {}));
}

Computed<int> countDistinct(const Expression& term) {
    return Computed<int>(db::apply(Function::CountDistinct, {term}));
}

Computed<QString> upper(const Expression& text) {
    return Computed<QString>(db::apply(Function::Upper, {text}));
}

Computed<QString> nameKey(const Expression& text) {
    return Computed<QString>(db::apply(Function::NameKey, {text}));
}

QString nameKeyOf(const QString& text) {
    return foldedName(text::withoutTrailingBlanks(text));
}

Computed<QString> substring(const Expression& text, int first, int length) {
    return Computed<QString>(db::apply(Function::Substring, {text, constant(first), constant(length)}));
}

Computed<int> remainder(const Expression& number, int divisor) {
    return Computed<int>(db::apply(Function::Remainder, {number, constant(divisor)}));
}

// Compares only the type with that of the column's blank value; length and range are not looked
// at.
void checkKeyPart(const Column& column, const Value& part) {
    if (part.type() != column.blank().type())
        throw std::logic_error("a key part of the wrong type for " + column.fullName().toStdString());
}

} // namespace db

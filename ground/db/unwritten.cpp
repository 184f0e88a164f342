/*
 * Tells whether a statement may meet rows that are held in memory and not yet written, so that
 * they can be written before it runs. forEachTouch() breaks a query, with its joins and
 * subqueries, into one Touch for each table it reads, and Touch::mayTouch() sets each against a
 * held row. Conditions are judged in three values, and what cannot be known counts as a possible
 * meeting: a needless write costs little, a missed one gives a stale answer. The guards at the end
 * enter rows in the database's list, or raise its count of those who ignore them, for as long as
 * they live.
 */
#include "ground/db/unwritten.hpp"

#include "ground/db/database.hpp"
#include "ground/db/node.hpp"

#include <algorithm>

#include <QStringList>

namespace db {
namespace {

using Form = Node::Form;

// Unknown stays unknown, so a NOT around a condition that cannot be judged never rules a row out.
Truth negated(Truth truth) {
    switch (truth) {
    case Truth::False: return Truth::True;
    case Truth::True: return Truth::False;
    case Truth::Unknown: break;
    }
    return Truth::Unknown;
}

bool holds(Comparison comparison, std::weak_ordering order) {
    switch (comparison) {
    case Comparison::Equal: return order == 0;
    case Comparison::NotEqual: return order != 0;
    case Comparison::Less: return order < 0;
    case Comparison::LessOrEqual: return order <= 0;
    case Comparison::Greater: return order > 0;
    case Comparison::GreaterOrEqual: return order >= 0;
    }
    return false;
}

/// Judges a condition on one row, as it is held or as the database has it.
class Judge {
public:
    // Keeps a reference to the row, which must outlive the judge.
    Judge(const Row& row, bool asStored) : row_(row), asStored_(asStored) {}

    [[nodiscard]] Truth truthOf(const Node& node) const {
        switch (node.form) {
        case Form::Compare: return compared(node);
        case Form::In: return among(node);
        case Form::And: return joined(node, Truth::False);
        case Form::Or: return joined(node, Truth::True);
        case Form::Not: return negated(truthOf(node.arguments.front().node()));
        // Any other form is left unjudged, and mayTouch() then takes it as a possible match.
        default: return Truth::Unknown;
        }
    }

private:
    /// Null where it is unknown: a NULL compares as nothing does.
    [[nodiscard]] const Value* valueOf(const Node& node) const {
        // A column of another table, or one that the row does not have, leaves this null, so a
        // join's condition between two tables comes out as Unknown.
        const Value* value = nullptr;
        if (node.form == Form::Parameter || node.form == Form::Constant)
            value = &node.value;
        else if (node.form == Form::Column && &node.column->table() == &row_.table() && row_.has(*node.column))
            value = asStored_ ? &row_.storedValue(*node.column) : &row_.value(*node.column);
        return value && !value->isNull() ? value : nullptr;
    }

    [[nodiscard]] Truth comparison(const Node& left, Comparison comparison, const Node& right) const {
        const Value* a = valueOf(left);
        const Value* b = valueOf(right);
        // Values of unlike types are never compared by the statements themselves.
        if (!a || !b || a->type() != b->type())
            return Truth::Unknown;
        return holds(comparison, *a <=> *b) ? Truth::True : Truth::False;
    }

    [[nodiscard]] Truth compared(const Node& node) const {
        return comparison(node.arguments[0].node(), node.comparison, node.arguments[1].node());
    }

    [[nodiscard]] Truth among(const Node& node) const {
        // The first argument is the value sought and the rest are the list. 3 among (1, 2) is
        // False, among (1, NULL) Unknown, and among (1, NULL, 3) True, since a match decides even
        // after an unknown.
        const Node& left = node.arguments.front().node();
        Truth any = Truth::False;
        for (auto value = node.arguments.begin() + 1; value != node.arguments.end(); ++value) {
            const Truth equal = comparison(left, Comparison::Equal, value->node());
            if (equal == Truth::True)
                return Truth::True;
            if (equal == Truth::Unknown)
                any = Truth::Unknown;
        }
        return any;
    }

    /// AND when `decisive` is false, OR when it is true: one decisive argument decides, and an unknown one leaves the
    /// others' agreement unknown.
    [[nodiscard]] Truth joined(const Node& node, Truth decisive) const {
        // What no arguments at all would give: True for AND, False for OR. An AND of True, Unknown
        // and False turns Unknown at the second argument and still returns False at the third.
        Truth result = negated(decisive);
        for (const Expression& argument : node.arguments) {
            const Truth truth = truthOf(argument.node());
            if (truth == decisive)
                return decisive;
            if (truth == Truth::Unknown)
                result = Truth::Unknown;
        }
        return result;
    }

    const Row& row_;
    bool asStored_;
};

std::string keyText(std::span<const Value> key) {
    QStringList parts;
    for (const Value& part : key)
        parts << part.toString().trimmed();
    return "(" + parts.join(", ").toStdString() + ")";
}

bool sameKey(const Row& held, const Row& other) {
    // Both rows must be of one table, which mayTouch() checks first. Without key columns, any two
    // rows count as the same.
    const std::vector<const Column*> key = held.table().keyColumns();
    return std::ranges::all_of(key, [&](const Column* column) { return held.value(*column) == other.value(*column); });
}

/// Whether the key, or the beginning of it, may be that of the row in the database or as it is held.
bool mayHaveKey(const Row& held, Held how, std::span<const Value> key) {
    const std::vector<const Column*> columns = held.table().keyColumns();
    // Stops at the shorter of the two, so the key (7) matches each row whose first key column is
    // 7, and an empty key matches any row.
    for (std::size_t part = 0; part < key.size() && part < columns.size(); ++part) {
        // Each part may match the stored or the held value on its own. A row changed from (1, 5)
        // to (2, 6) also answers to (1, 6), which errs towards a meeting.
        const bool stored = how == Held::Changed && held.storedValue(*columns[part]) == key[part];
        if (!stored && held.value(*columns[part]) != key[part])
            return false;
    }
    return true;
}

// Declared ahead because the overloads call each other: a node leads to its arguments, and they to
// nodes again.
void touchesOf(const Node& node, const std::function<void(const Touch&)>& each);

void touchesOf(const Expression& expression, const std::function<void(const Touch&)>& each) {
    touchesOf(expression.node(), each);
}

void touchesOf(const Condition& condition, const std::function<void(const Touch&)>& each) {
    if (!condition.isAbsent())
        touchesOf(condition.test(), each);
}

void touchesOf(const Node& node, const std::function<void(const Touch&)>& each) {
    // A subquery is a whole selection with tables of its own, so it reports its touches through
    // forEachTouch(), at whatever depth it stands.
    if (node.subquery)
        forEachTouch(*node.subquery, {}, each);
    for (const Expression& argument : node.arguments)
        touchesOf(argument, each);
}

} // namespace

Truth truthOf(const Condition& condition, const Row& row) {
    // No condition holds for each row. The row is judged as it is held, not as stored.
    return condition.isAbsent() ? Truth::True : Judge(row, false).truthOf(condition.test().node());
}

Touch::Touch(std::span<const Row> inserted) : inserted_(inserted) {
    if (!inserted.empty())
        table_ = &inserted.front().table();
}

bool Touch::mayTouch(const Row& held, Held how) const {
    if (anything_)
        return true;
    // Tables are compared by address, which works because a Table cannot be copied.
    if (&held.table() != table_)
        return false;
    if (!inserted_.empty())
        return std::ranges::any_of(inserted_, [&](const Row& row) { return sameKey(held, row); });
    // An update does not touch the very row that it writes, or writing a held row would call for
    // that row to be written first.
    if (updated_)
        return &held != updated_ && mayHaveKey(held, how, updated_->storedKey());
    if (!where_)
        return mayHaveKey(held, how, key_);
    if (where_->isAbsent())
        return true;
    const Node& test = where_->test().node();
    // The database may hold the row as it was, which the statement may meet where the change would not.
    return Judge(held, false).truthOf(test) != Truth::False ||
           (how == Held::Changed && Judge(held, true).truthOf(test) != Truth::False);
}

std::string Touch::what() const {
    // The kinds are told apart in the same order as in mayTouch(). This one comes first, as it has
    // no table to name.
    if (anything_)
        return "a statement typed as it stands";
    const std::string table = table_->tableName();
    if (!inserted_.empty())
        return "an insert into " + table + " of " + keyText(inserted_.front().key());
    if (updated_)
        return "an update of " + table + " " + keyText(updated_->storedKey());
    if (!where_)
        return "a read of " + table + " " + keyText(key_);
    return "a statement over " + table + (where_->isAbsent() ? " whole" : " with a condition");
}

std::string unaskedTouch(const Touch& touch, std::string_view statement, const Row& held) {
    const std::string made = statement.empty() ? touch.what() : std::string(statement);
    return "a statement may touch rows held unwritten: " + made + " may meet " + held.table().tableName() + " " +
           keyText(held.key()) + "; whoever makes it has them written first";
}

HeldUntilTouched::HeldUntilTouched(Database& database, UnwrittenRows& rows) : database_(database), rows_(rows) {
    // The list keeps a pointer, so the rows must outlive this guard.
    database_.unwritten_.push_back(&rows_);
}

HeldUntilTouched::~HeldUntilTouched() {
    // Removed by value and not from the end, so guards over different rows may end in any order.
    std::erase(database_.unwritten_, &rows_);
}

IgnoringUnwritten::IgnoringUnwritten(Database& database) : database_(database) {
    // A count and not a flag, so that guards can nest: when an inner one ends, the count falls
    // from 2 to 1 and the outer one still holds.
    ++database_.ignoringUnwritten_;
}

IgnoringUnwritten::~IgnoringUnwritten() {
    --database_.ignoringUnwritten_;
}

void forEachTouch(const Selection& selection, std::span<const Assignment> assignments,
                  const std::function<void(const Touch&)>& each) {
    each(Touch(*selection.table, selection.where));
    for (const Selection::Join& join : selection.joins) {
        // A row of the joined table that surely fails either condition is ruled out, while the
        // first table is judged by the WHERE alone.
        const Condition joined = join.on && selection.where;
        each(Touch(*join.table, joined));
    }
    // What the query's subqueries read, wherever they stand.
    for (const Selection::Join& join : selection.joins)
        touchesOf(join.on, each);
    for (const std::vector<Expression>* terms : {&selection.columns, &selection.extras, &selection.groups}) {
        for (const Expression& term : *terms)
            touchesOf(term, each);
    }
    touchesOf(selection.where, each);
    touchesOf(selection.having, each);
    for (const Order& order : selection.order)
        touchesOf(order.by, each);
    for (const Assignment& assignment : assignments) {
        // An assignment without an expression has no subquery to look into.
        if (assignment.expression)
            touchesOf(*assignment.expression, each);
    }
}

} // namespace db

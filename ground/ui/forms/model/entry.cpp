/*
 * Ties a field on the screen to a database column and checks what was typed in it. Setters such as
 * `require()` and `between()` all append conditions to one list, which `passesRules()` runs later
 * against the value held at that moment. Values leave through `value()`, converted to the column's
 * type, and come in through `show()` or `take()`.
 */
#include "ground/ui/forms/model/entry.hpp"

#include "ground/db/database.hpp"
#include "ground/ui/forms/model/form.hpp"
#include "ground/ui/forms/model/messages.hpp"

namespace forms {

namespace {

constexpr int firstStorableYear = 1753;

} // namespace

// The order of the cases matters: a flag column accepts a ticked box or the text "S", a ticked box
// over a text column becomes "S", and only the rest is converted to the type of the column's
// blank.
Value valueFor(const db::Column& column, const ui::Field& field) {
    const Value cell = field.cell();
    if (column.kind() == db::Kind::Flag)
        return cell.logical() || cell.text() == "S";
    if (cell.type() == Value::Type::Logical && column.kind() == db::Kind::Text)
        return cell.logical() ? "S" : "N";
    return convertedTo(cell, column.blank().type());
}

// The page is whichever one the form has current at construction, so the page must be set before
// its entries are added.
Entry::Entry(Level& level, std::unique_ptr<ui::Field> field, const db::Column& column, Source source)
    : level_(level), field_(std::move(field)), column_(column), source_(std::move(source)), title_(column.name()),
      page_(level.form().currentPage()) {}

Entry& Entry::rule(ui::Condition passes) {
    rules_.push_back(std::move(passes));
    return *this;
}

Entry& Entry::adjust(ui::Action action) {
    return rule([action = std::move(action)] {
        action();
        return true;
    });
}

Entry& Entry::require(ui::Condition holds, const QString& message) {
    // `refuse()` shows the message and returns false, which makes the rule fail. The rule captures
    // `this`, so an entry must stay at its address once it has rules.
    return rule([this, holds = std::move(holds), message] { return holds() || level_.form().refuse(message); });
}

Entry& Entry::titled(const QString& title) {
    title_ = title;
    return *this;
}

Entry& Entry::inRange(ui::Condition holds) {
    // The title is read when the rule runs, so `titled()` may be chained after the range.
    return rule(
        [this, holds = std::move(holds)] { return holds() || level_.form().refuse(messages::outOfRange(title_)); });
}

Entry& Entry::atLeast(Decimal lowest) {
    return inRange([this, lowest] { return value().number() >= lowest; });
}

Entry& Entry::between(Decimal lowest, Decimal highest) {
    // Both limits are allowed: `between(1, 12)` accepts 1 and 12 and refuses 0 and 13.
    return inRange([this, lowest, highest] { return value().number() >= lowest && value().number() <= highest; });
}

Entry& Entry::oneOf(const QStringList& texts) {
    return inRange([this, texts] { return texts.contains(value().text()); });
}

Entry& Entry::refersTo(const db::Table& table, const QString& entity) {
    return refersTo(table, entity, column_);
}

Entry& Entry::refersTo(const db::Table& table, const QString& entity, const db::Column& through) {
    // The table and column are captured by reference and must outlive the entry.
    const auto exists = [this, &table, &through] {
        return level_.database().findByKey(table, {level_.value(through)}).has_value();
    };
    return require(exists, messages::noSuch(entity));
}

Entry& Entry::openWhen(ui::Condition open) {
    open_ = std::move(open);
    return *this;
}

Entry& Entry::readOnly() {
    return openWhen([] { return false; });
}

Entry& Entry::withoutSign() {
    // On a field that is not a number field the cast throws `std::bad_cast`.
    dynamic_cast<ui::NumberField&>(*field_).withoutSign();
    return *this;
}

Entry& Entry::ungrouped() {
    dynamic_cast<ui::NumberField&>(*field_).grouped(false);
    level_.restyled(*this);
    return *this;
}

Entry& Entry::fixedPitch() {
    field_->useFixedPitch();
    return *this;
}

Entry& Entry::inCapitals() {
    // Wraps the existing source, so the entry must already have one.
    source_ = [read = std::move(source_)] { return read().text().toUpper(); };
    return *this;
}

Entry& Entry::beside() {
    beside_ = true;
    return *this;
}

Entry& Entry::checkedOnPick() {
    checkedOnPick_ = true;
    return *this;
}

Entry& Entry::untickedAs(QString stored) {
    unticked_ = std::move(stored);
    return *this;
}

Entry& Entry::rewrittenOnUpdate() {
    rewritten_ = true;
    return *this;
}

Value Entry::value() const {
    // With `untickedAs("X")` an unticked box gives "X", where `valueFor()` would give "N"; a
    // ticked one still falls through to "S".
    if (field_->kind() == ui::Field::Kind::Check && column_.kind() == db::Kind::Text && !field_->cell().logical())
        return unticked_;
    return valueFor(column_, *field_);
}

void Entry::show(const Value& value) {
    field_->setCell(value);
}

// Unlike `show()`, this also reports the value to the level as an edit, once the field already
// holds it.
void Entry::take(const Value& value) {
    show(value);
    level_.edited(*this);
}

bool Entry::mayPrompt() {
    return level_.beginsEdit(*this);
}

bool Entry::fitsColumn() {
    const QDate date = value().date();
    // A null date passes; a date in 1752 is refused and one in 1753 is accepted.
    return date.isNull() || date.year() >= firstStorableYear || level_.form().refuse(messages::outOfRange(title_));
}

bool Entry::passesRules() {
    // Stops at the first refusal, so later rules neither run nor show a message, and each rule
    // sees what earlier adjustments changed.
    return std::ranges::all_of(rules_, [](const ui::Condition& passes) { return passes(); });
}

} // namespace forms

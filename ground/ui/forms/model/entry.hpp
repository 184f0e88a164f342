#pragma once
#include "ground/db/row.hpp"
#include "ground/ui/model/fields.hpp"

#include <memory>

namespace forms {

class Level;

/// One value of a level on the screen: a field over a column with its rules, or a value that is only shown.
/// The setters chain, and rules run in the order in which they were declared.
class Entry {
public:
    using Source = std::function<Value()>;

    /// `source` makes it a value that is only shown, and `column` then gives just its type.
    Entry(Level& level, std::unique_ptr<ui::Field> field, const db::Column& column, Source source = {});

    /// A rule that shows its own message.
    Entry& rule(ui::Condition passes);
    /// A rule that never refuses, for putting right what was typed.
    Entry& adjust(ui::Action action);
    Entry& require(ui::Condition holds, const QString& message);
    /// The name that the out-of-range message gives it, in place of its column's.
    Entry& titled(const QString& title);
    Entry& atLeast(Decimal lowest);
    Entry& between(Decimal lowest, Decimal highest);
    Entry& oneOf(const QStringList& texts);
    /// The value must be the key of a row of `table`.
    Entry& refersTo(const db::Table& table, const QString& entity);
    /// The same of another value of the level: a column without a field, or one that was looked up.
    Entry& refersTo(const db::Table& table, const QString& entity, const db::Column& through);

    /// `choose` runs on F4 and gives an optional; what it holds counts as typed.
    template <class Choose>
    Entry& prompt(Choose choose) {
        field_->prompt([this, choose] {
            if (!mayPrompt())
                return;
            if (const auto chosen = choose())
                take(db::toValue(*chosen));
        });
        return *this;
    }

    /// It takes no input while the condition fails, but its rules still run when the focus passes over it.
    Entry& openWhen(ui::Condition open);
    Entry& readOnly();
    Entry& withoutSign();
    /// For a code with decimals: no sign between its thousands.
    Entry& ungrouped();
    Entry& fixedPitch();
    /// For a text that is only shown.
    Entry& inCapitals();
    /// Stands on the line of the entry before it.
    Entry& beside();
    /// Its rules run as soon as the operator picks another value, as well as when the focus passes over it: for a
    /// drop-down whose choice has consequences the operator must accept there and then.
    Entry& checkedOnPick();
    /// A check box over a text column stores "S" when ticked and, unless told otherwise here, "N" when not.
    Entry& untickedAs(QString stored);
    /// Written by every update, changed or not: for a column that other programs may have left blank, where the
    /// value shown for that blank must reach the row.
    Entry& rewrittenOnUpdate();

    Value value() const;
    ui::Field& field() const { return *field_; }
    const db::Column& column() const { return column_; }
    bool isStored() const { return !source_; }
    bool isKey() const { return isStored() && column_.isKey(); }
    bool standsBeside() const { return beside_; }
    const QString& page() const { return page_; }

private:
    friend class Level;
    friend class Grid;

    bool isOpen() const { return isStored() && (!open_ || open_()); }
    Entry& inRange(ui::Condition holds);
    void show(const Value& value);
    void take(const Value& value);
    bool mayPrompt();
    bool fitsColumn();
    bool passesRules();

    Level& level_;
    std::unique_ptr<ui::Field> field_;
    const db::Column& column_;
    Source source_;
    std::vector<ui::Condition> rules_;
    ui::Condition open_;
    QString title_;
    QString page_;
    QString unticked_ = "N";
    bool beside_ = false;
    bool changed_ = false;
    bool checkedOnPick_ = false;
    bool rewritten_ = false;
};

/// What a field holds, as a value of the column's type.
Value valueFor(const db::Column& column, const ui::Field& field);

} // namespace forms

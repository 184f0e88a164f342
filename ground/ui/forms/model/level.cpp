// A level's declaration, its values and the checking of its fields.
#include "ground/ui/forms/model/level.hpp"

#include "ground/ui/forms/model/form.hpp"
#include "ground/ui/forms/model/messages.hpp"

namespace forms {

// Declares a level's entries, carries values between its row and their fields, and takes what is
// typed through its checks. Outside a grid, passing a field runs checkAndWrite: check tests the
// entry, the entry that completes the key has lookUpKey bring in a stored or a new row, and the
// last entry writes. Rows come into the fields through show, which sets row_ and mode_ together
// and ends by loading the levels below, since those take their key from row_. A reservation goes
// with reservedKey_, and the two must change together.
Level::Level(Form& form, Level* parent, const db::Table& table)
    : form_(form), parent_(parent), table_(table), row_(table), original_(table) {}

Level::~Level() = default;

Entry& Level::add(std::unique_ptr<ui::Field> field, const db::Column& column, Entry::Source source) {
    Entry& entry = entries_.emplace_back(*this, std::move(field), column, std::move(source));
    // The write hangs on the rule of the last entry, so that rule has to run even when the entry
    // is disabled.
    entry.field().checkWhileDisabled();
    entry.field().onChange([this, &entry] {
        edited(entry);
        if (entry.checkedOnPick_)
            check(entry);
    });
    entry.field().enabledWhen([this, &entry] {
        // In a form that only displays, the key of the top level stays open, because typing it is
        // how the operator reaches another row.
        const bool browses = entry.isKey() && !parent_;
        return entry.isOpen() && !(entry.isKey() && fixedKey_) && (browses || !form_.displaysOnly());
    });
    wire(entry);
    return entry;
}

void Level::wire(Entry& entry) {
    entry.field().onFocus([this, &entry] { form_.arriveAt(*this, &entry); });
    // The level must be entered before the entry is checked; if it cannot be, nothing is checked
    // or written.
    entry.field().rule([this, &entry] { return form_.enter(*this) && checkAndWrite(entry); });
}

Entry& Level::field(const QString& label, const db::Column& column, ui::Letters letters) {
    if (column.kind() == db::Kind::Date)
        return field<ui::DateField>(column, label, ui::Year::FourDigits);
    return add(fieldFor(label, column, letters), column);
}

Entry& Level::choice(const QString& label, const db::Column& column,
                     const std::vector<ui::ChoiceField::Option>& options) {
    return field<ui::ChoiceField>(column, label, options);
}

Entry& Level::shown(const QString& label, const db::Column& like, Entry::Source source) {
    return shown(ui::fieldFor(label, like), like, std::move(source));
}

Entry& Level::shown(std::unique_ptr<ui::Field> field, const db::Column& like, Entry::Source source) {
    Entry& entry = add(std::move(field), like, std::move(source));
    return entry.field().label().isEmpty() ? entry.beside() : entry;
}

Entry& Level::lookupBy(const QString& label, const db::Column& column, std::vector<const db::Column*> key) {
    // Runs at each refresh, not once. The key parts come from value(), so a part may itself be
    // shown by a lookup declared earlier, which refreshShown has by then worked out. Without a
    // matching row the column's blank is shown.
    return shown(label, column, [this, &column, key = std::move(key)] {
        Key values;
        for (const db::Column* part : key)
            values.push_back(value(*part));
        const std::optional<db::Row> row = database().findByKey(column.table(), values);
        return row ? row->value(column) : column.blank();
    });
}

Level& Level::level(const db::Table& table) {
    return *children_.emplace_back(std::make_unique<Level>(form_, this, table));
}

Grid& Level::grid(const db::Table& table) {
    return static_cast<Grid&>(*children_.emplace_back(std::make_unique<Grid>(form_, this, table)));
}

db::Database& Level::database() const {
    return form_.context().db;
}

bool Level::contains(const Level& level) const {
    return &level == this || (level.parent_ && contains(*level.parent_));
}

Value Level::value(const db::Column& column) const {
    for (const Entry& entry : entries_) {
        // A shown entry answers only for a column that the row lacks. If it shows a column of this
        // same table, taken from another row, the level's own value still comes from row_.
        if (&entry.column() == &column && (entry.isStored() || !row_.has(column)))
            return entry.value();
    }
    return row_.value(column);
}

void Level::setValue(const db::Column& column, const Value& value) {
    // The value goes into row_ as well as the field: typedRow starts from row_, so it is written
    // even if the entry does not count as changed.
    row_.setValue(column, value);
    for (Entry& entry : entries_) {
        if (entry.isStored() && &entry.column() == &column)
            entry.show(row_.value(column));
    }
}

// The key as it stands on the screen, which differs from row_.key() while another one is being
// typed; the lookups compare the two.
Key Level::key() const {
    Key key;
    for (const db::Column* column : table_.keyColumns())
        key.push_back(value(*column));
    return key;
}

Key Level::parentKey() const {
    // Taken from the parent's row_, not from its fields, so a key half typed above does not reach
    // the rows below.
    return parent_ ? parent_->row_.key() : Key();
}

// `key` may hold only the first parts of the table's key, but never more parts than it has
// columns. Kept values are set last and so win over a key part for the same column.
db::Row Level::blankRow(const Key& key) const {
    db::Row row(table_);
    const std::vector<const db::Column*> columns = table_.keyColumns();
    for (std::size_t part = 0; part < key.size(); ++part)
        row.setValue(*columns[part], key[part]);
    for (const auto& [column, value] : kept_)
        row.setValue(*column, value);
    return row;
}

db::Row Level::typedRow() const {
    db::Row row = row_;
    for (const Entry& entry : entries_) {
        // An insert takes every stored entry. Otherwise only changed or rewritten entries outside
        // the key are copied, so the rest of the row stays as it was read.
        if (!entry.isStored() || (mode_ != Mode::Insert && (entry.isKey() || !(entry.changed_ || entry.rewritten_))))
            continue;
        row.setValue(entry.column(), entry.value());
        if (entry.rewritten_)
            row.rewrite(entry.column());
    }
    return row;
}

void Level::show(const db::Row& row, Mode mode) {
    row_ = original_ = row;
    mode_ = mode;
    justInserted_ = keyWasTaken_ = false;
    // Showing the reserved row again keeps its reservation; showing another one lets it go.
    if (row.key() != reservedKey_)
        reservation_.reset();
    for (Entry& entry : entries_) {
        if (entry.isStored())
            entry.show(row.value(entry.column()));
    }
    forgetChanges();
    if (mode == Mode::Insert && onNew_)
        onNew_();
    if (onShow_)
        onShow_();
    // Must follow onNew_ and onShow_, which may set values that the shown entries are worked out
    // from. The children come last because load reads this level's key and mode.
    refreshShown();
    for (const auto& child : children_)
        child->load();
}

void Level::showNew(const Key& key) {
    show(blankRow(key), Mode::Insert);
}

void Level::refreshShown() {
    for (Entry& entry : entries_) {
        if (!entry.isStored())
            entry.show(entry.source_());
    }
}

bool Level::hasChanges() const {
    // A retyped key is not a change to the row, so going to another key does not by itself raise
    // the question about discarding.
    return std::ranges::any_of(entries_, [](const Entry& entry) { return entry.changed_ && !entry.isKey(); }) ||
           std::ranges::any_of(children_, [](const auto& child) { return child->hasChanges(); });
}

void Level::forgetChanges() {
    for (Entry& entry : entries_)
        entry.changed_ = false;
}

bool Level::mayDiscard() {
    return !hasChanges() || form_.ask(messages::discard);
}

ui::Control* Level::firstControl() {
    const auto open = std::ranges::find_if(entries_, [](const Entry& entry) { return entry.field().enabled(); });
    return open == entries_.end() ? nullptr : &open->field();
}

bool Level::begin() {
    // An inserted row stays in the fields until the focus comes back to the level. Either way of
    // moving on comes before the fixed key is checked, so that the check bears on the row then
    // shown.
    if (justInserted_ && form_.style().newAfterInsert)
        showNew(startKey());
    else if (justInserted_)
        showStart();
    // Nobody can pass through a fixed key, so it is checked on the way in.
    if (fixedKey_ && !form_.displaysOnly()) {
        for (Entry& entry : entries_) {
            if (entry.isKey() && !check(entry))
                return false;
        }
    }
    return true;
}

bool Level::leave() {
    if (onLeave_ && !form_.displaysOnly() && !onLeave_())
        return false;
    // A lower level gives up its row when the focus leaves it; the top level keeps its reservation
    // while the operator works below.
    if (parent_)
        reservation_.reset();
    return true;
}

/// A new row whose key keeps the parts of `previous` that come before the key entry entered. False when there are none.
bool Level::startNextFrom(const Entry& entered, const Key& previous) {
    const std::vector<const db::Column*> columns = table_.keyColumns();
    const auto part = static_cast<std::size_t>(std::ranges::find(columns, &entered.column()) - columns.begin());
    // With key columns A, B, C and a parent key of one part, entering C gives part 2 and keeps A
    // and B. Entering B gives part 1, which is only the parent's key, so there is nothing to keep.
    if (!entered.isKey() || part <= parentKey().size() || part > previous.size())
        return false;
    showNew(blankRow(Key(previous.begin(), previous.begin() + static_cast<std::ptrdiff_t>(part))).key());
    return true;
}

bool Level::completesKey(const Entry& entry) const {
    const auto last = std::find_if(entries_.rbegin(), entries_.rend(), std::mem_fn(&Entry::isKey));
    return last != entries_.rend() && &*last == &entry;
}

bool Level::check(Entry& entry) {
    bool passes = false;
    form_.read([&] {
        // The key is looked up before the rules run, since the lookup may replace the whole row.
        // The first refresh lets the rules see shown values that match it, and the second picks up
        // what the rules themselves have set.
        passes = entry.fitsColumn() && (!completesKey(entry) || lookUpKey());
        refreshShown();
        passes = passes && entry.passesRules();
        refreshShown();
    });
    return passes;
}

bool Level::checkAll() {
    return std::ranges::all_of(entries_, [this](Entry& entry) { return check(entry); });
}

bool Level::checkAndWrite(Entry& entry) {
    if (form_.displaysOnly()) {
        // Nothing is checked or written here; completing the key just moves to a row.
        if (completesKey(entry) && !fixedKey_)
            form_.read([this] { showFrom(key()); });
        return true;
    }
    // The parts of a fixed key were already checked in begin, and looking them up again could ask
    // about discarding what has been typed.
    if (!(fixedKey_ && entry.isKey()) && !check(entry))
        return false;
    if (&entry != &entries_.back())
        return true;
    // After an insert that met another's row, passing the last entry is not enough: all entries
    // are checked again from the first, which repeats the key lookup.
    return (!keyWasTaken_ || checkAll()) && write();
}

bool Level::reserve(const Key& key) {
    if (reservation_ && reservedKey_ == key)
        return true;
    // The new reservation is taken before the old one is replaced, so a refusal leaves the level
    // holding what it had.
    std::optional<db::Reservation> taken = database().reserve(table_, key);
    if (!taken)
        return false;
    reservation_ = std::move(taken);
    reservedKey_ = key;
    return true;
}

bool Level::lookUpKey() {
    const Key typed = key();
    if (!database().findByKey(table_, typed))
        return takeNew();
    if (form_.fixedMode() == Mode::Insert) {
        // The typed key stays on the screen over a new row, ready to be corrected.
        showNew(typed);
        return form_.refuse(messages::duplicate);
    }
    return takeStored(typed);
}

bool Level::takeStored(const Key& typed) {
    // The row being edited stays reserved for as long as the operator may still go back to it.
    std::optional<db::Reservation> other;
    if (!reservation_ || reservedKey_ != typed) {
        other = database().reserve(table_, typed);
        if (!other)
            return form_.refuse(messages::reserved);
    }
    const bool discards = mayDiscard();
    // Suppose row 5 has changes and 7 is typed. If the operator keeps the changes, the reservation
    // on 7 ends with this function, 5 stays reserved, and the key fields go back to 5. If they are
    // discarded, 7 replaces 5.
    if (other && (discards || typed == row_.key())) {
        reservation_ = std::move(other);
        reservedKey_ = typed;
    }
    if (!discards) {
        for (Entry& entry : entries_) {
            if (entry.isKey())
                entry.show(row_.value(entry.column()));
        }
        return true;
    }
    // Read only now that the row is reserved: it may have been changed or deleted since lookUpKey
    // found it, and in the latter case the key counts as new.
    const std::optional<db::Row> stored = database().findByKey(table_, typed);
    if (!stored)
        return takeNew();
    show(*stored, Mode::Update);
    return true;
}

bool Level::takeNew() {
    if (form_.fixedMode() && form_.fixedMode() != Mode::Insert)
        return form_.refuse(messages::notFound);
    // Passing again over the key of a new row must not wipe what has been typed into it.
    if (mode_ != Mode::Insert || key() != row_.key())
        showNew(key());
    return true;
}

} // namespace forms

// Which row a level shows when nobody has typed its key.
#include "ground/ui/forms/model/form.hpp"

namespace forms {

namespace {

using db::Comparison;

bool looksForward(Comparison comparison) {
    return comparison == Comparison::Greater || comparison == Comparison::GreaterOrEqual;
}

/// The rows whose key, from its part `first` on, compares so with `key`.
db::Condition keyCompares(const db::Table& table, Comparison comparison, const Key& key, std::size_t first) {
    const db::Column& column = *table.keyColumns()[first];
    if (first + 1 == key.size())
        return db::compare(column, comparison, key[first]);
    const Comparison strictly = looksForward(comparison) ? Comparison::Greater : Comparison::Less;
    return db::compare(column, strictly, key[first]) ||
           (db::equals(column, key[first]) && keyCompares(table, comparison, key, first + 1));
}

} // namespace

/// The fixed key, or else the blank one.
Key Level::startKey() const {
    Key key = parentKey();
    if (fixedKey_)
        key.insert(key.end(), fixedKey_->begin(), fixedKey_->end());
    return blankRow(key).key();
}

/// The level's rows: those of the parent's row, with the values that the level keeps.
db::Query Level::rowsInScope(const Key& parent) const {
    db::Query query = database().from(table_);
    if (!parent.empty())
        query.where(db::hasKey(table_, parent));
    for (const auto& [column, value] : kept_)
        query.where(db::equals(*column, value));
    return query;
}

/// The nearest row, among those of the parent's row, whose key compares so. Without a key: the last row.
std::optional<db::Row> Level::seek(Comparison comparison, const Key& key) const {
    const Key parent = parentKey();
    db::Query query = rowsInScope(parent);
    query.where(keyCompares(table_, Comparison::GreaterOrEqual, blankRow(parent).key(), parent.size()));
    if (!key.empty())
        query.where(keyCompares(table_, comparison, key, parent.size()));
    for (const db::Column* column : table_.keyColumns())
        query.orderBy(db::Order(*column, !looksForward(comparison)));
    return query.first();
}

/// The first row, among those of the parent's row, whose own key columns are each at least those of `key`.
std::optional<db::Row> Level::seekEachColumn(const Key& key) const {
    const Key parent = parentKey();
    db::Query query = rowsInScope(parent);
    const std::vector<const db::Column*> columns = table_.keyColumns();
    for (std::size_t part = parent.size(); part < key.size(); ++part)
        query.where(db::compare(*columns[part], Comparison::GreaterOrEqual, key[part]));
    return query.orderByKey().first();
}

bool Level::showFrom(const Key& key) {
    const std::optional<db::Row> row =
        positionsEachColumn_ ? seekEachColumn(key) : seek(Comparison::GreaterOrEqual, key);
    if (row)
        show(*row, Mode::Update);
    return row.has_value();
}

void Level::showStart() {
    const Key key = startKey();
    const std::optional<db::Row> stored = database().findByKey(table_, key);
    if (stored && form_.fixedMode() != Mode::Insert)
        show(*stored, Mode::Update);
    else
        showNew(key);
}

void Level::load() {
    if (form_.displaysOnly() && showFrom(startKey()))
        return;
    if (fixedKey_ || (form_.style().opensBlank && !parent_ && !form_.fixedMode()))
        showStart();
    else if (form_.fixedMode() || !showFrom(startKey()))
        showNew(startKey());
}

bool Level::browses() const {
    return !fixedKey_ || form_.displaysOnly() || std::ranges::any_of(children_, &Level::browses);
}

bool Level::selects() const {
    return (select_ && !fixedKey_) || std::ranges::any_of(children_, &Level::selects);
}

std::optional<db::Row> Level::target(Move move) const {
    const bool toAnEnd = move == Move::First || move == Move::Last;
    if (fixedKey_ && !form_.displaysOnly())
        return toAnEnd ? database().findByKey(table_, startKey()) : std::nullopt;
    const bool ascending = move == Move::First || move == Move::Next;
    return seek(ascending ? Comparison::Greater : Comparison::Less, toAnEnd ? Key() : key());
}

/// A form that is bound to one row can only read that row again; a lower level that is bound stays as it is.
void Level::move(Move move) {
    form_.focus(*this);
    const bool stays = fixedKey_ && !form_.displaysOnly() && (parent_ || form_.fixedMode());
    if (stays || !mayDiscard())
        return;
    const std::optional<db::Row> row = target(move);
    if (row && form_.fixedMode() == Mode::Insert)
        showNew(row->key());
    else if (row)
        show(*row, Mode::Update);
}

void Level::select() {
    if (select_ && !fixedKey_)
        selectThrough(select_, true);
    else
        form_.focus(*this);
}

void Level::selectThrough(const Chooser& choose, bool readsWithoutChoice) {
    if (!fixedKey_) {
        form_.read([&] {
            Key wanted = key();
            if (const std::optional<Value> chosen = choose())
                wanted.back() = *chosen;
            else if (!readsWithoutChoice)
                return;
            if (!showFrom(wanted))
                std::ranges::find_if(entries_, [this](const Entry& entry) {
                    return completesKey(entry);
                })->show(wanted.back());
        });
    }
    form_.focus(*this);
}

} // namespace forms

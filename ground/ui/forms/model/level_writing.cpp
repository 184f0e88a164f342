// How a level inserts, updates and deletes its row.
#include "ground/ui/forms/model/form.hpp"
#include "ground/ui/forms/model/messages.hpp"

namespace forms {

// Runs inside `commit`, where an empty string means done and any other text is the refusal. After
// an update `row` is the row as stored, with what others changed in its other columns.
QString Level::store(db::Row& row, Mode mode) {
    if (mode == Mode::Insert) {
        if (!database().insert(row))
            return messages::duplicate;
    } else {
        std::optional<db::Row> locked =
            database().from(table_).where(db::hasKey(table_, row.storedKey())).forUpdate().first();
        // A row that somebody else has deleted is no longer there to delete.
        if (!locked && mode == Mode::Delete)
            return {};
        if (!locked)
            return missing_;
        if (mode == Mode::Delete) {
            removeDescendants(locked->key());
            database().remove(*locked);
        } else {
            // Only what was changed here: the other columns may have moved on since the row was read.
            for (const db::Assignment& change : row.changes()) {
                if (!change.column->isKey())
                    locked->setValue(*change.column, change.value).rewrite(*change.column);
            }
            if (!database().update(*locked))
                return missing_;
            row = *locked;
        }
    }
    // Reached only once the row itself is written, and still within the commit. Deleting a row
    // that is already gone returns above and does not get here.
    if (withWrite_)
        withWrite_(mode);
    return {};
}

bool Level::write() {
    if (form_.fixedMode() == Mode::Delete || (beforeWrite_ && !beforeWrite_()))
        return false;
    db::Row row = typedRow();
    // Kept because `takeWritten` sets `mode_` to Update, while the form and `afterWrite_` must
    // still hear of an insertion.
    const Mode mode = mode_;
    // The focus may have come back from below without passing the key.
    if ((mode == Mode::Update || form_.holdsWrites()) && !reserve(row.key()))
        return form_.refuse(messages::reserved);
    if (form_.holdsWrites()) {
        row_ = row;
        form_.wrote(*this, mode);
        return true;
    }
    const QString refusal = form_.commit([&] { return store(row, mode); });
    if (refusal == messages::duplicate) {
        keyWasTaken_ = true;
        forgetChanges();
    }
    if (refusal.isEmpty())
        takeWritten(row, mode);
    return refusal.isEmpty();
}

// Stores one column of an existing row while the other typed changes stay pending: with A and B
// both changed, writing A leaves B among the changes of `row_` and its entry still marked.
// `alongside` runs in the same commit, after the update has succeeded.
bool Level::writeAtOnce(const db::Column& column, const ui::Action& alongside) {
    if (mode_ != Mode::Update)
        return false;
    const Value shown = value(column);
    const QString refusal = form_.commit([&]() -> QString {
        std::optional<db::Row> locked =
            database().from(table_).where(db::hasKey(table_, original_.key())).forUpdate().first();
        if (!locked)
            return missing_;
        locked->setValue(column, shown);
        if (!database().update(*locked))
            return missing_;
        if (alongside)
            alongside();
        return {};
    });
    if (!refusal.isEmpty())
        return false;
    original_.setValue(column, shown);
    // Marked as stored before it is copied, so that `current` starts without changes and regains
    // only those of the other columns.
    original_.markStored();
    db::Row current = original_;
    for (const db::Assignment& change : row_.changes()) {
        if (change.column != &column)
            current.setValue(*change.column, change.value);
    }
    row_ = current;
    for (Entry& entry : entries_) {
        if (&entry.column() == &column)
            entry.changed_ = false;
    }
    for (const auto& child : children_)
        child->load();
    return true;
}

void Level::takeWritten(db::Row row, Mode mode) {
    row.markStored();
    row_ = original_ = row;
    mode_ = Mode::Update;
    justInserted_ = mode == Mode::Insert;
    forgetChanges();
    // With lower levels the row stays reserved while they are worked on; without them it is let go
    // at once.
    if (children_.empty())
        reservation_.reset();
    else
        reserve(row.key());
    form_.wrote(*this, mode);
    if (afterWrite_)
        form_.read([&] { afterWrite_(mode); });
}

// Writes the held row and then those of the levels below in one commit, upper row first. After a
// refusal the remaining children are skipped, and `row_` and `mode_` stay as they were.
bool Level::storeHeld() {
    db::Row row = typedRow();
    const Mode mode = mode_;
    const QString refusal = form_.commit([&] {
        QString refused = store(row, mode);
        for (const auto& child : children_) {
            if (refused.isEmpty())
                refused = child->storeHeldRows();
        }
        return refused;
    });
    if (!refusal.isEmpty())
        return false;
    takeWritten(row, mode);
    for (const auto& child : children_)
        child->load();
    return true;
}

// `isUnused` matches `columns` to the key by position, so they follow its order, belong to one
// table, and number at least one and at most the key's parts. One column against the key (3, 7)
// looks for 3 alone.
void Level::usedBy(const QString& entity, std::vector<const db::Column*> columns) {
    references_.push_back({entity, std::move(columns)});
}

bool Level::isUnused() {
    const Key key = row_.key();
    for (const Reference& reference : references_) {
        db::Query users = database().from(reference.columns.front()->table());
        for (std::size_t part = 0; part < reference.columns.size(); ++part)
            users.where(db::equals(*reference.columns[part], key[part]));
        if (users.exists())
            return form_.refuse(messages::inUse(reference.entity));
    }
    return true;
}

bool Level::confirmsDeletion() {
    if (!deletionRefusal_.isEmpty() && (!refusesDeletionWhen_ || refusesDeletionWhen_()))
        return form_.refuse(deletionRefusal_);
    // The level counts as deleting during the checks and the question, and gets its earlier mode
    // back whatever the answer.
    const Mode before = std::exchange(mode_, Mode::Delete);
    bool unused = false;
    form_.read([&] { unused = isUnused(); });
    const bool confirmed =
        unused && form_.ask(cascadeEntity_.isEmpty() ? messages::reallyDelete
                                                     : "Eliminar toda la información en " + cascadeEntity_ + " ?");
    mode_ = before;
    return confirmed;
}

// One key serves for every depth, since the keys of the lower tables begin with it. At the first
// row that is taken it gives false; what was reserved before stays in `held` for as long as the
// caller keeps it.
bool Level::reserveDescendants(const Key& key, std::vector<db::Reservation>& held) {
    for (const auto& child : children_) {
        for (const db::Row& row : database().from(child->table_).where(db::hasKey(child->table_, key)).all()) {
            std::optional<db::Reservation> taken = database().reserve(child->table_, row.key());
            if (!taken)
                return form_.refuse(QString(child->table_.tableName()) + "   reservado por otro");
            held.push_back(std::move(*taken));
        }
        if (!child->reserveDescendants(key, held))
            return false;
    }
    return true;
}

// Recurses before it removes, so the deepest rows go first: with A over B over C, those of C, then
// those of B, and last `store` removes the one of A.
void Level::removeDescendants(const Key& key) {
    if (cascadeEntity_.isEmpty())
        return;
    const std::function<void(const Level&)> empty = [&](const Level& level) {
        for (const auto& child : level.children_) {
            empty(*child);
            database().from(child->table_).where(db::hasKey(child->table_, key)).remove();
        }
    };
    empty(*this);
}

/// Reserves the row with the key on the screen and shows it as it is stored. The key may have been typed over and
/// not yet checked, so a row that is not there leaves the level on a new row of that key, and nothing is deleted.
bool Level::takeForDeletion() {
    const Key doomed = key();
    const bool reserved = reserve(doomed);
    const std::optional<db::Row> stored = database().findByKey(table_, doomed);
    // Tested before `reserved`, so a row that is gone is treated as not found even when its
    // reservation failed.
    if (!stored) {
        if (reserved && reservedKey_ == doomed)
            reservation_.reset();
        showNew(doomed);
        if (!form_.style().quietWhenGone)
            form_.refuse(messages::notFound);
        return false;
    }
    if (!reserved)
        return form_.refuse(messages::reserved);
    showsForDeletion_ = true;
    show(*stored, Mode::Update);
    showsForDeletion_ = false;
    return true;
}

// `descendants` lives until the method returns, which keeps the lower rows reserved through the
// commit and the calls after it.
bool Level::deleteShown() {
    std::vector<db::Reservation> descendants;
    if (!cascadeEntity_.isEmpty() && !reserveDescendants(row_.key(), descendants))
        return false;
    if (!form_.commit([this] { return store(row_, Mode::Delete); }).isEmpty())
        return false;
    reservation_.reset();
    form_.wrote(*this, Mode::Delete);
    if (afterWrite_)
        form_.read([this] { afterWrite_(Mode::Delete); });
    return true;
}

bool Level::remove() {
    const bool removed = mode_ != Mode::Insert && takeForDeletion() && confirmsDeletion() && deleteShown();
    if (removed && !parent_)
        form_.finishWork();
    // The deleted key is gone, so a search from it finds the row that follows: of 10, 20 and 30,
    // deleting 20 shows 30, while deleting 30 finds nothing and falls back to `showStart`. A fixed
    // key goes there directly.
    if (removed && (fixedKey_ || !showFrom(row_.key())))
        showStart();
    form_.focus(*this);
    return removed;
}

} // namespace forms

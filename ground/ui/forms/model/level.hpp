#pragma once
#include "ground/db/database.hpp"
#include "ground/ui/forms/model/entry.hpp"
#include "ground/ui/forms/model/messages.hpp"

#include <deque>

namespace forms {

class Form;
class Grid;

enum class Mode { Insert, Update, Delete, Display };
enum class Move { First, Previous, Next, Last };

using Key = std::vector<Value>;

/// The rows of one table, edited one at a time in fields. The key of a lower level begins with its parent's, and it
/// declares fields only for the rest. The row is written when the focus passes the last entry declared.
class Level {
public:
    using Hook = std::function<void(Mode)>;

    Level(Form& form, Level* parent, const db::Table& table);
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;
    virtual ~Level();

    // Entries, in tab order.
    Entry& field(const QString& label, const db::Column& column, ui::Letters letters = ui::Letters::Capitals);
    /// A field of the caller's choosing: `field<ui::NumberField>(column, "Precio", 8, 4)`.
    template <class Field, class... Arguments>
    Entry& field(const db::Column& column, Arguments&&... arguments) {
        return add(std::make_unique<Field>(std::forward<Arguments>(arguments)...), column);
    }
    Entry& choice(const QString& label, const db::Column& column, const std::vector<ui::ChoiceField::Option>& options);
    /// Shows `column` of the row whose key is held by these columns of this level, or by earlier lookups. Without a
    /// label it stands beside the entry before it.
    template <class... Columns>
    Entry& lookup(const QString& label, const db::Column& column, const Columns&... key) {
        return lookupBy(label, column, {&key...});
    }
    /// Shows a value of the type of `like`, worked out after every load and every check.
    Entry& shown(const QString& label, const db::Column& like, Entry::Source source);
    /// The same in a field of the caller's choosing.
    Entry& shown(std::unique_ptr<ui::Field> field, const db::Column& like, Entry::Source source);

    // Lower levels, in tab order.
    Level& level(const db::Table& table);
    Grid& grid(const db::Table& table);

    /// Coming to a key (after a deletion, a selection or a reload) shows the first row whose key columns are each at
    /// least its own, rather than the next row in key order. Browsing keeps to key order.
    void positionsEachColumn() { positionsEachColumn_ = true; }
    /// Binds the level to one row, stored or not. `key` leaves out the parent's part.
    void fix(Key key) { fixedKey_ = std::move(key); }
    /// Keeps the level to the rows whose key column holds `value`, wherever the column stands in the key: new rows
    /// get it, and browsing and lookups never leave those rows. Declare no field for the column.
    void keep(const db::Column& column, Value value) { kept_.emplace_back(&column, std::move(value)); }
    /// `choose` runs on Seleccionar and gives an optional key.
    template <class Choose>
    void selectWith(Choose choose) {
        select_ = chooser(choose);
    }
    /// Runs `choose` as Seleccionar runs its prompt, and shows the row chosen as Seleccionar does; leaving the prompt
    /// without a choice changes nothing. For a command that picks the key with another prompt.
    template <class Choose>
    void selectBy(Choose choose) {
        selectThrough(chooser(choose), false);
    }

    /// A row cannot be deleted while these columns of another table hold its key. Checked in the order declared.
    void usedBy(const QString& entity, std::vector<const db::Column*> columns);
    void usedBy(const QString& entity, const db::Column& column) { usedBy(entity, {&column}); }
    /// Deleting a row deletes its rows of every lower level; the question names `entity`.
    void cascades(const QString& entity) { cascadeEntity_ = entity; }
    void refusesDeletion(const QString& message) { deletionRefusal_ = message; }
    /// Refuses the deletion of the rows for which `applies` holds, with `message`.
    void refusesDeletion(ui::Condition applies, const QString& message) {
        refusesDeletionWhen_ = std::move(applies);
        deletionRefusal_ = message;
    }
    /// What an update says when its row has gone; "No se encontró el registro" unless told.
    void whenMissing(const QString& message) { missing_ = message; }

    /// Gives a new row its values.
    void onNew(ui::Action action) { onNew_ = std::move(action); }
    /// Runs whenever a row, stored or new, comes into the fields, before the values that are only shown are worked out.
    void onShow(ui::Action action) { onShow_ = std::move(action); }
    /// False keeps the focus in the level and the form open.
    void onLeave(ui::Condition passes) { onLeave_ = std::move(passes); }
    /// The last check of an insert or an update. It may ask the operator.
    void beforeWrite(ui::Condition passes) { beforeWrite_ = std::move(passes); }
    /// Runs in the transaction of each insert, update and delete, so it must not ask or tell anything.
    void withWrite(Hook hook) { withWrite_ = std::move(hook); }
    /// Runs once an insert, update or delete has been committed.
    void afterWrite(Hook hook) { afterWrite_ = std::move(hook); }

    /// Writes the value shown for `column` into the stored row at once, in one commit with `alongside`, and reads the
    /// levels below again: for a change that takes effect as soon as the operator agrees to it. The rest of what was
    /// typed waits for the row's own write. False, with the refusal shown, when the row is locked or gone.
    bool writeAtOnce(const db::Column& column, const ui::Action& alongside = {});

    /// What is on the screen, or in the row for a column without a field.
    template <class T>
    T operator[](const db::Field<T>& column) const {
        return db::fromValue<T>(value(column));
    }
    template <class T>
    void set(const db::Field<T>& column, const std::type_identity_t<T>& typed) {
        setValue(column, db::toValue(typed));
    }
    /// The value with which the row was read or last written.
    template <class T>
    T stored(const db::Field<T>& column) const {
        return original_[column];
    }
    Value value(const db::Column& column) const;
    void setValue(const db::Column& column, const Value& value);
    Key key() const;
    Mode mode() const { return mode_; }
    /// Whether the row is being shown again for its deletion, which a check made on showing it may skip.
    bool showsForDeletion() const { return showsForDeletion_; }

    /// Whether it, or a level below it, can be moved from row to row.
    virtual bool browses() const;
    /// Whether it, or a level below it, has a prompt for Seleccionar.
    bool selects() const;

    Form& form() const { return form_; }
    const std::deque<Entry>& entries() const { return entries_; }
    const std::vector<std::unique_ptr<Level>>& children() const { return children_; }

protected:
    friend class Entry;
    friend class Form;
    friend class Grid;

    /// Shows what the level has under the row that its parent shows.
    virtual void load();
    /// Null when nothing in the level takes the focus.
    virtual ui::Control* firstControl();
    /// The focus has come from another level, or back from the end of this one. False when it cannot stay.
    virtual bool begin();
    virtual bool leave();
    virtual void move(Move move);
    virtual void select();
    virtual bool remove();
    virtual bool hasChanges() const;
    /// Writes the rows that were held back, inside the parent's transaction. Gives the refusal, if any.
    virtual QString storeHeldRows() { return {}; }

    virtual void wire(Entry& entry);
    /// The entry's field is now written otherwise than when it was declared.
    virtual void restyled(const Entry&) {}
    virtual bool beginsEdit(Entry&) { return true; }
    virtual void edited(Entry& entry) { entry.changed_ = true; }
    virtual bool lookUpKey();

    db::Database& database() const;
    bool contains(const Level& level) const;
    Key parentKey() const;
    db::Row blankRow(const Key& key) const;
    /// The row with what was typed into it.
    db::Row typedRow() const;
    void show(const db::Row& row, Mode mode);
    void showNew(const Key& key);
    void refreshShown();
    void forgetChanges();
    bool check(Entry& entry);
    bool reserve(const Key& key);
    bool write();
    QString store(db::Row& row, Mode mode);
    bool takeForDeletion();
    bool confirmsDeletion();
    bool deleteShown();

    Form& form_;
    Level* parent_;
    const db::Table& table_;
    std::deque<Entry> entries_;
    db::Row row_;
    db::Row original_;
    Mode mode_ = Mode::Insert;
    std::optional<db::Reservation> reservation_;
    Key reservedKey_;
    ui::Condition onLeave_;
    ui::Condition beforeWrite_;
    Hook afterWrite_;

private:
    using Chooser = std::function<std::optional<Value>()>;
    template <class Choose>
    static Chooser chooser(Choose choose) {
        return [choose]() -> std::optional<Value> {
            const auto chosen = choose();
            return chosen ? std::optional(db::toValue(*chosen)) : std::nullopt;
        };
    }
    /// Seleccionar reads the key on the screen again when nothing was chosen.
    void selectThrough(const Chooser& choose, bool readsWithoutChoice);

    struct Reference {
        QString entity;
        std::vector<const db::Column*> columns;
    };

    Entry& add(std::unique_ptr<ui::Field> field, const db::Column& column, Entry::Source source = {});
    Entry& lookupBy(const QString& label, const db::Column& column, std::vector<const db::Column*> key);
    bool completesKey(const Entry& entry) const;
    bool startNextFrom(const Entry& entered, const Key& previous);
    bool checkAndWrite(Entry& entry);
    bool checkAll();
    bool takeStored(const Key& typed);
    bool takeNew();
    bool mayDiscard();
    Key startKey() const;
    db::Query rowsInScope(const Key& parent) const;
    std::optional<db::Row> seek(db::Comparison comparison, const Key& key) const;
    std::optional<db::Row> seekEachColumn(const Key& key) const;
    void showStart();
    bool showFrom(const Key& key);
    std::optional<db::Row> target(Move move) const;
    void takeWritten(db::Row row, Mode mode);
    bool storeHeld();
    bool isUnused();
    bool reserveDescendants(const Key& key, std::vector<db::Reservation>& held);
    void removeDescendants(const Key& key);

    std::vector<std::unique_ptr<Level>> children_;
    std::optional<Key> fixedKey_;
    Chooser select_;
    std::vector<Reference> references_;
    QString cascadeEntity_;
    QString deletionRefusal_;
    ui::Condition refusesDeletionWhen_;
    std::vector<std::pair<const db::Column*, Value>> kept_;
    QString missing_ = messages::notFound;
    ui::Action onNew_;
    ui::Action onShow_;
    Hook withWrite_;
    bool justInserted_ = false;
    bool positionsEachColumn_ = false;
    bool keyWasTaken_ = false; ///< an insert met another's row, so the key has to be looked up again
    bool showsForDeletion_ = false;
};

} // namespace forms

#pragma once
#include "ground/db/database.hpp"
#include "ground/ui/forms/window.hpp"

namespace forms {

/// A selection prompt: the rows of a table that pass some filters, of which the operator picks one. It only reads.
class Prompt : public Window {
public:
    Prompt(Context& context, const QString& title, QString program, const db::Table& table);

    /// For joins, fixed conditions and an order. The table's key orders what is left.
    db::Query& query() { return query_; }

    // Filters, in tab order. They start blank, and apply when the list is next entered or renewed.
    /// Lists the rows from the value typed upwards.
    void from(const QString& label, const db::Column& column);
    /// Lists the rows whose text begins with what is typed, in which "%" and "_" are wildcards, whatever their case.
    void beginning(const QString& label, const db::Column& column, ui::Letters letters = ui::Letters::Capitals);
    /// The same for a text whose case counts: "cl" does not find "CLASICO".
    void beginningAsTyped(const QString& label, const db::Column& column);
    void filter(ui::Field& field, std::function<db::Condition()> condition);
    /// Shows, above the filters, a value that the caller has settled.
    void given(const QString& label, const QString& text);

    /// `value` is a column of the query or a function of its row.
    template <class Source>
    ui::ListColumn& column(const QString& heading, const Source& value) {
        return list_.column(heading, value);
    }

    /// Runs before each reading of the list, for a caller that keeps what it worked out of the rows read last.
    void onRead(ui::Action action) { onRead_ = std::move(action); }

    /// A box under the list that shows this column of the row that the list stands on.
    void detail(const QString& caption, const db::Column& column) { details_.push_back({caption, &column}); }

    void setConfirmTip(const QString& tip) { confirmTip_ = tip; }
    /// What Agregar does. The list is read again when it gives true.
    void onAdd(ui::Condition add, QString tip = "Ingresar Datos");
    /// For a table that no form keeps: the button Agregar stays disabled and F6 does nothing, while the menu's entry
    /// only reads the list again.
    void addsNothing() { addsNothing_ = true; }
    /// Agregar has no button, or a disabled one, and F6 and the menu's entry only read the list again. With a disabled
    /// button the strip leaves F6 out, as the box of Renovar already offers what it does.
    enum class AddButton { Hidden, Disabled };
    void reloadsOnAdd(AddButton button = AddButton::Hidden) {
        addsNothing_ = reloadsOnAdd_ = true;
        addButton_ = button;
    }
    /// After Agregar the list stays on its row number instead of starting again.
    void keepRowAfterAdd() { keepsRow_ = true; }
    /// Opens in the first filter, with nothing read yet.
    void openEmpty();

    /// Empty when the operator leaves. Confirming an empty list gives the column's blank.
    template <class T>
    std::optional<T> pick(const db::Field<T>& column) {
        if (!choose())
            return std::nullopt;
        return list_.empty() ? db::fromValue<T>(column.blank()) : (*list_.current())[column];
    }
    /// For a caller that needs more than one column: true when confirmed, and then `chosen()` is the row, if any.
    bool choose();
    const db::Row* chosen() const { return list_.current(); }

protected:
    ui::Item buttonFor(const Command& command) override;

private:
    struct Filter {
        ui::Field* field;
        std::function<db::Condition()> condition;
        Value applied;
    };

    std::vector<db::Row> read(int limit);
    void applyFilters();
    void renew();
    void addCommands();
    void add();
    void addReloadingBehindADisabledButton();

    db::Query query_;
    std::optional<db::Query> filtered_;
    ui::List<db::Row> list_;
    std::vector<std::unique_ptr<ui::Field>> ownFields_;
    std::vector<Filter> filters_;
    std::vector<ui::Item> lines_;
    std::vector<std::pair<QString, const db::Column*>> details_;
    ui::Condition add_;
    ui::Action onRead_;
    QString addTip_ = "Ingresar Datos";
    QString confirmTip_ = "Confirmar el Item Seleccionado";
    bool keepsRow_ = false;
    bool addsNothing_ = false;
    bool reloadsOnAdd_ = false;
    AddButton addButton_ = AddButton::Hidden;
    bool opensEmpty_ = false;
};

enum class Matching { IgnoringCase, AsTyped };

/// The rows whose text begins with what was typed. A text that fills the column's width has to match whole. Case and
/// accents are ignored, or with Matching::AsTyped kept in what comes before the first wildcard.
db::Condition beginsWith(const db::Column& column, const QString& typed, Matching matching = Matching::IgnoringCase);

} // namespace forms

#pragma once
#include "ground/ui/forms/model/level.hpp"
#include "ground/ui/model/list.hpp"

namespace forms {

/// A level that lists all the rows under its parent's and edits them in place, each entry a column. The last line is
/// blank and takes a new row. Only a row that was changed is checked and written, and a stored row never changes its
/// key: typing another key goes to the row that has it, or starts a new one.
class Grid : public Level {
public:
    Grid(Form& form, Level* parent, const db::Table& table);
    ~Grid() override;

    /// The rows listed, with those whose write is being held back.
    std::vector<db::Row> rows() const;
    /// The caption over it.
    void setTitle(const QString& title) { title_ = title; }

    /// The columns declared from here on stand under this caption; blank for none.
    void band(const QString& caption) { band_ = caption; }

    bool browses() const override { return false; }
    ui::ListModel& list() const;
    const QString& title() const { return title_; }
    const QString& page() const { return page_; }

    /// Writes the current row, unless the operator has not got past its key.
    void confirm();
    /// Runs whenever a row has been written, or held back to be written with the rest, and whenever one has been
    /// deleted: for what the level above shows of its rows.
    void onRowsChanged(ui::Action action) { onRowsChanged_ = std::move(action); }

private:
    struct Line {
        db::Row row;
        std::vector<Value> cells;
        bool stored = false; ///< the database has it
    };
    class Sheet;

    void load() override;
    ui::Control* firstControl() override;
    bool begin() override;
    bool leave() override;
    void move(Move) override {}
    void select() override {}
    bool remove() override;
    bool hasChanges() const override { return false; }
    QString storeHeldRows() override;
    void wire(Entry& entry) override;
    void restyled(const Entry& entry) override;
    bool beginsEdit(Entry& entry) override;
    void edited(Entry& entry) override;
    bool lookUpKey() override;

    bool complete();
    bool checkCell(Entry& entry);
    bool writeLine();
    bool leaveLine();
    void standOn(int line);
    void revert();
    void mirror();
    Line lineOf(const db::Row& row, Mode mode);
    std::vector<Value> shownCells() const;
    void insertLine(Line line);
    int lineWith(const Key& key);
    int find(const Key& key) const;
    int blankLine() const;

    std::unique_ptr<Sheet> sheet_;
    ui::FocusChain cells_;
    std::vector<db::Row> heldRemovals_;
    QString title_;
    QString band_;
    QString page_;
    ui::Action onRowsChanged_;
    bool lineChanged_ = false;
};

} // namespace forms

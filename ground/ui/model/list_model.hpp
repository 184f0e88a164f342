#pragma once
#include "ground/ui/model/fields.hpp"

#include <deque>

namespace ui {

inline constexpr int listRowLimit = 10'000;

/// How one column of a list looks. The setters chain.
struct ListColumn {
    QString heading;
    QString band; ///< a caption over the headings of all the neighbours that share it
    std::function<Value(int record)> read;
    CellFormat format;
    int characters = 0;  ///< the width that it would like; text columns share what is left over
    bool figure = false; ///< right-aligned
    Field* editor = nullptr;
    std::function<bool(int record)> store;

    ListColumn& width(int characters);
    ListColumn& decimals(int decimals);
    ListColumn& grouped(bool grouped = true);
    ListColumn& upperCase();
    ListColumn& fullYear();
    ListColumn& blankZero();
    ListColumn& alignRight();
};

/// How a row stands out from the rest.
enum class Tone { Normal, Muted, Struck, Good, Alert };

/// Everything about a list that does not depend on the type of its records. Rows are counted in the order shown;
/// records in the order loaded.
class ListModel : public Control {
public:
    /// Loads the list again and stands on its first row.
    void reload();
    /// Loads it again and returns to the same row number, or to the first row when the list has become shorter.
    void reloadKeepingRow();
    /// Leaving one of these fields with another value reloads the list.
    void filters(std::initializer_list<Field*> fields);
    /// The screen opens with the list empty; it loads when it gets the focus or on F5.
    void loadOnDemand() { onDemand_ = true; }
    /// An empty list is no search that found nothing, as a sale's lines before the first scan: it shows nothing and
    /// the status line does not complain.
    void quietWhenEmpty() { quietWhenEmpty_ = true; }
    bool complainsWhenEmpty() const { return !quietWhenEmpty_; }

    int count() const { return static_cast<int>(order_.size()); }
    bool empty() const { return order_.empty(); }
    /// -1 when the list is empty.
    int currentRow() const { return empty() ? -1 : row_; }
    virtual void moveTo(int row);
    void moveToLast();
    /// Reads the rows that a paged source has not delivered yet, up to the limit.
    void loadAll();
    /// Ascending at first, then alternating.
    virtual void sortBy(int column);
    /// For a list whose order means something: its headings do not sort it.
    void keepOrder() { sortable_ = false; }

    /// For a menu: one click chooses a row.
    void chooseOnClick() { choosesOnClick_ = true; }
    bool choosesOnClick() const { return choosesOnClick_; }

    const std::deque<ListColumn>& columns() const { return columns_; }
    const Value& cell(int row, int column) const;
    QString text(int row, int column, NumberStyle style) const;

    // What a screen and a view need.
    struct Sorting {
        int column = -1;
        bool ascending = true;
    };
    Sorting sorting() const { return sorting_; }
    Tone tone(int row) const { return tone_ ? tone_(recordOf(row)) : Tone::Normal; }
    bool complete() const { return complete_; }
    /// Grows with every load.
    int loads() const { return loads_; }
    /// Makes the loads that are due while `focused` has the focus, and tells of a new current row.
    void settle(const Control* focused);
    /// True once per load, when the operator reaches the end of a list that was cut at the limit.
    bool takeLimitWarning();
    /// Runs the Enter action for the current row; false when the list has none.
    bool choose();

    /// The column whose cell is being edited, or -1.
    virtual int editedColumn() const;
    Field* editor() const;
    /// Hands a changed cell to its column's `store`; false when that refuses it.
    virtual bool storeEdit();
    /// Moves along the editable cells of the row; false when there is none in that direction.
    virtual bool stepEditor(int direction);
    /// Moves to that editable cell of the row.
    virtual void editColumn(int column);
    QString flaw() const override;

protected:
    ListColumn& addColumn(ListColumn column);
    int recordOf(int row) const { return order_[row]; }
    /// Returns the number of records now held. A source that takes no limit sets `whole`.
    virtual int fetch(int limit, bool& whole) = 0;
    void recordAdded(bool onTop);
    void recordRemoved(int record);
    void recordChanged(int record);
    static void describe(ListColumn& column, const db::Column& stored);

    std::function<Tone(int record)> tone_;
    Action onChoose_;

private:
    void load(int limit);
    void applySorting();
    const Value& recordCell(int record, int column) const;
    bool filtersChanged(const Control* focused) const;
    void arriveAt(int row);
    virtual void fillEditor();

    /// A record's cell, worked out when first shown, and the text it was last written as: a list writes the cells in
    /// view several times a key to measure and paint them, and a till's console does so at every scan.
    struct Cell {
        std::optional<Value> value;
        std::optional<std::pair<CellFormat, NumberStyle>> writtenAs;
        QString text;
    };

    Cell& recordCellOf(int record, int column) const;

    std::deque<ListColumn> columns_;
    std::deque<int> order_;
    mutable std::vector<std::vector<Cell>> cells_;  ///< by record
    std::vector<std::pair<Field*, Value>> filters_; ///< with the values of the last load
    Sorting sorting_;
    bool sortable_ = true;
    bool choosesOnClick_ = false;
    bool quietWhenEmpty_ = false;
    int row_ = 0;
    int editedColumn_ = -1;
    int loads_ = 0;
    bool onDemand_ = false;
    bool complete_ = true;
    bool cutAtLimit_ = false;
};

} // namespace ui

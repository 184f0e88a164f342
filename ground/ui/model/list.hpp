#pragma once
#include "ground/ui/model/list_model.hpp"

#include <type_traits>

namespace ui {

/// A list of records of any type: a `db::Row` or a struct of the screen's own. What no column shows stays hidden in
/// the record, and a computed column is worked out only for the rows that are seen.
template <class Record>
class List : public ListModel {
public:
    using Records = std::vector<Record>;

    /// `[&](int limit) { return query.limit(limit).all(); }` opens at once on a large table: it is asked for the first
    /// rows, and again for the rest when the operator goes that far. A function without arguments is asked once.
    template <class Source>
    void source(Source read) {
        paged_ = std::is_invocable_v<Source, int>;
        if constexpr (std::is_invocable_v<Source, int>)
            source_ = std::move(read);
        else
            source_ = [read = std::move(read)](int) { return read(); };
    }

    /// `value` is a member pointer, a function of the record or, for rows of the database, a table's column.
    template <class Getter>
    ListColumn& column(const QString& heading, const Getter& value) {
        if constexpr (std::is_invocable_v<Getter, const Record&>) {
            return computed(heading, value);
        } else {
            ListColumn& added = computed(heading, [&value](const Record& record) { return record.value(value); });
            describe(added, value);
            return added;
        }
    }

    /// A column edited in place through `editor`. `store` takes the field's value into the record when the operator
    /// leaves a changed cell or presses a command key; false keeps the operator in the cell.
    template <class Getter>
    ListColumn& editable(const QString& heading, const Getter& value, Field& editor,
                         std::function<bool(Record&)> store) {
        ListColumn& added = column(heading, value);
        added.editor = &editor;
        added.store = [this, store = std::move(store)](int record) { return store(records_[record]); };
        return added;
    }

    void toneBy(std::function<Tone(const Record&)> tone) {
        tone_ = [this, tone = std::move(tone)](int record) { return tone(records_[record]); };
    }

    /// Enter or a double click on a row. The action gets a copy, so it may reload the list.
    void onChoose(std::function<void(const Record&)> action) {
        onChoose_ = [this, action = std::move(action)] { action(Record(*current())); };
    }

    /// Null when the list is empty. Good until the list next changes.
    const Record* current() const { return empty() ? nullptr : &at(currentRow()); }
    const Record& at(int row) const { return records_[recordOf(row)]; }
    /// In the order loaded.
    const Records& records() const { return records_; }

    /// Adds a row without reloading and stands on it.
    void append(Record record) { add(std::move(record), false); }
    void prepend(Record record) { add(std::move(record), true); }

    void replace(int row, Record record) {
        records_[recordOf(row)] = std::move(record);
        recordChanged(recordOf(row));
    }

    void remove(int row) {
        records_.erase(records_.begin() + recordOf(row));
        recordRemoved(recordOf(row));
    }

    /// Stands on the first row that passes the test, when there is one.
    bool moveToFirst(const std::function<bool(const Record&)>& test) {
        for (int row = 0; row < count(); ++row) {
            if (test(at(row))) {
                moveTo(row);
                return true;
            }
        }
        return false;
    }

private:
    template <class Getter>
    ListColumn& computed(const QString& heading, Getter value) {
        using Result = std::decay_t<std::invoke_result_t<Getter, const Record&>>;
        ListColumn added;
        added.heading = heading;
        added.read = [this, value](int record) -> Value { return std::invoke(value, records_[record]); };
        if constexpr (std::is_same_v<Result, Decimal>)
            added.decimals(2).alignRight();
        else if constexpr (std::is_integral_v<Result> && !std::is_same_v<Result, bool>)
            added.alignRight();
        return addColumn(std::move(added));
    }

    void add(Record record, bool onTop) {
        records_.push_back(std::move(record));
        recordAdded(onTop);
    }

    int fetch(int limit, bool& whole) override {
        if (source_)
            records_ = source_(limit);
        whole = !paged_;
        return static_cast<int>(records_.size());
    }

    std::function<Records(int limit)> source_;
    bool paged_ = false;
    Records records_;
};

} // namespace ui

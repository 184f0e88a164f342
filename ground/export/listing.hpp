#pragma once
#include "ground/core/value.hpp"
#include "ground/export/pivot.hpp"

#include <QStringList>

#include <optional>
#include <set>
#include <vector>

class GrowableArray;

/// Rows under typed columns, and the files, sheets and pages that are made of them. See docs/listings.md.
namespace listing {

using Type = Value::Type;
using Row = std::vector<Value>;

enum class Total { None, Sum, Average };

struct Column {
    QString name; ///< kept in capitals, and found in either case
    Type type = Type::Text;
    int width = 0;               ///< in characters; it cuts texts, and never a number
    std::optional<int> decimals; ///< without them a number is a code, written with no sign between thousands
    Total total = Total::None;
    bool frozen = false; ///< the workbook keeps this column and those before it in view

    /// The number format of its cells in a spreadsheet; empty when it needs none.
    [[nodiscard]] QString sheetFormat() const;
};

/// What a workbook shows around the rows. A blank text is left out.
struct Layout {
    enum class Totals { None, Above, Below };
    struct PlacedText {
        QString text;
        int row = 0; ///< of the sheet, from 1
        int column = 0;
    };

    QString header;
    QString title;
    QString comment; ///< may have several lines
    PlacedText commentOnCell;
    QString footer;
    Totals totals = Totals::None;
    /// One column "Valor" stands for the last two, and shows the first of them that is not blank.
    bool mergesValues = false;
    /// A workbook adds a sheet for each, after the rows' own.
    std::vector<PivotTable> pivotTables;
};

/// Naming a column that is not there, or a value with no current row, throws std::out_of_range.
class Listing {
public:
    Listing() = default;
    explicit Listing(const std::vector<Column>& columns);

    Layout layout;

    /// Adds a column, blank in the rows that are already there.
    void addColumn(Column column);
    [[nodiscard]] const std::vector<Column>& columns() const { return columns_; }
    /// The name of the first column that contains the pattern; blank when none does.
    [[nodiscard]] QString findColumn(const QString& pattern) const;
    /// Whether there is a column of that name and type.
    [[nodiscard]] bool hasColumn(const QString& name, Type type) const;

    /// Adds a row, which becomes the current one. The values go in column order, and the missing ones are blank.
    void appendRow(const Row& values = {});
    /// Adds the rows that were written in the array.
    void appendRowsOf(const GrowableArray& array);

    /// A value of the current row.
    [[nodiscard]] const Value& currentValue(const QString& column) const;
    /// Sets a value of the current row, which takes the column's type, width and decimals.
    void setCurrentValue(const QString& column, const Value& value);
    /// Adds to a number of the current row, or to the end of a text.
    void addToCurrentValue(const QString& column, const Value& value);

    /// Keeps the rows, present and future, in the order of these columns. Equal ones stay as they were appended.
    void orderBy(const QStringList& columns, Qt::SortOrder direction = Qt::AscendingOrder);
    /// Moves to the first row whose ordering columns begin with these values, or else past the end.
    bool seek(const Row& key);
    /// The three walk the rows in their order.
    void goToFirst();
    void goToNext();
    [[nodiscard]] bool atEnd() const { return !current_; }

    [[nodiscard]] int count() const { return static_cast<int>(rows_.size()); }
    /// In their order. Good until the listing next changes.
    [[nodiscard]] std::vector<const Row*> rows() const;
    /// The same rows in the same order, with these columns alone.
    [[nodiscard]] Listing only(const QStringList& names) const;

private:
    struct Place {
        Row key;
        int row;
    };
    struct Order {
        bool descending;
        bool operator()(const Place& a, const Place& b) const;
    };

    [[nodiscard]] int indexOf(const QString& name) const;
    [[nodiscard]] int current() const;
    [[nodiscard]] Place placeOf(int row) const;
    void moveTo(std::set<Place, Order>::const_iterator place);

    std::vector<Column> columns_;
    std::vector<Row> rows_;
    std::vector<int> keyColumns_;
    std::set<Place, Order> order_{Order{false}};
    std::optional<int> current_;
};

/// A column name made of a heading: "1er pago" gives X1ER_PAGO.
QString columnNameOf(const QString& heading);

/// The names cut to `longest` characters, with a number on each repetition: TOTAL, TOTAL_2.
QStringList distinctNames(const QStringList& names, int longest = 128);

} // namespace listing

#pragma once
#include <QString>

#include <map>
#include <set>
#include <vector>

namespace listing {

/// A summary of a listing's rows, by the values of some columns: what a pivot table of a spreadsheet shows.
struct PivotTable {
    enum class Role { Row, Column, Page, Data };
    enum class Function { Sum, Average, Count, Maximum, Minimum };
    enum class GrandTotals { None, Columns, Rows, Both };

    struct Field {
        QString column; ///< of the listing
        Role role = Role::Row;
        Function function = Function::Sum; ///< of a data field
        bool subtotals = false;            ///< of a row field: a total after each of its values
        bool descending = false;           ///< of a column field
        QString caption;                   ///< blank for the column's name
        QString numberFormat;              ///< of a data field, as the spreadsheet writes it
        bool hidden = false;
        std::set<QString> hiddenItems;           ///< values whose rows are left out
        std::map<QString, QString> itemCaptions; ///< shown in place of a value
    };

    QString name; ///< also that of its sheet
    GrandTotals totals = GrandTotals::None;
    std::vector<Field> fields; ///< in the order given: the first row field is the outermost

    // The definition as the exports' callers write it; each adds to `fields` and returns the field.
    Field& addRowField(const QString& column, bool subtotals = false);
    Field& addColumnField(const QString& column, bool subtotals = false, bool descending = false);
    Field& addPageField(const QString& column);
    Field& addDataField(const QString& column, Function function = Function::Sum);
    /// The field of that column, added as a row field when it is not there yet.
    Field& field(const QString& column);
};

} // namespace listing

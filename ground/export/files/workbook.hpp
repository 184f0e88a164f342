#pragma once
#include "ground/core/value.hpp"

#include <map>

struct lxw_format;
struct lxw_workbook;
struct lxw_worksheet;

namespace listing {

/// A new .xlsx workbook of one sheet, in a temporary file. Rows and columns count from 1.
/// Whatever cannot be done throws Failure.
class Workbook {
public:
    struct Style {
        enum class Align { Natural, Left, Right };

        int points = 10;
        bool bold = false;
        bool whiteOnBlack = false;
        bool heavyTop = false; ///< with a thin edge below
        bool heavyBottom = false;
        Align align = Align::Natural;
        QString numberFormat;

        bool operator<(const Style& other) const;
    };

    /// What a sheet's name may not hold becomes "_".
    explicit Workbook(const QString& sheetName = {});
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;
    /// Discards a workbook that was not saved.
    ~Workbook();

    /// Sets a cell. A text stays a text whatever it begins with, and the empty date leaves the cell as it is.
    void writeCell(int row, int column, const Value& value);
    void write(int row, int column, const Value& value, const Style& style);
    /// `result` is shown by readers that do not calculate.
    void writeFormula(int row, int column, const QString& formula, Decimal result, const Style& style);

    void setWidth(int column, int characters);
    /// Keeps that many of the first rows and columns in view.
    void freeze(int rows, int columns);
    /// Names a range that begins in the first column, and puts filters on its first row.
    void declareTable(const QString& name, int headingRow, int lastRow, int columns);

    /// Adds a sheet after the others; what is written from now on goes there.
    void addSheet(const QString& name);

    /// Ends the workbook and returns its path.
    QString save();
    /// Saves it and hands it to the desktop's spreadsheet application. False when that could not be started.
    bool saveAndOpen();

    /// "C7".
    static QString cellName(int row, int column);

private:
    lxw_format* formatOf(const Style& style);

    QString path_;
    QString sheetName_;
    lxw_workbook* book_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    std::map<Style, lxw_format*> formats_;
};

} // namespace listing

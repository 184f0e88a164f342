/*
 * Builds an .xlsx file through libxlsxwriter, turning rows and columns counted from 1 into the
 * library's count from 0. The constructor takes a temporary path and opens a book with its first
 * sheet. Cells, widths, frozen panes and tables then go to the sheet in sheet_, which addSheet
 * replaces, while formats are made once per distinct Style and serve every sheet. save() closes
 * the book, which writes the file and ends the library's objects, so nothing may be written after
 * it.
 */
#include "ground/export/files/workbook.hpp"

#include "ground/export/files/cells.hpp"
#include "ground/export/format.hpp"
#include "ground/system/files.hpp"

#include <QFile>
#include <QRegularExpression>

#include <xlsxwriter.h>

#include <array>
#include <clocale>
#include <tuple>

namespace listing {
namespace {

// The most characters that Excel holds in one cell. The library refuses a longer string, and check
// would turn that refusal into a Failure, so write cuts the text first.
constexpr int longestText = 32'767;
constexpr auto unwritable = "no se puede escribir la planilla en la carpeta temporal";

// Only a position outside the sheet's 1,048,576 rows and 16,384 columns gets a message of its own.
// Other errors share one text and are told apart by their number.
void check(lxw_error error) {
    if (error == LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE)
        throw Failure("los datos no caben en una planilla");
    if (error != LXW_NO_ERROR)
        throw Failure(QString("%1 (error %2)").arg(unwritable).arg(error));
}

// Trimming comes after the cut, so a blank left at the cut's end goes too. "Ventas 1/2" gives
// "Ventas 1_2". The apostrophe is among the replaced characters, which lets declareTable quote the
// name without escaping it.
QString admissible(const QString& sheetName) {
    static const QRegularExpression refused(R"([\[\]:*?/\\'!])");
    const QString name = onOneLine(sheetName).replace(refused, "_").left(LXW_SHEETNAME_MAX).trimmed();
    return name.isEmpty() ? "Hoja1" : name;
}

/// The library prints numbers with the C functions, which on a Spanish desktop would write a decimal comma.
lxw_error closeWithDecimalPoints(lxw_workbook* book) {
    // Made once and kept for the life of the process. uselocale changes the calling thread alone,
    // so other threads go on with their own locale during the close.
    static const locale_t neutral = newlocale(LC_ALL_MASK, "C", nullptr);
    const locale_t usual = uselocale(neutral);
    const lxw_error error = workbook_close(book);
    uselocale(usual);
    return error;
}

} // namespace

// Two styles share a format in formats_ when neither sorts before the other. A field added to
// Style must therefore join this tuple, or styles that differ only in it would get the same
// format.
bool Workbook::Style::operator<(const Style& other) const {
    const auto fields = [](const Style& style) {
        return std::tie(style.points, style.bold, style.whiteOnBlack, style.heavyTop, style.heavyBottom, style.align,
                        style.numberFormat);
    };
    return fields(*this) < fields(other);
}

Workbook::Workbook(const QString& sheetName) : path_(os::getTempFile("xlsx")), sheetName_(admissible(sheetName)) {
    book_ = path_.isEmpty() ? nullptr : workbook_new(QFile::encodeName(path_));
    if (!book_)
        throw Failure(unwritable);
    sheet_ = workbook_add_worksheet(book_, qUtf8Printable(sheetName_));
    if (!sheet_) {
        // The destructor does not run for an object whose constructor throws, so the book is freed
        // here.
        lxw_workbook_free(book_);
        throw Failure("la hoja no puede llamarse " + sheetName_);
    }
}

void Workbook::addSheet(const QString& name) {
    // A second "Ventas" becomes "Ventas 2". A long name is cut three characters short of the
    // limit, which leaves room for the blank and a number of up to two digits.
    QString sheetName = admissible(name);
    // Two sheets may not share a name.
    for (int copy = 2; workbook_get_worksheet_by_name(book_, qUtf8Printable(sheetName)); ++copy)
        sheetName = admissible(name).left(LXW_SHEETNAME_MAX - 3) + " " + QString::number(copy);
    lxw_worksheet* sheet = workbook_add_worksheet(book_, qUtf8Printable(sheetName));
    if (!sheet)
        throw Failure("la hoja no puede llamarse " + sheetName);
    // Both members change together, because declareTable writes to sheet_ and builds its
    // references from sheetName_. They change only after success, so a Failure leaves the earlier
    // sheet in use.
    sheet_ = sheet;
    sheetName_ = sheetName;
}

Workbook::~Workbook() {
    // book_ is null once save() has begun, and the file is then left on disk for the holder of the
    // path.
    if (!book_)
        return;
    lxw_workbook_free(book_);
    QFile::remove(path_);
}

void Workbook::writeCell(int row, int column, const Value& value) {
    // Only dates need a format here, since a spreadsheet stores them as plain numbers; a throwaway
    // Column supplies it. Numbers keep the general format.
    const bool isDate = value.type() == Type::Date || value.type() == Type::DateTime;
    if (!isDate || !value.isBlank())
        write(row, column, value, {.numberFormat = isDate ? Column{.type = value.type()}.sheetFormat() : QString()});
}

void Workbook::write(int row, int column, const Value& value, const Style& style) {
    lxw_format* format = formatOf(style);
    // The alternative held by the cell chooses the library call. A cell with no value is still
    // written as a blank, so that its borders and background show.
    const SheetCell cell = sheetCell(value);
    if (const auto* text = std::get_if<QString>(&cell))
        check(worksheet_write_string(sheet_, row - 1, column - 1, qUtf8Printable(text->left(longestText)), format));
    else if (const auto* number = std::get_if<double>(&cell))
        check(worksheet_write_number(sheet_, row - 1, column - 1, *number, format));
    else if (const auto* logical = std::get_if<bool>(&cell))
        check(worksheet_write_boolean(sheet_, row - 1, column - 1, *logical, format));
    else
        check(worksheet_write_blank(sheet_, row - 1, column - 1, format));
}

void Workbook::writeFormula(int row, int column, const QString& formula, Decimal result, const Style& style) {
    check(worksheet_write_formula_num(sheet_, row - 1, column - 1, qUtf8Printable(formula), formatOf(style),
                                      result.toString().toDouble()));
}

void Workbook::setWidth(int column, int characters) {
    check(worksheet_set_column(sheet_, column - 1, column - 1, characters, nullptr));
}

// These are counts and are not lowered by one: the library wants the first row and column that
// scroll, counted from 0, so 1 freezes just the first.
void Workbook::freeze(int rows, int columns) {
    worksheet_freeze_panes(sheet_, rows, columns);
}

// With sheet "Hoja1", name "Datos", headingRow 3, lastRow 10 and 4 columns, 'Hoja1'!Datos stands
// for ='Hoja1'!$A$3:$D$10. The sheet before the name makes it local to that sheet, so another
// sheet can use the same name.
void Workbook::declareTable(const QString& name, int headingRow, int lastRow, int columns) {
    std::array<char, LXW_MAX_CELL_RANGE_LENGTH> range{};
    lxw_rowcol_to_range_abs(range.data(), headingRow - 1, 0, lastRow - 1, columns - 1);
    const QString ofSheet = '\'' + sheetName_ + "'!";
    check(workbook_define_name(book_, qUtf8Printable(ofSheet + name), qUtf8Printable('=' + ofSheet + range.data())));
    check(worksheet_autofilter(sheet_, headingRow - 1, 0, lastRow - 1, columns - 1));
}

QString Workbook::save() {
    // workbook_close frees the book even when it fails. Clearing book_ beforehand keeps the
    // destructor and a second save() away from the freed pointer; that second call just returns
    // the path.
    if (book_)
        check(closeWithDecimalPoints(std::exchange(book_, nullptr)));
    return path_;
}

bool Workbook::saveAndOpen() {
    return os::openOnDesktop(save());
}

QString Workbook::cellName(int row, int column) {
    std::array<char, LXW_MAX_CELL_NAME_LENGTH> name{};
    lxw_rowcol_to_cell(name.data(), row - 1, column - 1);
    return name.data();
}

lxw_format* Workbook::formatOf(const Style& style) {
    // The reference is to the map's own entry, null when the style is new, so assigning to it
    // below stores the format. The book owns the formats and frees them with itself.
    lxw_format*& format = formats_[style];
    if (format)
        return format;
    format = workbook_add_format(book_);
    format_set_font_name(format, "Arial");
    format_set_font_size(format, style.points);
    if (style.bold)
        format_set_bold(format);
    if (style.whiteOnBlack) {
        format_set_font_color(format, LXW_COLOR_WHITE);
        format_set_bg_color(format, LXW_COLOR_BLACK);
    }
    if (style.heavyTop) {
        format_set_top(format, LXW_BORDER_MEDIUM);
        format_set_bottom(format, LXW_BORDER_THIN);
    }
    // Comes after heavyTop so that the medium edge replaces the thin one when a style asks for
    // both.
    if (style.heavyBottom)
        format_set_bottom(format, LXW_BORDER_MEDIUM);
    if (style.align != Style::Align::Natural)
        format_set_align(format, style.align == Style::Align::Left ? LXW_ALIGN_LEFT : LXW_ALIGN_RIGHT);
    if (!style.numberFormat.isEmpty())
        format_set_num_format(format, qUtf8Printable(style.numberFormat));
    return format;
}

} // namespace listing

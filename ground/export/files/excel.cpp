/*
 * Writes a listing as a binary Excel workbook of one sheet, in the BIFF8 form or the older one.
 * The book is a stream of records: first the globals with fonts, formats and styles, then the
 * sheet with its widths and cells, and the whole is wrapped in a compound file. Cells refer to
 * styles, and styles to fonts and formats, by their place in the stream, so the order in which
 * these records are written must agree with the index constants.
 */
#include "ground/export/files/excel.hpp"

#include "ground/core/code_page.hpp"
#include "ground/export/files/bytes.hpp"
#include "ground/export/files/cells.hpp"
#include "ground/export/files/compound_file.hpp"

namespace listing {
namespace {

enum Record {
    End = 0x000a,
    Font = 0x0031,
    BookWindow = 0x003d,
    CodePage = 0x0042,
    ColumnInfo = 0x007d,
    SheetEntry = 0x0085,
    CellStyle = 0x00e0,
    Dimensions = 0x0200,
    NumberCell = 0x0203,
    TextCell = 0x0204,
    LogicalCell = 0x0205,
    SheetWindow = 0x023e,
    NamedStyle = 0x0293,
    NumberFormat = 0x041e,
    Begin = 0x0809,
};
enum Substream { Globals = 0x05, Worksheet = 0x10 };

// Longer texts are cut to this, so that a length of one byte can hold it. It also keeps the record
// of a text cell to 519 bytes at most, well within its length field of two bytes.
constexpr int longestText = 255;
constexpr int mostColumns = 256;
// Lower numbers belong to the built-in formats; the first distinct format of the listing gets 164,
// the next 165.
constexpr int firstOwnFormat = 164;

// Every book begins with four fonts, fifteen parent styles and the plain cell's. Ours follow, then one per column.
constexpr int fonts = 4;
constexpr int boldFont = 1;
constexpr int plainStyle = 15;
constexpr int headingStyle = 16;
// The data cells of column 0 use style 17, those of column 3 style 20.
constexpr int firstColumnStyle = 17;

class Book {
public:
    Book(const Listing& listing, Format format)
        : listing_(listing), columns_(static_cast<int>(listing.columns().size())), biff8_(format == Format::Excel97) {}

    [[nodiscard]] QByteArray file() const {
        // One row goes to the headings, which leaves 65,535 or 16,383 for the listing.
        requireRoom(listing_, (biff8_ ? 65'536 : 16'384) - 1, mostColumns);
        // The globals say where the sheet starts, which is where they end.
        Bytes stream = globals(globals(0).size());
        writeSheet(stream);
        return compoundFile(biff8_ ? u"Workbook" : u"Book", stream.data());
    }

private:
    [[nodiscard]] Bytes begin(Substream kind) const {
        constexpr int build = 3515;
        constexpr int year = 1996;
        Bytes body = Bytes().u16(biff8_ ? 0x0600 : 0x0500).u16(kind).u16(build).u16(year);
        return biff8_ ? body.u32(0).u32(6) : body;
    }

    /// A text after its length, of one byte or of two.
    [[nodiscard]] QByteArray counted(const QString& whole, bool twoBytes) const {
        constexpr int uncompressed = 1;
        // The cut must come before the length is written, which counts characters and not bytes.
        // "Arial" after a length of one byte takes 1 + 1 + 10 bytes in BIFF8, with the flag for
        // two-byte characters, and 1 + 5 in the older form.
        const QString text = whole.left(longestText);
        Bytes bytes;
        twoBytes ? bytes.u16(text.size()) : bytes.u8(text.size());
        return (biff8_ ? bytes.u8(uncompressed).utf16(text) : bytes.raw(text::toCodePage1252(text))).data();
    }

    [[nodiscard]] Bytes font(bool bold) const {
        // Heights are in twentieths of a point.
        constexpr int tenPoints = 200;
        constexpr int automaticColour = 0x7fff;
        Bytes body = Bytes().u16(tenPoints).u16(0).u16(automaticColour).u16(bold ? 700 : 400).u16(0).u32(0);
        return body.raw(counted("Arial", false));
    }

    [[nodiscard]] Bytes style(int font, int numberFormat, bool parent = false) const {
        constexpr int atTheBottom = 0x20;
        constexpr int ownFontAndFormat = 0x0c;
        constexpr int automaticColours = 0x20c0;
        // A cell's style has to declare that its font and number format are its own; a parent
        // style declares nothing.
        const int own = parent ? 0 : ownFontAndFormat;
        Bytes body = Bytes().u16(font).u16(numberFormat).u16(parent ? 0xfff5 : 0x0001).u8(atTheBottom);
        // The two forms differ in length as well as in order: 20 bytes in BIFF8, 16 in the older
        // one.
        return biff8_ ? body.u16(0).u8(own).u32(0).u32(0).u16(automaticColours)
                      : body.u8(own).u32(automaticColours).u32(0);
    }

    void writeStyles(Bytes& out) const {
        for (int index = 0; index < fonts; ++index)
            out.record(Font, font(index == boldFont));
        QStringList formats;
        for (const Column& column : listing_.columns())
            formats << (column.sheetFormat().isEmpty() ? "General" : column.sheetFormat());
        // Columns with equal formats share one format record but keep a style each. Formats A, B,
        // A give the records 164 and 165, and the styles 17, 18 and 19 refer to 164, 165 and 164.
        QStringList distinct = formats;
        distinct.removeDuplicates();
        for (int index = 0; index < distinct.size(); ++index)
            out.record(NumberFormat, Bytes().u16(firstOwnFormat + index).raw(counted(distinct[index], biff8_)));

        // Styles are numbered as they are written: 0 to 14 are the parents, 15 the plain one, the
        // next the headings', and then one for each column.
        for (int index = 0; index <= plainStyle; ++index)
            out.record(CellStyle, style(0, 0, index < plainStyle));
        out.record(CellStyle, style(boldFont, 0));
        for (const QString& format : formats)
            out.record(CellStyle, style(0, firstOwnFormat + static_cast<int>(distinct.indexOf(format))));
        out.record(NamedStyle, Bytes().u16(0x8000).u8(0).u8(0xff)); // the built-in "Normal"
    }

    [[nodiscard]] Bytes globals(qsizetype sheetStart) const {
        Bytes out;
        out.record(Begin, begin(Globals));
        out.record(CodePage, Bytes().u16(biff8_ ? 1200 : 1252));
        // Its corner and size, with scroll bars and tabs, and the first sheet in front.
        out.record(BookWindow, Bytes().u32(0).u16(16'000).u16(9000).u16(0x38).u32(0).u16(1).u16(600));
        writeStyles(out);
        // The position counts from the beginning of the stream, not of the compound file around
        // it.
        out.record(SheetEntry, Bytes().u32(sheetStart).u16(0).raw(counted("Hoja1", false)));
        return out.record(End, {});
    }

    // Row 0 is the headings. An empty cell gets no record at all, and a logical value is followed
    // by a zero that tells it from an error code.
    void writeCell(Bytes& out, int row, int column, const SheetCell& cell) const {
        Bytes body;
        body.u16(row).u16(column).u16(row == 0 ? headingStyle : firstColumnStyle + column);
        if (const auto* text = std::get_if<QString>(&cell))
            out.record(TextCell, body.raw(counted(*text, true)));
        else if (const auto* number = std::get_if<double>(&cell))
            out.record(NumberCell, body.real(*number));
        else if (const auto* logical = std::get_if<bool>(&cell))
            out.record(LogicalCell, body.u8(*logical).u8(0));
    }

    void writeSheet(Bytes& out) const {
        out.record(Begin, begin(Worksheet));
        for (int column = 0; const int width : sheetWidths(listing_)) {
            // Widths are in 256ths of a character: 16 becomes 4096. The widest that sheetWidths()
            // gives, 83, becomes 21,248 and still fits the two bytes.
            out.record(ColumnInfo, Bytes().u16(column).u16(column).u16(width * 256).u16(plainStyle).u32(0));
            ++column;
        }
        // The extent names the first row and the one after the last, headings included. A full
        // BIFF8 sheet gives 65,536, which two bytes could not hold, hence the four.
        const int rows = listing_.count() + 1;
        Bytes extent = biff8_ ? Bytes().u32(0).u32(rows) : Bytes().u16(0).u16(rows);
        out.record(Dimensions, extent.u16(0).u16(columns_).u16(0));

        for (int column = 0; column < columns_; ++column)
            writeCell(out, 0, column, listing_.columns()[column].name);
        // Listing rows start at 1, below the headings.
        for (int row = 1; const Row* values : listing_.rows()) {
            for (int column = 0; column < columns_; ++column)
                writeCell(out, row, column, sheetCell((*values)[column]));
            ++row;
        }

        constexpr int selectedWithGridAndZeros = 0x06b6;
        Bytes window = Bytes().u16(selectedWithGridAndZeros).u32(0);
        out.record(SheetWindow, biff8_ ? window.u32(64).u32(0).u32(0) : window.u32(0));
        out.record(End, {});
    }

    const Listing& listing_;
    int columns_;
    bool biff8_;
};

} // namespace

// Any format other than Excel97 is written in the older form. Throws Failure, before anything is
// built, when the listing does not fit.
QByteArray excelFile(const Listing& listing, Format format) {
    return Book(listing, format).file();
}

} // namespace listing

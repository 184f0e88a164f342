#pragma once

#include "ground/core/context.hpp"
#include "ground/report/document.hpp"
#include "ground/report/printer.hpp"

#include <functional>

// A report is a sequence of blocks, and a block is never split between pages.
//
//     report::Composer slip("Retiro 12", report::ticketRoll);
//     slip.add(slip.block().centred("RETIRO DE CAJA", {.size = 11, .bold = true}).rule());
//     slip.add(slip.block().row({{"Efectivo"}, {"1.500,00", 22, Align::Right}}));
//     report::print(context, slip.finish());
namespace report {

struct Paper {
    double width;
    double height; ///< 0 for a roll, whose pages are as long as their content, up to two metres
    double margin;
};

inline constexpr Paper ticketRoll{80, 0, 4};
inline constexpr Paper a4{210, 297, 14};
inline constexpr Paper a4Landscape{297, 210, 12};

/// One text of a row.
struct Cell {
    QString text;
    double width = 0; ///< cells of width 0 share what the others leave
    Align align = Align::Left;
    std::optional<Font> font; ///< in place of the row's
};

/// Content that stays together. Each call adds below what is there.
class Block {
public:
    explicit Block(double width, Font font = {}) : width_(width), font_(font) {}

    Block& text(const QString& text, std::optional<Font> font = {}, Align align = Align::Left);
    Block& centred(const QString& text, std::optional<Font> font = {});
    /// A text that takes as many lines as it needs, broken at blanks and at its own line ends.
    Block& paragraph(const QString& text, std::optional<Font> font = {}, Align align = Align::Left);
    Block& row(const std::vector<Cell>& cells, std::optional<Font> font = {});
    /// A label at the left and a figure at the right.
    Block& figure(const QString& label, const QString& figure, std::optional<Font> font = {});
    Block& rule(double thickness = 0.2);
    Block& space(double height);
    /// A centred picture of at most that size. Empty bytes add nothing.
    Block& image(const QByteArray& file, QSizeF size, bool crisp = false);
    /// Draws a frame around what `fill` adds.
    Block& framed(const std::function<void(Block&)>& fill, bool shaded = false);
    /// Puts an item at a place of its own, measured from the block's corner. The block grows to hold it.
    Block& place(const Item& item);

    [[nodiscard]] double width() const { return width_; }
    [[nodiscard]] double height() const { return height_; }
    [[nodiscard]] const std::vector<Item>& items() const { return items_; }

private:
    double width_;
    Font font_;
    double height_ = 0;
    std::vector<Item> items_;
};

class Composer {
public:
    /// Fills a block for the page with that number, counted from 1.
    using Running = std::function<void(Block& block, int page)>;

    Composer(QString title, Paper paper, Font font = {});

    /// Repeated at the top or the bottom of every page. Set them before the first add().
    void setHeader(Running header) { header_ = std::move(header); }
    void setFooter(Running footer) { footer_ = std::move(footer); }

    /// An empty block as wide as the paper's margins allow.
    [[nodiscard]] Block block() const;
    /// Starts a new page first when the block does not fit on this one.
    void add(const Block& block);
    /// What is added next goes on a new page. On a roll, that is where the paper is cut.
    void breakPage();

    [[nodiscard]] Document finish();

private:
    void openPage();
    void put(const Block& block, double top);

    Paper paper_;
    Font font_;
    Running header_;
    Running footer_;
    Document document_;
    std::optional<Block> pageFooter_; ///< held while a page is open
    double top_ = 0;
    double bodyTop_ = 0;
};

/// Prints on the context's printer, waiting for it: for a print server, one exchange at most, the screen painted as
/// busy meanwhile and what is typed dropped. A failure is shown to the operator, naming `what` was printed, the
/// document's title when blank, and gives false.
bool print(const Context& context, const Document& document, const QString& printerName = {}, const QString& what = {});
/// The same, without waiting for a printer that can queue it: a failure is shown once the operator is waited for, over
/// what they see by then, naming `what` was printed, the document's title when blank. `watch` hears, on the printer's
/// thread, that it goes out and that it was printed; `failed`, before the operator is told, that it was not: what it
/// gives follows `what` in the box, as when it will be printed.
void printLater(const Context& context, const Document& document, const Printer::Watch& watch = {},
                const QString& what = {}, const std::function<QString()>& failed = {});

} // namespace report

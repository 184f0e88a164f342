/*
 * Turns texts, rules and pictures into items placed in millimetres, and stacks them on pages. A
 * Block gathers items measured from its own corner while its height grows; a Composer copies them
 * onto the open page, shifted by the margin and the height already used. A held footer marks a
 * page as open: it is filled as the page opens, because its height decides what still fits, and
 * placed as the page closes. finish() closes the page left open, which has no size until then. The
 * free functions hand a document to a printer and report failure.
 */
#include "ground/report/composer.hpp"

#include "ground/core/busy_wait.hpp"
#include "ground/report/printer.hpp"

#include <QRegularExpression>

#include <algorithm>

namespace report {
namespace {

constexpr double cellGap = 1.2;
constexpr double ruleSpace = 1.6;
constexpr double framePadding = 1.5;
constexpr double fixedPitchEms = 0.602;

/// Printer drivers and PDF readers limit the length of a page, and drop what lies beyond it.
constexpr double longestRollPage = 2000;

/// Composing knows no fonts, so it goes by typical widths. Drawing squeezes a line that turns out a little longer.
double estimatedWidth(QStringView text, const Font& font) {
    double ems = 0;
    for (const QChar c : text) {
        if (font.fixedPitch)
            ems += fixedPitchEms;
        else if (QStringView(u" .,:;!'|()/iíjlIft").contains(c))
            ems += 0.31;
        else
            ems += c.isLower() ? 0.59 : 0.68;
    }
    // Ten fixed-pitch characters at 8 points come to 10 * 0.602 * 8 * 0.353, about 17 mm. Bold
    // widens only proportional text.
    return ems * font.size * millimetresPerPoint * (font.bold && !font.fixedPitch ? 1.05 : 1);
}

QStringList wrapped(const QString& paragraph, const Font& font, double width) {
    QStringList lines;
    QString rest = paragraph;
    while (estimatedWidth(rest, font) > width && rest.size() > 1) {
        // One character is taken even when it is too wide, so each turn shortens the rest. The
        // inner loop needs no bound of its own, as the whole rest is already known to be too wide.
        qsizetype fitting = 1;
        while (estimatedWidth(QStringView(rest).first(fitting + 1), font) <= width)
            ++fitting;
        // The search begins at the character just past the fitting ones, so a word that ends
        // exactly there stays whole. A word with no blank before the limit is cut.
        const qsizetype blank = rest.lastIndexOf(u' ', fitting);
        lines += rest.first(blank > 0 ? blank : fitting);
        rest = rest.sliced(lines.last().size()).trimmed();
    }
    return lines << rest;
}

Item moved(Item item, QPointF by) {
    std::visit(
        [&](auto& drawn) {
            // The visitor receives a reference, so the type compared must be Line& and not Line. A
            // line has two ends to move where the others have a box.
            if constexpr (std::same_as<decltype(drawn), Line&>) {
                drawn.from += by;
                drawn.to += by;
            } else {
                drawn.box.translate(by);
            }
        },
        item);
    return item;
}

double bottomOf(const Item& item) {
    return std::visit(
        [](const auto& drawn) {
            if constexpr (std::same_as<decltype(drawn), const Line&>)
                return std::max(drawn.from.y(), drawn.to.y());
            else
                return drawn.box.bottom();
        },
        item);
}

QString notPrinted(const QString& title, const QString& failure) {
    return QString("No se pudo imprimir %1: %2").arg(title, failure);
}

} // namespace

Block& Block::text(const QString& text, std::optional<Font> font, Align align) {
    return row({{text, 0, align}}, font);
}

Block& Block::centred(const QString& text, std::optional<Font> font) {
    return this->text(text, font, Align::Centre);
}

Block& Block::paragraph(const QString& text, std::optional<Font> font, Align align) {
    // "\r\n" comes first, or a Windows line end would count as two and add an empty line.
    static const QRegularExpression lineEnd("\r\n|\r|\n");
    for (const QString& paragraph : text.split(lineEnd)) {
        for (const QString& line : wrapped(paragraph, font.value_or(font_), width_))
            this->text(line, font, align);
    }
    return *this;
}

Block& Block::row(const std::vector<Cell>& cells, std::optional<Font> font) {
    const Font rowFont = font.value_or(font_);
    double height = 0;
    // One gap too many is added here because the loop takes a gap for each cell, the last
    // included. In a width of 72, cells of 0 and 22 leave 73.2 - 1.2 - 23.2 = 48.8 for the first;
    // the second starts at 50 and ends at 72.
    double spare = width_ + cellGap;
    double sharers = 0;
    for (const Cell& cell : cells) {
        height = std::max(height, cell.font.value_or(rowFont).lineHeight());
        spare -= cell.width + cellGap;
        sharers += cell.width == 0 ? 1 : 0;
    }

    double left = 0;
    for (const Cell& cell : cells) {
        const double width = cell.width == 0 ? std::max(spare / sharers, 1.0) : cell.width;
        // An empty cell draws nothing but still keeps its width and counts towards the row's
        // height.
        if (!cell.text.isEmpty())
            items_.emplace_back(
                Text{{left, height_, width, height}, cell.text, cell.font.value_or(rowFont), cell.align});
        left += width + cellGap;
    }
    return space(height);
}

Block& Block::figure(const QString& label, const QString& figure, std::optional<Font> font) {
    // The gap keeps this above 0 even for an empty figure, as a cell of width 0 would share the
    // space with the label. The cap leaves the label about a quarter of the block.
    const double needed = estimatedWidth(figure, font.value_or(font_)) + cellGap;
    return row({{label}, {figure, std::min(needed, width_ * 0.75), Align::Right}}, font);
}

Block& Block::rule(double thickness) {
    const double y = height_ + ruleSpace / 2;
    items_.emplace_back(Line{{0, y}, {width_, y}, thickness});
    return space(ruleSpace);
}

Block& Block::space(double height) {
    height_ += height;
    return *this;
}

Block& Block::image(const QByteArray& file, QSizeF size, bool crisp) {
    if (file.isEmpty())
        return *this;
    size.setWidth(std::min(size.width(), width_));
    return place(Image{{{(width_ - size.width()) / 2, height_}, size}, file, crisp});
}

Block& Block::framed(const std::function<void(Block&)>& fill, bool shaded) {
    Block inner(width_ - 2 * framePadding, font_);
    fill(inner);
    // The frame goes in before the content, so that its shading lies beneath. Placing it already
    // grows the block to the frame's full height, and the content inside adds nothing more.
    const double top = height_;
    place(Box{.box = {0, top, width_, inner.height() + 2 * framePadding}, .shaded = shaded});
    for (const Item& item : inner.items())
        place(moved(item, {framePadding, top + framePadding}));
    return *this;
}

Block& Block::place(const Item& item) {
    items_.push_back(item);
    // The height is a maximum, not a sum: an item placed beside or over earlier ones leaves it
    // unchanged.
    height_ = std::max(height_, bottomOf(item));
    return *this;
}

Composer::Composer(QString title, Paper paper, Font font) : paper_(paper), font_(font), document_{std::move(title)} {}

Block Composer::block() const {
    return Block(paper_.width - 2 * paper_.margin, font_);
}

void Composer::add(const Block& block) {
    const double pageLength = paper_.height > 0 ? paper_.height : longestRollPage;
    // A page that holds only its header is not broken, so a block taller than a page does not
    // leave a blank one before it.
    if (pageFooter_ && top_ > bodyTop_ && top_ + block.height() > pageLength - paper_.margin - pageFooter_->height())
        breakPage();
    if (!pageFooter_)
        openPage();
    put(block, top_);
    top_ += block.height();
}

void Composer::breakPage() {
    // With no page open there is nothing to close, so two breaks in a row make no blank page.
    if (!pageFooter_)
        return;
    // A roll is as long as its content, and a sheet grows rather than lose the end of a block taller than itself.
    const double height = std::max(paper_.height, top_ + pageFooter_->height() + paper_.margin);
    put(*pageFooter_, height - paper_.margin - pageFooter_->height());
    document_.pages.back().size = {paper_.width, height};
    pageFooter_.reset();
}

Document Composer::finish() {
    // A document with no blocks still gets one page, with its header and footer.
    if (document_.pages.empty())
        openPage();
    breakPage();
    return document_;
}

void Composer::openPage() {
    // The page is added before the header and footer are filled, so that the number of pages is
    // already this page's number, 1 for the first.
    document_.pages.emplace_back();
    const auto running = [this](const Running& fill) {
        Block filled = block();
        if (fill)
            fill(filled, static_cast<int>(document_.pages.size()));
        return filled;
    };
    const Block header = running(header_);
    put(header, paper_.margin);
    top_ = bodyTop_ = paper_.margin + header.height();
    pageFooter_ = running(footer_);
}

void Composer::put(const Block& block, double top) {
    for (const Item& item : block.items())
        document_.pages.back().items.push_back(moved(item, {paper_.margin, top}));
}

bool print(const Context& context, const Document& document, const QString& printerName, const QString& what) {
    // Stays empty when printing succeeds; otherwise it holds the printer's reason.
    std::optional<QString> failure;
    const auto printing = [&] { failure = context.printer.print(document, printerName); };
    // A printer that asks a server is waited for as the login waits for it: painted, as busy, and what is typed
    // meanwhile dropped, as it would reach the box that the answer may bring.
    if (context.printer.answersAtOnce({}))
        printing();
    else
        waitBusy(context.person, context.clock, printing);
    if (failure)
        context.person.warn(notPrinted(what.isEmpty() ? document.title : what, *failure));
    return !failure;
}

void printLater(const Context& context, const Document& document, const Printer::Watch& watch, const QString& what,
                const std::function<QString()>& failed) {
    // The callback may run after this function has returned, so it keeps copies of the name and of
    // `failed`. The person is held by reference and must outlive the print job.
    context.printer.printLater(
        document,
        [&person = context.person, named = what.isEmpty() ? document.title : what, failed](const QString& failure) {
            const QString after = failed ? failed() : QString();
            person.showWhenIdle({notPrinted(named + after, failure), {}, Message::Tone::Warning});
        },
        watch);
}

} // namespace report

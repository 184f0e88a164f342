/*
 * Lays out a printed cash document line by line into a report::Composer. Headings, table heads and
 * rules gather in pending_, and the next fact, text or row joins them there and flushes the whole
 * block to composer_. The last table() call fixes columns_, which row() and totalRow() then rely
 * on. finish() sends whatever still waits and hands over the document.
 */
#include "pos/cash/reports/cash_sheet.hpp"

#include "pos/printout/printout.hpp"

#include <utility>

namespace pos {
namespace {

constexpr double rollTypeSize = 8;
constexpr double pageTypeSize = 10;
constexpr double labelWidthInLines = 6;

report::Font bold(report::Font font, double larger = 0) {
    font.bold = true;
    font.size += larger;
    return font;
}

report::Font fixedPitch(report::Font font) {
    font.fixedPitch = true;
    return font;
}

} // namespace

// The title stays in pending_ until the first fact or line, which leaves room for headAsCopy() to
// put its notice above it.
CashSheet::CashSheet(const QString& jobName, const QString& title, report::Paper paper)
    : font_{.size = paper.height == 0 ? rollTypeSize : pageTypeSize}, lineHeight_(font_.lineHeight()),
      composer_(jobName, paper, font_), pending_(composer_.block()) {
    pending_.framed([&](report::Block& inside) { inside.centred(title, bold(font_, 3)); }).space(lineHeight_ / 2);
}

void CashSheet::fact(const QString& label, const QString& value) {
    pending_.row({{label, labelWidthInLines * lineHeight_}, {.text = value, .font = fixedPitch(font_)}});
    flush();
}

void CashSheet::heading(const QString& text) {
    pending_.space(lineHeight_).text(text, bold(font_, 1)).rule();
}

void CashSheet::subheading(const QString& text) {
    pending_.space(lineHeight_ / 2).text(text, bold(font_));
}

void CashSheet::text(const QString& text) {
    pending_.text(text);
    flush();
}

void CashSheet::table(Columns columns, const QStringList& headings) {
    columns_ = std::move(columns);
    pending_.space(lineHeight_ / 4);
    if (!headings.isEmpty())
        pending_.row(cellsOf(headings), bold(font_, -1));
}

void CashSheet::row(const QStringList& cells) {
    pending_.row(cellsOf(cells), fixedPitch(font_));
    flush();
}

void CashSheet::totalRow(const QStringList& cells) {
    pending_.row(cellsOf(cells), bold(fixedPitch(font_)));
    flush();
}

// Flushes inside `add` do nothing while holding_ is set, so its lines, with any heading already
// waiting, go out as one block. Calls must not nest: the inner one would clear holding_ early.
void CashSheet::together(const std::function<void()>& add) {
    holding_ = true;
    add();
    holding_ = false;
    flush();
}

void CashSheet::rule(const QString& smallPrint) {
    pending_.space(lineHeight_).rule(0.4);
    if (!smallPrint.isEmpty())
        pending_.text(smallPrint, report::Font{.size = font_.size - 2});
}

void CashSheet::headAsCopy() {
    composer_.add(copyNotice(composer_).space(lineHeight_ / 2));
}

report::Document CashSheet::finish() {
    flush();
    return composer_.finish();
}

std::vector<report::Cell> CashSheet::cellsOf(const QStringList& texts) const {
    std::vector<report::Cell> cells{{texts.front()}};
    // cells.size() is the index of the next text: with three widths it runs 1, 2, 3 after the
    // first cell. A row thus needs one text more than there are widths.
    for (const double width : columns_)
        cells.push_back({texts.at(std::ssize(cells)), width, report::Align::Right});
    return cells;
}

void CashSheet::flush() {
    if (!holding_ && !pending_.items().empty())
        composer_.add(std::exchange(pending_, composer_.block()));
}

} // namespace pos

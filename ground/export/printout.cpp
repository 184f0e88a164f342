/*
 * Lays a listing out as a paged document in two passes. The first turns every row into lines of
 * text and widens the Ruling's columns to hold them. The second, with the widths final, picks the
 * paper and writes headings and rows at one common scale. No line may be written before all are
 * measured, or the columns would not align.
 */
#include "ground/export/printout.hpp"

#include "ground/core/dates.hpp"
#include "ground/core/text.hpp"
#include "ground/report/composer.hpp"

#include <algorithm>
#include <numeric>

namespace listing {
namespace {

constexpr double usualType = 8;
constexpr double smallestType = 4.5;
constexpr double characterWidth = 1.9; ///< millimetres, in the usual type
constexpr double gutter = 3;
constexpr int longestLine = 60; ///< characters; a longer text goes on below

// Numbers without decimals are printed ungrouped, whether the decimals are zero or unset.
QString shown(const Value& value, const Column& column, NumberStyle numbers) {
    if (column.type != Type::Number)
        return value.toString();
    const int decimals = column.decimals.value_or(0);
    return value.number().format(decimals, decimals > 0 ? numbers : numbers.ungrouped());
}

/// The lines that one row takes.
std::vector<QStringList> linesOf(const Row& row, const std::vector<Column>& columns, NumberStyle numbers) {
    std::vector<QStringList> lines(1, QStringList(std::ssize(columns)));
    for (std::size_t index = 0; index < columns.size(); ++index) {
        // Line breaks and runs of blanks become single blanks before the length is measured.
        const QString whole = shown(row[index], columns[index], numbers).simplified();
        const QStringList parts =
            whole.size() > longestLine ? text::applyWordWrap(whole, longestLine) : QStringList{whole};
        // The row grows to its longest cell and never shrinks. A text in three parts makes three
        // lines, and a short neighbour is blank in the second and third.
        lines.resize(std::max<std::size_t>(lines.size(), parts.size()), QStringList(std::ssize(columns)));
        for (int part = 0; part < parts.size(); ++part)
            lines[part][static_cast<int>(index)] = parts[part];
    }
    return lines;
}

/// Where the columns fall on the sheet.
class Ruling {
public:
    // Keeps a reference to the columns, which must outlive the ruling.
    explicit Ruling(const std::vector<Column>& columns) : columns_(columns), widths_(columns.size()) {}

    void makeRoomFor(const QStringList& line) {
        for (int index = 0; index < line.size(); ++index)
            widths_[index] = std::max(widths_[index], static_cast<double>(line[index].size()) * characterWidth);
    }

    // Landscape is chosen as soon as the columns would have to shrink to fit upright.
    [[nodiscard]] report::Paper paper() const { return scaleOn(report::a4) < 1 ? report::a4Landscape : report::a4; }

    /// Adds a line at the foot of the block.
    void write(report::Block& block, const QStringList& line, bool bold = false) const {
        const double scale = scaleOn(paper());
        // The type stops shrinking at smallestType, while widths and gutters keep following the
        // scale.
        const report::Font font{.size = std::max(usualType * scale, smallestType), .bold = bold};
        QRectF box(0, block.height(), 0, font.lineHeight());
        for (int index = 0; index < line.size(); ++index) {
            const auto align = columns_[index].type == Type::Number ? report::Align::Right : report::Align::Left;
            box.setWidth(widths_[index] * scale);
            if (!line[index].isEmpty())
                block.place(report::Text{box, line[index], font, align});
            box.moveLeft(box.right() + gutter * scale);
        }
        // Claims the full height of the line even when all its cells are blank, so the next one
        // starts below it.
        block.space(box.bottom() - block.height());
    }

private:
    // Never enlarges. Five columns of 40 characters need 5 × 76 mm plus 15 mm of gutters, 395 in
    // all; on 190 mm of usable width the scale is 0.48, and the type of 8 would be 3.85 but is
    // held at 4.5.
    [[nodiscard]] double scaleOn(const report::Paper& paper) const {
        const double gutters = gutter * static_cast<double>(widths_.size());
        return std::min(1.0, (paper.width - 2 * paper.margin) / std::reduce(widths_.begin(), widths_.end(), gutters));
    }

    const std::vector<Column>& columns_;
    std::vector<double> widths_;
};

} // namespace

report::Document printout(const Listing& listing, const QDateTime& now, NumberStyle numbers) {
    QStringList names;
    for (const Column& column : listing.columns())
        names << column.name;
    Ruling ruling(listing.columns());
    ruling.makeRoomFor(names);
    // The lines are kept because they are needed twice: for measuring now and for writing once the
    // paper is known.
    std::vector<std::vector<QStringList>> rows;
    for (const Row* row : listing.rows()) {
        for (const QStringList& line : rows.emplace_back(linesOf(*row, listing.columns(), numbers)))
            ruling.makeRoomFor(line);
    }

    const QString title = listing.layout.title.isEmpty() ? "Reporte" : listing.layout.title;
    report::Composer composer(title, ruling.paper());
    // The callback holds references to title, names and ruling, all of which live until finish()
    // returns. The heading goes through the same ruling as the rows, so the two line up.
    composer.setHeader([&](report::Block& block, int page) {
        const QString stamp = QString("%1 · Página %2").arg(dates::format(now)).arg(page);
        block.row({{title, 0, report::Align::Left, report::Font{.size = 12, .bold = true}},
                   {stamp, 60, report::Align::Right}});
        ruling.write(block.space(3), names, true);
        block.rule();
    });
    for (const std::vector<QStringList>& lines : rows) {
        // One block per row hands all the lines of that row to the composer together.
        report::Block block = composer.block();
        for (const QStringList& line : lines)
            ruling.write(block, line);
        composer.add(block.space(0.5));
    }
    return composer.finish();
}

} // namespace listing

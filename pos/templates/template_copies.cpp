/*
 * Turns one printed page into the sheets that leave the printer. sideBySideText() must come first,
 * because doubling the lines also doubles the place for the copy's name, and pages() then fills
 * the two places with different names.
 */
#include "pos/templates/template_copies.hpp"

#include "ground/core/code_page.hpp"
#include "ground/core/text.hpp"
#include "pos/templates/template_format.hpp"

#include <QList>

namespace pos::templates {
namespace {

constexpr int halfWidthLimit = 70;
const QByteArray copyNameMarker(copyNameWidth, '#');

} // namespace

// The result is laid out to the 20 characters of the marker, so putting it in the marker's place
// leaves the rest of the line where it was.
PrintJob Copies::name(int copy) const {
    const QString named = copy >= 1 && copy <= std::min<int>(names.size(), maximumCopies) ? names[copy - 1] : QString();
    return PrintJob().text(text::toCodePage1252(text::leftAligned(named, copyNameWidth)));
}

PrintJob Copies::sideBySideText(const PrintJob& text) const {
    if (!sideBySide || count <= 1)
        return text;
    const QList<PrintJob> lines = text.lines();
    qsizetype width = halfWidth;
    if (width == 0) {
        for (const PrintJob& line : lines)
            width = std::max(width, std::min<qsizetype>(line.withoutCommand('\r').size(), lineWidth));
    }
    // Two halves of at most 70 fill one line of 140: a set width of 40 gives lines of 80, and one
    // of 90 is cut to 70.
    width = std::min<qsizetype>(width, halfWidthLimit);
    PrintJob twice;
    for (qsizetype at = 0; at < lines.size(); ++at) {
        const PrintJob line = lines[at].withoutCommand('\r');
        // A text that ends in a line break has an empty last line, which would otherwise print as
        // one more blank line.
        if (at == lines.size() - 1 && line.isEmpty())
            break;
        const PrintJob half = line.mid(0, width).leftJustified(width);
        twice += half + half + PrintJob().command(lineBreak);
    }
    return twice;
}

PrintJob Copies::pages(const PrintJob& page, const std::function<void(const QString&)>& notify) const {
    const qsizetype marker = page.indexOfText(copyNameMarker);
    if (marker < 0 && count >= 1) {
        notify("No se Encontró Descripción de Vía");
        return page.repeated(count);
    }
    if (marker >= 0 && count >= 1 && !duplicate) {
        PrintJob all;
        const bool twoPerPage = sideBySide && count > 1;
        // Side by side, three copies take two sheets: 1 with 2, then 3 with a blank name.
        for (int copy = 1; copy <= count; copy += twoPerPage ? 2 : 1) {
            PrintJob named = page;
            named.replace(named.indexOfText(copyNameMarker), copyNameWidth, name(copy));
            if (twoPerPage) {
                if (const qsizetype right = named.indexOfText(copyNameMarker); right >= 0)
                    named.replace(right, copyNameWidth, name(copy + 1));
            }
            all += named;
        }
        return all;
    }
    if (marker >= 0 && count == 1 && duplicate) {
        PrintJob first = page;
        first.replace(marker, copyNameWidth, name(1));
        PrintJob second = page;
        second.replace(marker, copyNameWidth, PrintJob().text("Duplicado").leftJustified(copyNameWidth));
        return first + PrintJob().command(formFeed) + second;
    }
    // A count of 0, from a template that asks for one copy only, ends here with the page as it
    // stands.
    return page;
}

} // namespace pos::templates

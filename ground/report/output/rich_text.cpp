/*
 * Turns a laid-out document into RTF in which items are pinned to absolute page positions instead
 * of flowing. richText gives each page a section and visits its items with Writer, which yields a
 * frame for text and images and a drawing object for lines and boxes. Lengths arrive in
 * millimetres and leave through word() as twips. The pieces are simply joined, so each must close
 * the braces it opens.
 */
#include "ground/report/output/rich_text.hpp"

#include "ground/report/output/drawing.hpp"

#include <QBuffer>

namespace report {
namespace {

// Twenty twips make a point, so 25.4 mm, or 72 points, becomes 1440.
int twips(double millimetres) {
    constexpr int twipsPerPoint = 20;
    return qRound(millimetres / millimetresPerPoint * twipsPerPoint);
}

/// A control word with a length.
QString word(const char* name, double millimetres) {
    return QString(R"(\%1%2)").arg(name).arg(twips(millimetres));
}

QString escaped(const QString& text) {
    QString written;
    for (const QChar c : text) {
        if (c < u' ' || c > u'~')
            written += QString(R"(\u%1\'3f)").arg(static_cast<qint16>(c.unicode()));
        else if (c == u'\\' || c == u'{' || c == u'}')
            written += QString(u'\\') + c;
        else
            written += c;
    }
    return written;
}

QString frame(const QRectF& box, const QString& content) {
    // A negative \absh fixes the height exactly; a positive one would let the frame grow.
    return R"({\pard\phpg\pvpg\overlay)" + word("posx", box.left()) + word("posy", box.top()) +
           word("absw", box.width()) + word("absh", -box.height()) + content + "\\par}\n";
}

QString shape(const char* kind, const QRectF& box, double thickness, const QString& properties) {
    const char* const black = R"(\dplinecor0\dplinecog0\dplinecob0)";
    // The backslash that ends the literal belongs to `kind`. A thickness of zero draws no outline.
    return R"({\*\do\dobxpage\dobypage\dodhgt0\)" + QString(kind) + properties + word("dpx", box.left()) +
           word("dpy", box.top()) + word("dpxsize", box.width()) + word("dpysize", box.height()) +
           (thickness > 0 ? black + word("dplinew", thickness) : R"(\dplinehollow)") + "}\n";
}

struct Writer {
    QString operator()(const Text& text) const {
        if (text.text.trimmed().isEmpty())
            return {};
        // A word processor wraps what does not fit, so the squeeze leaves a little to spare.
        constexpr double fullWidthPercent = 100;
        constexpr double squeezedPercent = 97;
        // Text 50 mm wide in a 40 mm box gets 97 * 40 / 50 = 77.6, written as 77; text with room
        // to spare stays at 100.
        const double scale = std::min(fullWidthPercent, squeezedPercent * text.box.width() / naturalWidth(text));
        const char align = text.align == Align::Left ? 'l' : text.align == Align::Right ? 'r' : 'c';
        // \fs counts half points. The closing space ends \charscalex, or a text starting with a
        // digit would extend its number.
        const QString format = QString(R"(\q%1\f%2\fs%3\b%4\i%5\charscalex%6 )")
                                   .arg(align)
                                   .arg(int{text.font.fixedPitch})
                                   .arg(static_cast<int>(2 * text.font.size))
                                   .arg(int{text.font.bold})
                                   .arg(int{text.font.italic})
                                   .arg(static_cast<int>(scale));
        return frame(text.box, format + escaped(text.text));
    }

    QString operator()(const Line& line) const {
        const QRectF box = QRectF(line.from, line.to).normalized();
        // Ends are relative to the box's corner, which keeps the slope: (10,30) to (40,20) gives
        // (0,10) and (30,0).
        const auto end = [&](QPointF at) {
            return word("dpptx", at.x() - box.left()) + word("dppty", at.y() - box.top());
        };
        return shape("dpline", box, line.thickness, end(line.from) + end(line.to));
    }

    QString operator()(const Box& box) const {
        const char* const shaded = R"(\dpfillbgcr232\dpfillbgcg232\dpfillbgcb232\dpfillpat1)";
        return shape("dprect", box.box, box.thickness, box.shaded ? shaded : R"(\dpfillpat0)");
    }

    QString operator()(const Image& image) const {
        const Placed placed = place(image);
        QBuffer png;
        if (!placed.pixels.save(&png, "PNG"))
            return {};
        // The line break keeps the hex digits out of \pichgoal's number.
        return frame(placed.box, R"({\pict\pngblip)" + word("picwgoal", placed.box.width()) +
                                     word("pichgoal", placed.box.height()) + '\n' + png.data().toHex() + '}');
    }
};

} // namespace

QByteArray richText(const Document& document) {
    // One arg call fills all three places at once, so a "%1" in the title stays as typed.
    QString rtf =
        QString(R"({\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\fswiss %1;}{\f1\fmodern %2;}}{\info{\title %3}})")
            .arg(proportionalFamily, fixedPitchFamily, escaped(document.title));
    for (const Page& page : document.pages) {
        if (&page != &document.pages.front())
            rtf += R"(\sect)";
        rtf += R"(\sectd\marglsxn0\margrsxn0\margtsxn0\margbsxn0)" + word("pgwsxn", page.size.width()) +
               word("pghsxn", page.size.height()) + '\n';
        for (const Item& item : page.items)
            rtf += std::visit(Writer{}, item);
        rtf += R"(\pard\par)"; // the frames need a paragraph of the page to hang from
    }
    return (rtf + '}').toLatin1();
}

} // namespace report

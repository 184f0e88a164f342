/*
 * Computes line spacing and reads a composed document back as plain text, rebuilding each line
 * from where its texts stand on the page, not from the order they were added in.
 */
#include "ground/report/document.hpp"

#include <algorithm>

namespace report {

double Font::lineHeight() const {
    constexpr double leading = 1.3;
    // At 8 points this is 8 * 0.353 * 1.3, about 3.67 mm.
    return size * millimetresPerPoint * leading;
}

QStringList Document::lines() const {
    QStringList lines;
    for (const Page& page : pages) {
        std::vector<const Text*> texts;
        for (const Item& item : page.items) {
            if (const Text* text = std::get_if<Text>(&item))
                texts.push_back(text);
        }
        std::ranges::stable_sort(texts, {}, [](const Text* text) { return text->box.center().y(); });

        for (auto first = texts.begin(); first != texts.end();) {
            const double bottom = (*first)->box.bottom();
            // A text joins the line while its centre is not below the first one's bottom: after a
            // box from 10 to 14, a centre at 13 joins and one at 15 starts the next line.
            const auto end = std::find_if(first, texts.end(), [&](auto* t) { return t->box.center().y() > bottom; });
            std::stable_sort(first, end, [](const Text* a, const Text* b) { return a->box.left() < b->box.left(); });
            QStringList line;
            for (; first != end; ++first)
                line += (*first)->text;
            lines += line.join(u' ');
        }
    }
    return lines;
}

QString Document::text() const {
    return lines().join(u'\n');
}

} // namespace report

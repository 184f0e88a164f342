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

QByteArray Copies::name(int copy) const {
    const QString named = copy >= 1 && copy <= std::min<int>(names.size(), maximumCopies) ? names[copy - 1] : QString();
    return text::toCodePage1252(printable(text::leftAligned(named, copyNameWidth)));
}

QByteArray Copies::sideBySideText(const QByteArray& text) const {
    if (!sideBySide || count <= 1)
        return text;
    const QList<QByteArray> lines = text.split('\n');
    qsizetype width = halfWidth;
    if (width == 0) {
        for (const QByteArray& line : lines)
            width = std::max(width, std::min<qsizetype>(QByteArray(line).replace('\r', "").size(), lineWidth));
    }
    width = std::min<qsizetype>(width, halfWidthLimit);
    QByteArray twice;
    for (qsizetype at = 0; at < lines.size(); ++at) {
        QByteArray line = lines[at];
        line.replace('\r', "");
        if (at == lines.size() - 1 && line.isEmpty())
            break;
        const QByteArray half = line.left(width).leftJustified(width, ' ');
        twice += half + half + lineBreak;
    }
    return twice;
}

QByteArray Copies::pages(const QByteArray& page, const std::function<void(const QString&)>& notify) const {
    const qsizetype marker = page.indexOf(copyNameMarker);
    if (marker < 0 && count >= 1) {
        notify("No se Encontró Descripción de Vía");
        return page.repeated(count);
    }
    if (marker >= 0 && count >= 1 && !duplicate) {
        QByteArray all;
        const bool twoPerPage = sideBySide && count > 1;
        for (int copy = 1; copy <= count; copy += twoPerPage ? 2 : 1) {
            QByteArray named = page;
            named.replace(named.indexOf(copyNameMarker), copyNameWidth, name(copy));
            if (twoPerPage) {
                if (const qsizetype right = named.indexOf(copyNameMarker); right >= 0)
                    named.replace(right, copyNameWidth, name(copy + 1));
            }
            all += named;
        }
        return all;
    }
    if (marker >= 0 && count == 1 && duplicate) {
        QByteArray first = page;
        first.replace(marker, copyNameWidth, name(1));
        QByteArray second = page;
        second.replace(marker, copyNameWidth, QByteArray("Duplicado").leftJustified(copyNameWidth, ' '));
        return first + formFeed + second;
    }
    return page;
}

} // namespace pos::templates

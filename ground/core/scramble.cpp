#include "ground/core/scramble.hpp"

#include "ground/core/text.hpp"

#include <QSet>

namespace {

constexpr int passwordWidth = 10;

// Swaps each letter and digit for another. The blank stays, as stored texts lose their trailing blanks.
constexpr auto defaultPairs = u"aQbWcEdRe7fTgYhUi3jIkOlPmAnSo9pDqFrGsHtJu1vKwLxZyXzC0V2B4N5M68";

QString pairsOf(const Settings& settings) {
    QString pairs = settings.verbatim("scramble");
    if (pairs.isEmpty())
        return QString::fromUtf16(defaultPairs);
    if (pairs.size() % 2 != 0 || pairs.contains(u' ') || QSet<QChar>(pairs.begin(), pairs.end()).size() != pairs.size())
        throw Settings::Error("La configuración scramble debe listar pares de caracteres, sin blancos ni repetidos");
    return pairs;
}

} // namespace

QString scrambledText(const Settings& settings, const QString& text) {
    const QString pairs = pairsOf(settings);
    QString scrambled = text;
    for (QChar& c : scrambled) {
        if (const qsizetype at = pairs.indexOf(c); at >= 0)
            c = pairs[at ^ 1];
    }
    return scrambled;
}

QString scrambledPassword(const Settings& settings, const QString& text) {
    return scrambledText(settings, text::leftAligned(text, passwordWidth));
}

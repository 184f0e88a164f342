/*
 * Finds elements and values in XML by searching for the literal characters of their tags. The
 * cutting functions work out where an opening and a closing tag begin, and through() copies the
 * span, closing tag included. A failed search travels through the helpers as `nowhere` and ends as
 * empty text. The last functions strip prefixes from a copy of the text or collect its character
 * data.
 */
#include "ground/core/xml_text.hpp"

#include <QList>

#include <algorithm>

namespace xmltext {
namespace {

// Has to equal what indexOf() and lastIndexOf() give for a failed search, as their results are
// compared with it directly.
constexpr qsizetype nowhere = -1;

QString openingWithAttributes(const QString& name) {
    // The blank ends the name, so that a search for Item does not stop at Items; in bareOpening()
    // the > does the same.
    return u'<' + name + u' ';
}

QString bareOpening(const QString& name) {
    return u'<' + name + u'>';
}

QString closingTag(const QString& name) {
    return "</" + name + u'>';
}

qsizetype findNth(QStringView text, QStringView part, int occurrence, qsizetype from = 0) {
    qsizetype at = occurrence > 0 ? text.indexOf(part, from) : nowhere;
    // Goes on one character past each hit, so hits may overlap. An occurrence below 1 finds
    // nothing.
    while (--occurrence > 0 && at != nowhere)
        at = text.indexOf(part, at + 1);
    return at;
}

QList<qsizetype> findAll(QStringView text, QStringView part) {
    QList<qsizetype> places;
    for (qsizetype at = text.indexOf(part); at != nowhere; at = text.indexOf(part, at + 1))
        places += at;
    return places;
}

qsizetype countOpenings(QStringView text, const QString& name) {
    return std::max(text.count(openingWithAttributes(name)), text.count(bareOpening(name)));
}

/// From `start` through the closing tag that begins at `closing`.
QString through(const QString& text, qsizetype start, qsizetype closing) {
    // Callers hand over their search results unchecked; a failed one becomes empty text here.
    if (start == nowhere || closing == nowhere)
        return {};
    return text.mid(start, text.indexOf(u'>', closing) + 1 - start);
}

QString nameOfClosing(const QString& text, qsizetype closing) {
    // Skips the two characters of "</" and keeps a namespace prefix: "</ds:Item>" gives ds:Item.
    return text.sliced(closing + 2).section(u'>', 0, 0);
}

/// Walks away from a key. Both lists hold distances from it, nearest first; a tag of `pairing` that comes sooner
/// than one of `wanted` belongs with it, to an element that does not enclose the key.
qsizetype enclosingTag(const QList<qsizetype>& wanted, const QList<qsizetype>& pairing, int level) {
    qsizetype paired = 0;
    for (const qsizetype distance : wanted) {
        // Example: before the key stands `<a 1><a 2></a>`, so the openings wanted are at 9 and 14
        // and the closing at 4. As 4 is less than 9, the opening at 9 is paired off; the one at 14
        // has no partner left and encloses the key at level 1.
        if (paired < pairing.size() && pairing[paired] < distance)
            ++paired;
        else if (--level == 0)
            return distance;
    }
    return nowhere;
}

QList<qsizetype> distancesFromEnd(QStringView text, QStringView part) {
    QList<qsizetype> distances;
    for (const qsizetype at : findAll(text, part))
        distances.prepend(text.size() - at);
    return distances;
}

} // namespace

QString elementNamed(const QString& text, const QString& name, int occurrence) {
    qsizetype start = findNth(text, openingWithAttributes(name), occurrence);
    // Bare openings are tried only when there are too few with attributes, and the count then
    // starts again from 1.
    if (start == nowhere)
        start = findNth(text, bareOpening(name), occurrence);
    if (start == nowhere)
        return {};

    const QString closing = closingTag(name);
    qsizetype end = text.indexOf(closing, start);
    // Each further opening inside the span calls for one more closing tag. In "<a><a></a></a>" the
    // span to the first closing tag, at 6, holds two openings, so the end moves to 10; two are
    // fewer than the three now asked for, and the loop ends.
    for (int depth = 2; end != nowhere && countOpenings(QStringView(text).sliced(start, end - start), name) >= depth;
         ++depth)
        end = text.indexOf(closing, end + 1);
    return through(text, start, end);
}

QString elementContent(const QString& element) {
    const qsizetype closing = element.lastIndexOf(u"</");
    if (closing == nowhere)
        return {};
    const QString opening = u'<' + nameOfClosing(element, closing);
    const qsizetype start = element.indexOf(opening);
    // Skips the one character after the name, a > or a blank: "<a>text</a>" gives "text", and `<a
    // id="1">x</a>` gives `id="1">x`.
    const qsizetype content = start + opening.size() + 1;
    return start == nowhere || content > closing ? QString() : element.sliced(content, closing - content);
}

QString enclosingElement(const QString& text, const QString& key, const QString& name, int level) {
    const qsizetype at = text.indexOf(key);
    if (at == nowhere)
        return {};
    const QStringView before = QStringView(text).first(at);
    const QStringView after = QStringView(text).sliced(at);
    const QString opening = openingWithAttributes(name);
    const QString closing = closingTag(name);
    // Before the key, closings pair off openings; after it the roles are swapped. The same level
    // goes to both walks, so that in well-nested text they end at the two tags of one element.
    const qsizetype back = enclosingTag(distancesFromEnd(before, opening), distancesFromEnd(before, closing), level);
    const qsizetype forth = enclosingTag(findAll(after, closing), findAll(after, opening), level);
    return back == nowhere || forth == nowhere ? QString() : through(text, at - back, at + forth);
}

QString elementClosedAfter(const QString& text, const QString& key, int closing) {
    const qsizetype at = text.indexOf(key);
    const qsizetype end = at == nowhere ? nowhere : findNth(text, u"</", closing, at);
    // In "<a><b>KEY</b></a>" a `closing` of 2 reaches "</a>", whose name then leads back from the
    // key to "<a". The name can be read only once a closing tag was found.
    return end == nowhere ? QString() : through(text, text.lastIndexOf(u'<' + nameOfClosing(text, end), at), end);
}

QString elementAround(const QString& text, const QString& key, int occurrence, const QString& name) {
    const qsizetype at = findNth(text, key, occurrence);
    if (at == nowhere)
        return {};
    // Takes the nearest tag on each side and does not count nesting, unlike enclosingElement().
    return through(text, text.lastIndexOf(u'<' + name, at), text.indexOf(closingTag(name), at));
}

QString quotedValueAfter(const QString& text, const QString& key) {
    const qsizetype at = text.indexOf(key);
    if (at == nowhere)
        return {};
    const qsizetype start = at + key.size();
    // The key has to end before the opening quote, since the second quote after it is taken as the
    // closing one.
    const qsizetype end = findNth(text, u"\"", 2, start);
    if (end == nowhere)
        return {};
    // The closing quote is still on while trimming, so only blanks before the opening quote go and
    // those inside the value stay.
    const QString value = text.sliced(start, end + 1 - start).trimmed().chopped(1);
    return value.startsWith(u'"') ? value.sliced(1) : value;
}

int depthOf(const QString& text, const QString& name) {
    return static_cast<int>(countOpenings(text, name)) + 1;
}

QString withoutPrefixOf(QString text, const QString& name) {
    const QString prefixed = u':' + name + u'>';
    // Each pass removes the colon that it found, so searching again from the start comes to an
    // end.
    for (qsizetype colon = text.indexOf(prefixed); colon != nowhere; colon = text.indexOf(prefixed)) {
        const qsizetype tag = text.lastIndexOf(u'<', colon);
        if (tag == nowhere)
            break;
        // The name starts two characters after the < of a closing tag and one after that of an
        // opening: "</ds:Item>" becomes "</Item>".
        const qsizetype prefix = tag + (text[tag + 1] == u'/' ? 2 : 1);
        text.remove(prefix, colon + 1 - prefix);
    }
    return text;
}

QString withoutPrefixes(QString text) {
    const QString declaration = " xmlns:";
    for (qsizetype at = text.indexOf(declaration); at != nowhere; at = text.indexOf(declaration)) {
        const QString prefix = text.sliced(at + declaration.size()).section(u'=', 0, 0);
        text.replace(at, declaration.size() + prefix.size(), u' ');
        // Works on the whole text, so tags that stand before the declaration lose the prefix too.
        text.replace(u'<' + prefix + u':', "<").replace("</" + prefix + u':', "</");
    }
    return text;
}

QString characterData(const QString& text) {
    QString data;
    for (const qsizetype tagEnd : findAll(text, u">")) {
        const qsizetype nextTag = text.indexOf(u'<', tagEnd);
        // Adjacent tags add nothing, and text after the last tag is left out, as `nowhere` fails
        // this test: "<a>x</a><b>y</b>" gives "x y ".
        if (nextTag > tagEnd + 1)
            data += text.sliced(tagEnd + 1, nextTag - tagEnd - 1) + u' ';
    }
    return data;
}

} // namespace xmltext

#pragma once

#include <QString>

/// Cuts XML as plain, case-sensitive text. These are no parser on purpose: a signature's digest is taken over exactly
/// the characters that they return. Whatever is not found gives empty text.
namespace xmltext {

/// An element with its tags and its descendants. Openings with attributes are counted first, and apart from bare ones.
QString elementNamed(const QString& text, const QString& name, int occurrence = 1);
/// The content of an element cut by elementNamed(). For an opening with attributes it starts with the attributes.
QString elementContent(const QString& element);
/// The element of that name, opened with attributes, that encloses `key`; level 1 is the innermost.
QString enclosingElement(const QString& text, const QString& key, const QString& name, int level = 1);
/// The element that the n-th closing tag after `key` closes.
QString elementClosedAfter(const QString& text, const QString& key, int closing = 1);
/// The element of that name around an occurrence of `key`.
QString elementAround(const QString& text, const QString& key, int occurrence, const QString& name);
/// The quoted value that follows `key`.
QString quotedValueAfter(const QString& text, const QString& key);
/// One more than the number of openings of that name.
int depthOf(const QString& text, const QString& name);

/// Takes the namespace prefix off the bare tags of one element name.
QString withoutPrefixOf(QString text, const QString& name);
/// Takes every declared namespace prefix off all tags.
QString withoutPrefixes(QString text);
/// The character data between tags, each piece followed by a blank.
QString characterData(const QString& text);

} // namespace xmltext

/*
 * Fills an Element tree from XML. libxml2 parses the text, then ElementReader goes through the
 * class's member list rather than through the document, and fetches the matching children for each
 * member. read and readOccurrences call each other down the tree for children and list items,
 * while readValue stores single texts and numbers. Strings are copied out of the parser's tree,
 * which lives only for one readElementText call.
 */
#include "ground/cfe/element.hpp"
#include "ground/system/files.hpp"

#include <libxml/parser.h>
#include <memory>

namespace cfe {
namespace {

using Kind = Member::Kind;

/// Takes over a text that the parser allocated.
QString taken(xmlChar* text) {
    QString copy = QString::fromUtf8(reinterpret_cast<const char*>(text));
    xmlFree(text);
    return copy;
}

std::string_view localName(const xmlNode* node) {
    // The parser leaves a prefix in the name when nothing declares it.
    const std::string_view name = reinterpret_cast<const char*>(node->name);
    // Without a colon, find gives npos and adding 1 wraps it to 0, so the whole name stays;
    // "ns:Item" finds 2 and yields "Item".
    return name.substr(name.find(':') + 1);
}

} // namespace

class ElementReader {
public:
    explicit ElementReader(Repeats repeats) : repeats_(repeats) {}

    void read(Element& element, xmlNode* node) const {
        // A missing attribute comes back as null, which taken() turns into a null string, so the
        // version held before is replaced either way.
        if (element.class_->versioned)
            element.version_ = taken(xmlGetProp(node, BAD_CAST "version"));
        for (const Member& member : element.class_->members) {
            if (member.container.empty()) {
                readOccurrences(element, member, node);
                continue;
            }
            for (xmlNode* container : childrenNamed(node, member.container))
                readOccurrences(element, member, container);
        }
    }

private:
    static std::vector<xmlNode*> childrenNamed(xmlNode* parent, std::string_view name) {
        std::vector<xmlNode*> found;
        for (xmlNode* node = xmlFirstElementChild(parent); node; node = xmlNextElementSibling(node)) {
            if (localName(node) == name)
                found.push_back(node);
        }
        return found;
    }

    // A repeated child element is read into the same child, whereas each occurrence of a list
    // element appends an item, whatever repeats_ says.
    void readOccurrences(Element& element, const Member& member, xmlNode* parent) const {
        for (xmlNode* node : childrenNamed(parent, member.element)) {
            if (member.kind == Kind::Child)
                read(element[member.element], node);
            else if (member.kind != Kind::List)
                readValue(element, member, taken(xmlNodeGetContent(node)));
            else if (member.className.empty())
                element.add(member.element, taken(xmlNodeGetContent(node)));
            else
                read(element.add(member.element), node);
        }
    }

    void readValue(Element& element, const Member& member, const QString& content) const {
        Element::Slot& slot = element.slots_[element.indexOf(member.element, member.kind)];
        // Blank content never erases a value. For Nro 5 and then 7 on an empty slot, LastWins ends
        // with 7, while FirstWins finds the slot filled and keeps 5. A number that does not parse
        // leaves the old one.
        if (content.trimmed().isEmpty() || (repeats_ == Repeats::FirstWins && !slot.isEmpty(member.kind)))
            return;
        if (member.kind == Kind::Text)
            slot.text = content;
        else
            slot.number = Decimal::parse(content.trimmed()).value_or(slot.number);
    }

    Repeats repeats_;
};

bool Element::readDocumentFile(const QString& path) {
    return readElementText(os::readWholeFile(path));
}

bool Element::readElementText(const QByteArray& xml, Repeats repeats) {
    // Without the options that substitute entities and load a DTD, the parser opens nothing that the text names.
    constexpr int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    const std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> document(
        xmlReadMemory(xml.constData(), static_cast<int>(xml.size()), nullptr, nullptr, options), xmlFreeDoc);
    // The check comes before the first write to this element, which is what keeps it unchanged on
    // failure.
    if (!document)
        return false;
    ElementReader(repeats).read(*this, xmlDocGetRootElement(document.get()));
    return true;
}

} // namespace cfe

#include "ground/cfe/element.hpp"

#include "ground/core/text.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace cfe {
namespace {

using Kind = Member::Kind;

QLatin1String latin1(std::string_view text) {
    return {text.data(), static_cast<qsizetype>(text.size())};
}

void openTag(QString& out, std::string_view name) {
    out.append('<').append(latin1(name)).append('>');
}

void closeTag(QString& out, std::string_view name) {
    out.append("</").append(latin1(name)).append(">\n");
}

void writeValue(QString& out, std::string_view name, const QString& value) {
    openTag(out, name);
    out += escaped(value);
    closeTag(out, name);
}

QString attribute(const QString& name, QString value) {
    value.replace('&', "&amp;").replace('<', "&lt;").replace('"', "&quot;");
    return ' ' + name + "=\"" + value + '"';
}

} // namespace

QString withoutForbiddenCharacters(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar character = text[at];
        const bool paired = character.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate();
        if (paired) {
            out += character;
            out += text[++at];
        } else if (!character.isSurrogate() && character != QChar(0xFFFE) && character != QChar(0xFFFF) &&
                   (character >= ' ' || character == '\n' || character == '\t' || character == '\r')) {
            out += character;
        }
    }
    return out;
}

QString escaped(const QString& text) {
    QString out;
    for (const QChar character : withoutForbiddenCharacters(text)) {
        if (character == '&')
            out += "&amp;";
        else if (character == '<')
            out += "&lt;";
        else if (character == '>')
            out += "&gt;";
        else if (character == '\r')
            out += "&#xD;";
        else
            out += character;
    }
    return out;
}

Element::Element(std::string_view className) : class_(&schemaClass(className)), slots_(class_->members.size()) {}

size_t Element::indexOf(std::string_view member, Kind kind) const {
    const auto found = std::ranges::find(class_->members, member, &Member::element);
    if (found == class_->members.end() || found->kind != kind)
        throw std::logic_error(std::string(class_->name) + " has no member " + std::string(member) + " of that kind");
    return static_cast<size_t>(found - class_->members.begin());
}

Element& Element::operator[](std::string_view child) {
    const size_t index = indexOf(child, Kind::Child);
    std::vector<Element>& held = slots_[index].elements;
    return held.empty() ? held.emplace_back(class_->members[index].className) : held.front();
}

Element& Element::set(std::string_view member, const QString& text) {
    const size_t index = indexOf(member, Kind::Text);
    const int longest = class_->members[index].longest;
    const QString allowed = withoutForbiddenCharacters(text);
    slots_[index].text = longest > 0 ? text::cut(allowed, longest) : allowed;
    return *this;
}

Element& Element::set(std::string_view member, Decimal number) {
    slots_[indexOf(member, Kind::Number)].number = number;
    return *this;
}

Element& Element::setVersion(const QString& version) {
    if (!class_->versioned)
        throw std::logic_error(std::string(class_->name) + " has no version");
    version_ = version;
    return *this;
}

Element& Element::add(std::string_view list) {
    const size_t index = indexOf(list, Kind::List);
    return slots_[index].elements.emplace_back(class_->members[index].className);
}

void Element::add(std::string_view list, const QString& text) {
    const size_t index = indexOf(list, Kind::List);
    if (!class_->members[index].className.empty())
        throw std::logic_error("The items of " + std::string(list) + " are not plain texts");
    slots_[index].texts.push_back(text);
}

void Element::remove(std::string_view list, size_t index) {
    const auto drop = [index](auto& items) {
        if (index < items.size())
            items.erase(items.begin() + static_cast<std::ptrdiff_t>(index));
    };
    Slot& slot = slots_[indexOf(list, Kind::List)];
    drop(slot.elements);
    drop(slot.texts);
}

void Element::clear() {
    *this = Element(class_->name);
}

QString Element::text(std::string_view member) const {
    return slots_[indexOf(member, Kind::Text)].text;
}

Decimal Element::number(std::string_view member) const {
    return slots_[indexOf(member, Kind::Number)].number;
}

const std::vector<Element>& Element::items(std::string_view list) const {
    return slots_[indexOf(list, Kind::List)].elements;
}

bool Element::Slot::isEmpty(Kind kind) const {
    switch (kind) {
    case Kind::Text: return QStringView(text).trimmed().isEmpty();
    case Kind::Number: return number == 0;
    case Kind::Child: return elements.empty() || elements.front().isEmpty();
    case Kind::List: break;
    }
    return elements.empty() && texts.empty();
}

bool Element::isEmpty() const {
    return version_.isEmpty() &&
           std::ranges::equal(slots_, class_->members,
                              [](const Slot& slot, const Member& member) { return slot.isEmpty(member.kind); });
}

QString Element::toXml() const {
    QString out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
    const std::string_view space = class_->xmlNamespace;
    write(out, class_->element, space.empty() ? QString() : attribute("xmlns", latin1(space)));
    return out.chopped(1);
}

QString Element::toString() const {
    QString out;
    write(out, class_->element);
    return out;
}

void Element::write(QString& out, std::string_view name, const QString& namespaceDeclaration) const {
    if (name.empty())
        throw std::logic_error(std::string(class_->name) + " has no element of its own: only an owner names it");
    out.append('<').append(latin1(name)).append(namespaceDeclaration);
    if (class_->versioned)
        out += attribute("version", version_);
    out += ">\n";
    const qsizetype contentStart = out.size();
    for (size_t index = 0; index < slots_.size(); ++index) {
        const Member& member = class_->members[index];
        if (member.required || !slots_[index].isEmpty(member.kind))
            writeMember(out, member, slots_[index]);
    }
    if (out.size() == contentStart)
        out.chop(1);
    closeTag(out, name);
}

void Element::writeMember(QString& out, const Member& member, const Slot& slot) {
    if (member.kind == Kind::Text || member.kind == Kind::Number) {
        writeValue(out, member.element, member.kind == Kind::Text ? slot.text : slot.number.toString());
        return;
    }
    if (!member.container.empty()) {
        openTag(out, member.container);
        out += '\n';
    }
    for (const Element& element : slot.elements)
        element.write(out, member.element);
    for (const QString& text : slot.texts)
        writeValue(out, member.element, text);
    if (!member.container.empty())
        closeTag(out, member.container);
}

} // namespace cfe

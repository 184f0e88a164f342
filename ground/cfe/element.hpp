#pragma once

#include "ground/cfe/catalogue.hpp"
#include "ground/core/decimal.hpp"

#include <QString>
#include <vector>

namespace cfe {

/// Which occurrence of a text or a number stays when a document that is being read repeats it.
enum class Repeats { LastWins, FirstWins };

/// One element of the authority's XML, of any class of the catalogue. It is a value: a copy is a whole new tree.
///
///     Element root("dgi_CFEDefType");
///     root["eTck"]["Encabezado"]["IdDoc"].set("Serie", "A").set("Nro", 482);
///     root["eTck"]["Detalle"].add("Item").set("NomItem", "YERBA");
///
/// Members go by the names of their elements and are written in the schema's order, whatever the order of filling.
/// Naming one that the class lacks, or using it as another kind, throws std::logic_error.
class Element {
public:
    explicit Element(std::string_view className);

    Element& operator[](std::string_view child);
    Element& set(std::string_view member, const QString& text);
    Element& set(std::string_view member, Decimal number);
    Element& setVersion(const QString& version);

    /// Appends an empty item to a list. The reference holds until that list changes again.
    Element& add(std::string_view list);
    /// Appends to a list of plain texts.
    void add(std::string_view list, const QString& text);
    /// Drops an item, counted from 0.
    void remove(std::string_view list, size_t index);
    void clear();

    QString text(std::string_view member) const;
    Decimal number(std::string_view member) const;
    const std::vector<Element>& items(std::string_view list) const;
    const QString& version() const { return version_; }
    /// Whether it holds nothing but blanks and zeros, at any depth. Its owner does not write such an element.
    bool isEmpty() const;

    /// A whole document: the declaration, and this element with its namespace. A class without an element name of its
    /// own is written only inside an owner; on its own it throws std::logic_error.
    /// The element is in Canonical XML form, so a signature can take its digest over these very characters.
    QString toXml() const;
    /// This element alone.
    QString toString() const;

    /// Reads the document element of a file over what is held. False, with nothing changed, when it does not parse.
    [[nodiscard]] bool readDocumentFile(const QString& path);
    /// The same from the text of one element. Prefixes are ignored, and so are elements that the class lacks.
    [[nodiscard]] bool readElementText(const QByteArray& xml, Repeats repeats = Repeats::LastWins);

private:
    friend class ElementReader;

    /// What one member holds. A child is made when it is first asked for, so the branches not taken cost nothing.
    struct Slot {
        QString text;
        Decimal number;
        std::vector<Element> elements;
        std::vector<QString> texts;

        bool isEmpty(Member::Kind kind) const;
    };

    size_t indexOf(std::string_view member, Member::Kind kind) const;
    void write(QString& out, std::string_view name, const QString& namespaceDeclaration = {}) const;
    static void writeMember(QString& out, const Member& member, const Slot& slot);

    const SchemaClass* class_;
    QString version_;
    std::vector<Slot> slots_;
};

/// A text as Canonical XML writes it between tags, without the control characters that XML cannot carry.
/// The text without the characters that XML does not allow: controls other than tab and line breaks, unpaired
/// surrogates, U+FFFE and U+FFFF.
QString withoutForbiddenCharacters(const QString& text);
/// The text as XML content: without what XML forbids, and with "&", "<", ">" and carriage returns escaped.
QString escaped(const QString& text);

} // namespace cfe

#pragma once

#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

namespace cfe {

inline constexpr std::string_view cfeNamespace = "http://cfe.dgi.gub.uy";
inline constexpr std::string_view signatureNamespace = "http://www.w3.org/2000/09/xmldsig#";
inline constexpr std::string_view encryptionNamespace = "http://www.w3.org/2001/04/xmlenc#";

/// One child element of a schema class.
struct Member {
    enum class Kind { Text, Number, Child, List };

    Kind kind;
    std::string_view element;        ///< as the authority spells it; of a list, the element of each item
    std::string_view className = {}; ///< of a child, or of a list's items; none for a list of plain texts
    std::string_view container = {}; ///< the element that wraps a list's items, when there is one
    bool required = false;           ///< written even when it is blank or zero
    int longest = 0;                 ///< of a text, in characters, as the schema allows it; 0 for no limit
};

/// One XML type of the authority's schemas. All behaviour is in `Element`: a class is only these data.
struct SchemaClass {
    std::string_view name;
    std::string_view element; ///< the name that it has on its own; an owner gives it another
    std::vector<Member> members;
    std::string_view xmlNamespace = {};
    bool versioned = false; ///< carries the attribute "version"
};

/// Throws std::logic_error for a name that is not in the catalogue.
const SchemaClass& schemaClass(std::string_view name);

/// The words in which the catalogue is written.
namespace catalogue {

using Members = std::vector<Member>;

/// A text that the schema lets hold `longest` characters at most; 0 for no limit.
constexpr Member text(std::string_view element, int longest = 0) {
    return {.kind = Member::Kind::Text, .element = element, .longest = longest};
}
constexpr Member number(std::string_view element) {
    return {Member::Kind::Number, element};
}
constexpr Member child(std::string_view element, std::string_view className) {
    return {Member::Kind::Child, element, className};
}
constexpr Member list(std::string_view element, std::string_view className = {}, std::string_view container = {}) {
    return {Member::Kind::List, element, className, container};
}
constexpr Member required(Member member) {
    member.required = true;
    return member;
}

/// Runs of members that several classes share, one after the other.
Members joined(std::initializer_list<Members> runs);
/// Groups of classes, one after the other.
std::vector<SchemaClass> joinedClasses(std::initializer_list<std::vector<SchemaClass>> groups);

/// The name under which another set of the authority's schemas repeats a type.
struct Renaming {
    std::string_view from, to;
};
/// The classes of `source` that `names` renames, under their new names, their children and items renamed alike.
std::vector<SchemaClass> repeated(const std::vector<SchemaClass>& source, std::span<const Renaming> names);

/// The tree below `dgi_CFEDefType`.
std::vector<SchemaClass> documentClasses();

/// The envelopes of CFEs, the authority's acknowledgements of them, and what its services carry.
std::vector<SchemaClass> messageClasses();

/// The daily report, and the second set's types of the e-Boleta and of the report's ranges.
std::vector<SchemaClass> reportClasses();

/// The types of XML Signature and XML Encryption that the authority's schemas embed.
std::vector<SchemaClass> signatureClasses();

/// The whole catalogue.
std::vector<SchemaClass> allClasses();

} // namespace catalogue
} // namespace cfe

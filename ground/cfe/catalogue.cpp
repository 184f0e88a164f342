#include "ground/cfe/catalogue.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace cfe {

catalogue::Members catalogue::joined(std::initializer_list<Members> runs) {
    Members all;
    for (const Members& run : runs)
        all.insert(all.end(), run.begin(), run.end());
    return all;
}

std::vector<SchemaClass> catalogue::joinedClasses(std::initializer_list<std::vector<SchemaClass>> groups) {
    std::vector<SchemaClass> all;
    for (const std::vector<SchemaClass>& group : groups)
        all.insert(all.end(), group.begin(), group.end());
    return all;
}

std::vector<SchemaClass> catalogue::repeated(const std::vector<SchemaClass>& source, std::span<const Renaming> names) {
    const auto renamed = [names](std::string_view name) {
        const auto found = std::ranges::find(names, name, &Renaming::from);
        return found == names.end() ? name : found->to;
    };
    std::vector<SchemaClass> copies;
    for (const Renaming& name : names) {
        const auto original = std::ranges::find(source, name.from, &SchemaClass::name);
        if (original == source.end())
            throw std::logic_error("No schema class is named " + std::string(name.from));
        SchemaClass& copy = copies.emplace_back(*original);
        copy.name = name.to;
        for (Member& member : copy.members)
            member.className = renamed(member.className);
    }
    return copies;
}

std::vector<SchemaClass> catalogue::allClasses() {
    return joinedClasses({documentClasses(), messageClasses(), reportClasses(), signatureClasses()});
}

const SchemaClass& schemaClass(std::string_view name) {
    static const auto byName = [] {
        std::unordered_map<std::string_view, SchemaClass> classes;
        for (const SchemaClass& entry : catalogue::allClasses()) {
            if (!classes.emplace(entry.name, entry).second)
                throw std::logic_error("Two schema classes are named " + std::string(entry.name));
        }
        return classes;
    }();
    const auto found = byName.find(name);
    if (found == byName.end())
        throw std::logic_error("No schema class is named " + std::string(name));
    return found->second;
}

} // namespace cfe

/*
 * Joins runs of members into one list, and finds a schema class by name in a map that is filled
 * once from the document and message classes.
 */
#include "shared/cfe/catalogue.hpp"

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

const SchemaClass& schemaClass(std::string_view name) {
    static const auto byName = [] {
        std::unordered_map<std::string_view, SchemaClass> classes;
        // Document classes go in first, and emplace keeps an existing entry, so they win over a
        // message class of the same name.
        for (const SchemaClass& entry : catalogue::documentClasses())
            classes.emplace(entry.name, entry);
        for (const SchemaClass& entry : catalogue::messageClasses())
            classes.emplace(entry.name, entry);
        return classes;
    }();
    const auto found = byName.find(name);
    if (found == byName.end())
        throw std::logic_error("No schema class is named " + std::string(name));
    // The map never changes once built, so the reference stays valid.
    return found->second;
}

} // namespace cfe

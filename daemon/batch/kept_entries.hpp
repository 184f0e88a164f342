#pragma once
#include <map>
#include <optional>

namespace noctar {

/// Puts back the entries of a map as a savepoint kept them: each as it was, or gone where it was not there yet.
template <class Key, class Value>
void restoreKept(std::map<Key, Value>& entries, std::map<Key, std::optional<Value>>& kept) {
    for (auto& [key, before] : kept) {
        if (before)
            entries.insert_or_assign(key, std::move(*before));
        else
            entries.erase(key);
    }
}

} // namespace noctar

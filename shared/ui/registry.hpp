#pragma once
#include <QStringList>
#include <functional>
#include <map>

namespace ui {

/// The screens and reports of one program that can be started by name, without arguments. Names ignore case.
template <class Host>
class Registry {
public:
    using Module = std::function<void(Host&)>;

    void add(const QString& name, Module module) { modules_[name.toLower()] = std::move(module); }

    /// Null when no module has the name.
    const Module* find(const QString& name) const {
        const auto found = modules_.find(name.toLower());
        return found == modules_.end() ? nullptr : &found->second;
    }

    QStringList names() const {
        QStringList names;
        for (const auto& entry : modules_)
            names << entry.first;
        return names;
    }

private:
    std::map<QString, Module> modules_;
};

} // namespace ui

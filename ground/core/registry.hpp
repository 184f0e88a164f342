#pragma once
#include <QStringList>
#include <functional>
#include <map>

namespace modules {

/// The screens and reports of one program that can be started by name, without arguments. Names ignore case.
template <class Host>
class Registry {
public:
    using Module = std::function<void(Host&)>;

    /// What a list of the modules says of one: its title, under the heading of its group.
    struct About {
        QString title{};
        QString group{};
    };

    void add(const QString& name, Module module, About about = {}) {
        modules_[name.toLower()] = {std::move(module), std::move(about)};
    }

    /// Null when no module has the name.
    const Module* find(const QString& name) const {
        const auto found = modules_.find(name.toLower());
        return found == modules_.end() ? nullptr : &found->second.module;
    }

    QStringList names() const {
        QStringList names;
        for (const auto& entry : modules_)
            names << entry.first;
        return names;
    }

    About about(const QString& name) const {
        const auto found = modules_.find(name.toLower());
        return found == modules_.end() ? About{} : found->second.about;
    }

private:
    struct Entry {
        Module module;
        About about;
    };

    std::map<QString, Entry> modules_;
};

} // namespace modules

#pragma once
#include "ground/core/context.hpp"
#include "ground/core/registry.hpp"
#include "ground/core/value.hpp"

namespace backoffice {

class Office;
using Modules = modules::Registry<Office>;

/// The context of the back office's screens. Forms call their prompts directly; a prompt reaches its form by name,
/// through here, so the two never depend on each other.
class Office : public Context {
public:
    Office(const Context& context, const Modules& modules) : Context(context), modules_(modules) {}

    /// Runs a module and waits for it, or says that there is no such module. A module that is already open beneath
    /// is not opened a second time.
    void open(const QString& module, const Value& argument = {});
    /// Whether a module of that name is registered.
    bool offers(const QString& module) const { return modules_.find(module) != nullptr; }
    /// Whether the module is waiting beneath the screen in front.
    bool isOpen(const QString& module) const { return open_.contains(module, Qt::CaseInsensitive); }
    /// What the module in front was opened on; null for nothing in particular.
    const Value& argument() const { return argument_; }

private:
    const Modules& modules_;
    QStringList open_;
    Value argument_;
};

/// Whether the sales preferences force prices, so that none may be added from a prompt.
bool pricesForced(Context& context);

/// A VAT's name and today's rate, as a form shows them beside a price that is entered without it: "BASICA 22,00 %".
QString vatCaption(Context& context, int vat);

} // namespace backoffice

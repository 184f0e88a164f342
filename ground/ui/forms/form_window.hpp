#pragma once
#include "ground/ui/forms/model/form.hpp"
#include "ground/ui/forms/window.hpp"

namespace forms {

/// The screen of a maintenance form. Add the form's own commands, if it has any, and then `edit()`.
class FormWindow : public Window {
public:
    /// As a panel it fills the display.
    FormWindow(Form& form, QString program);

    /// Cerrar and Esc close the form from any level, and the button Salir goes back one.
    void closeOnEscape() { closesOnEscape_ = true; }
    void deleteOnlyWhen(ui::Condition allowed) { deletable_ = std::move(allowed); }

    /// A line of advice under the last level.
    void advise(const QString& advice) { advice_ = advice; }

    /// Runs the form with a card for each level and a tab for each page.
    void edit();
    /// Runs it with a layout of its own, which must hold every entry's field and every grid's list in their order.
    void edit(const ui::Item& body);

private:
    ui::Item buttonFor(const Command& command) override;
    std::vector<ui::Item> tools();
    void addActions();
    void addBrowsing();

    Form& form_;
    ui::Condition deletable_;
    QString advice_;
    bool closesOnEscape_ = false;
};

/// Runs a form that has no commands of its own.
void edit(Form& form, const QString& program);

} // namespace forms

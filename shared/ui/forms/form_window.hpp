#pragma once
#include "shared/ui/forms/model/form.hpp"
#include "shared/ui/forms/window.hpp"

namespace forms {

/// The screen of a maintenance form. Add the form's own commands, if it has any, and then `edit()`.
class FormWindow : public Window {
public:
    /// As a panel it fills the display, and its banner also names the user, the workstation, the branch and the date.
    FormWindow(Form& form, QString program, Shape shape = Shape::Dialog);

    /// Esc closes the form from any level; the button still goes back one.
    void closeOnEscape() { closesOnEscape_ = true; }
    void deleteOnlyWhen(ui::Condition allowed) { deletable_ = std::move(allowed); }

    /// Runs the form with a card for each level and a tab for each page.
    void edit();
    /// Runs it with a layout of its own, which must hold every entry's field and every grid's list in their order.
    void edit(const ui::Item& body);

private:
    ui::Item toolbar();
    void addActions();
    void addBrowsing();

    Form& form_;
    ui::Condition deletable_;
    bool closesOnEscape_ = false;
};

/// Runs a form that has no commands of its own.
void edit(Form& form, const QString& program);

} // namespace forms

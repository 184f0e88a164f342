#pragma once
#include "backoffice/office/office.hpp"

namespace backoffice {

/// Every form and prompt of the back office that can be opened by name. A folder joins with a file
/// `modules.cpp`, which the build finds by a line of this form:
///
///     void addTaxModules(Modules& modules) {
Modules modules();

/// Opens one of them by itself, under the name of the workstation's user and branch, and returns when it closes.
void runModule(Context& context, const QString& module);

/// The menu of `OPCION` whose options are the back office's forms, each naming its module in `MenuOptPrg`.
inline constexpr int backOfficeMenu = 985;

/// One entry of the back office's menu.
struct MenuChoice {
    QString group;
    QString title;
    QString module;
};

/// The forms of the back-office menu that `RIGHTS` gives the user and that are registered, grouped and titled as the
/// registry groups and titles them, the groups in alphabetical order and the forms in the menu's order within each.
std::vector<MenuChoice> menuOf(Context& context, int user);

} // namespace backoffice

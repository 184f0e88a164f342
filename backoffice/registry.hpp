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

} // namespace backoffice

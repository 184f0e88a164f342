#pragma once
#include "daemon/dispatcher/dispatcher.hpp"
#include "ground/ui/menus.hpp"

namespace noctar {

/// What the window opens of the back office. Noctar's start-up gives it, as the daemon knows no form.
struct BackOffice {
    /// The forms that the window's user may open, each titled as its menu shows it. Asked once the daemon has bound
    /// its user, who is whom the menu is for.
    std::function<std::vector<ui::MenuEntry>()> menu;
    std::function<UnitPrice(const MissingPrice&)> askPrice; ///< 0 when the person gives none
};

/// Runs the daemon inside its status window, on the context's desk. False when another daemon is registered.
bool runInWindow(Context& context, const RunMode& mode, const BackOffice& office,
                 const std::function<bool()>& terminating);

} // namespace noctar

#pragma once
#include "ground/ui/screen.hpp"

namespace ui {

/// Pops up a menu of the entries that are available, and runs the one chosen; nothing when none is. It hangs from the
/// pad of the menu bar that has its name, and stands in the middle of the display when there is none.
void popUpMenu(Desk& desk, const QString& name, const std::vector<MenuEntry>& entries);

/// Gives a dialog the pads "Acciones", "Ver" and "Ayuda", which stand for its ordinary keys, and its help on F1.
void addStandardMenus(Screen& screen, const Action& confirm, const QString& help);

} // namespace ui

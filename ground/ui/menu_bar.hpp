#pragma once
#include "ground/ui/screen.hpp"
#include "ground/ui/view.hpp"

namespace ui {

/// The strip of a screen's menu pads. `margin` is where the first caption begins.
QWidget* menuBar(Stage& stage, const std::vector<Screen::Menu>& menus, int margin);

/// Where the foremost pad with that caption lies in the window.
QRect padArea(const QWidget& window, const QString& caption);

} // namespace ui

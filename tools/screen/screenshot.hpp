#pragma once
#include <QStringList>

namespace tools {

/// The modules of both programs, and "Tillor" for the till from its start.
QStringList screenNames();

/// Opens a module on a demo shop of its own, follows the script and saves what is then on the display. A step is the
/// size of the display ("1920x1080"), the name of a key as the key strip writes it ("F10", "Enter", "Alt+A"; the arrows
/// are "Up", "Down", "Left" and "Right"), or else a text to type.
void takeScreenshot(const QString& module, const QString& pngFile, const QStringList& script);

} // namespace tools

/*
 * Turns typed characters into keystrokes and keys into the Spanish labels shown to the operator.
 */
#include "ground/ui/model/keys.hpp"

#include <map>

namespace ui {

Keystroke keystrokeFor(QChar symbol) {
    if (symbol == '\r' || symbol == '\n')
        return {Enter, {}};
    if (symbol == '\t')
        return {Tab, {}};
    // Qt numbers its letter keys by their capitals, so 'c' gives the key C while the text keeps
    // the small letter as typed.
    return {Key(static_cast<Qt::Key>(symbol.toUpper().unicode())), symbol};
}

QString keyName(Key key) {
    static const std::map<Qt::Key, QString> names{
        {Qt::Key_Return, "Enter"},   {Qt::Key_Escape, "Esc"},  {Qt::Key_Tab, "Tab"},
        {Qt::Key_Space, "Espacio"},  {Qt::Key_Up, "↑"},        {Qt::Key_Down, "↓"},
        {Qt::Key_Left, "←"},         {Qt::Key_Right, "→"},     {Qt::Key_PageUp, "RePág"},
        {Qt::Key_PageDown, "AvPág"}, {Qt::Key_Home, "Inicio"}, {Qt::Key_End, "Fin"},
        {Qt::Key_Delete, "Supr"},    {Qt::Key_Insert, "Ins"},  {Qt::Key_Backtab, "Mayús+Tab"},
    };
    QString name;
    if (key.keyboardModifiers() & Qt::ControlModifier)
        name += "Ctrl+";
    if (key.keyboardModifiers() & Qt::AltModifier)
        name += "Alt+";
    // The lookup ignores modifiers, which are already in the prefix; Shift gets none.
    if (const auto found = names.find(key.key()); found != names.end())
        return name + found->second;
    // The function keys are numbered consecutively, so F3 lies 2 above F1 and gives "F3".
    if (key.key() >= Qt::Key_F1 && key.key() <= Qt::Key_F12)
        return name + "F" + QString::number(key.key() - Qt::Key_F1 + 1);
    return name + QChar(static_cast<char16_t>(key.key()));
}

} // namespace ui

#pragma once
#include <QString>

namespace ui {

/// A key with its modifiers. The keypad's Enter is the same key as the main one.
using Key = QKeyCombination;

inline namespace keys {

inline constexpr Key Enter{Qt::Key_Return}, Esc{Qt::Key_Escape}, Space{Qt::Key_Space};
inline constexpr Key Tab{Qt::Key_Tab}, ShiftTab{Qt::Key_Backtab};
inline constexpr Key Up{Qt::Key_Up}, Down{Qt::Key_Down}, Left{Qt::Key_Left}, Right{Qt::Key_Right};
inline constexpr Key PageUp{Qt::Key_PageUp}, PageDown{Qt::Key_PageDown}, Home{Qt::Key_Home}, End{Qt::Key_End};
inline constexpr Key Backspace{Qt::Key_Backspace}, Delete{Qt::Key_Delete}, Insert{Qt::Key_Insert};
inline constexpr Key F1{Qt::Key_F1}, F2{Qt::Key_F2}, F3{Qt::Key_F3}, F4{Qt::Key_F4}, F5{Qt::Key_F5}, F6{Qt::Key_F6};
inline constexpr Key F7{Qt::Key_F7}, F8{Qt::Key_F8}, F9{Qt::Key_F9}, F10{Qt::Key_F10}, F11{Qt::Key_F11};
inline constexpr Key F12{Qt::Key_F12};

/// The key of a digit or a capital letter.
constexpr Key character(char symbol) {
    return {static_cast<Qt::Key>(symbol)};
}

constexpr Key ctrl(Key key) {
    return Key(Qt::ControlModifier, key.key());
}

constexpr Key alt(char capital) {
    return Key(Qt::AltModifier, character(capital).key());
}

} // namespace keys

struct Keystroke {
    Key key;
    QString text;              ///< what it types; empty for a command key
    quint64 time = 0;          ///< in milliseconds from no particular moment; it tells a scanner from a person
    bool fromCloseBox = false; ///< an Esc that stands for the window's close box
};

/// The keystroke that types one character. Line ends are Enter.
Keystroke keystrokeFor(QChar symbol);

/// The name that the key strip shows: "F10", "Enter", "Alt+C".
QString keyName(Key key);

} // namespace ui

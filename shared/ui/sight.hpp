#pragma once
#include <QStringList>
#include <vector>

class QWidget;

namespace ui {

/// What a person at the desk can read on the screen in front, in words.
struct Sight {
    struct Reading {
        QString label;
        QString text;
    };
    struct Target {
        QString caption;
        QWidget* widget;
    };

    QStringList texts;            ///< everything but the rows of lists
    std::vector<Reading> values;  ///< fields and labelled values
    QString focus;                ///< the label of the field that has the focus
    QList<QStringList> lists;     ///< each row's cells joined by " | "
    QString currentRow;           ///< of the list that has the focus, or else of the first
    QStringList keys;             ///< those of the strip that are not dimmed, as "F10 Continuar"
    std::vector<Target> buttons;  ///< whatever has a caption and takes a click
    std::vector<QWidget*> tables; ///< the widgets of `lists`
    QString status;
    QString strip;
};

} // namespace ui

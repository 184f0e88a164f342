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

    QStringList texts;           ///< everything but the rows of lists
    std::vector<Reading> values; ///< fields and labelled values
    QString focus;               ///< the label of the field that has the focus
    QList<QStringList> lists;    ///< each row's cells joined by " | "
    QString currentRow;          ///< of the list that has the focus, or else of the first
    QStringList keys;            ///< those of the strip that are not dimmed, as "F10 Continuar"
    QStringList boxed;           ///< the names of the keys that have a box in the strip, dimmed or not
    QStringList handled;         ///< the function keys, and Enter, that the screen's own commands take just now
    std::vector<Target> buttons; ///< whatever has a caption and takes a click
    QStringList dimmed;          ///< the captions of buttons that take no click just now
    QStringList cut;             ///< the texts shown cut short, with an ellipsis, and the lines shown in part
    /// Of a passage, a text that scrolls when it has less room than it needs: the lines that show whole, in order.
    QStringList inView;
    std::vector<QWidget*> tables; ///< the widgets of `lists`
    QString status;
    QString strip;
    QString behind; ///< the title of the panel that closed last, while its picture is still behind the front
    /// While a box is in front: the texts and the active keys of the panel that it stands over, as last painted, or
    /// "behind" alone when that panel's picture stands in for what lies under it.
    QStringList beneath;
};

} // namespace ui

#pragma once
#include "ground/ui/layout.hpp"

#include <QStringList>

namespace ui {

/// What an `Item` declares. Only the kit reads it.
struct Node {
    enum class Kind {
        Column,
        Row,
        Form,
        Group,
        Tabs,
        Field,
        List,
        Label,
        Note,
        Heading,
        Headline,
        Badge,
        Indicator,
        Value,
        Figure,
        Total,
        Picture,
        Icon,
        Button,
        Tool,
        KeyButton,
        Gap,
        Custom,
    };

    explicit Node(Kind kind, std::vector<Item> children = {}) : kind(kind), children(std::move(children)) {}

    Kind kind;
    std::vector<Item> children;
    QStringList pageTitles;
    Words label;
    Words text;
    Field* field = nullptr;
    ListModel* list = nullptr;
    Scroll* scroll = nullptr; ///< of a passage
    Action action;
    Condition enabled;
    Condition preferred; ///< of a button: it stands out from the others
    Condition alert;     ///< of a figure
    Condition shown;
    std::function<Tone()> tone;
    Glyph glyph = Glyph::None;
    QString tip;
    Key key;
    std::function<QWidget*()> make;
    int stretch = 0;
    int width = 0;
    int leastWidth = 0;
    int height = 0;
    int rows = 9;
    bool large = false;
    bool centred = false;
    bool paidOut = false;
};

} // namespace ui

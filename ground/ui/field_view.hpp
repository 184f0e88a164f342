#pragma once
#include "ground/ui/view.hpp"

class QLineEdit;
class QPlainTextEdit;

namespace ui {

/// Draws a field. While it has the focus, one of Qt's editors lies inside it and is handed the keys; the windowing
/// system's own focus plays no part, so it works the same without a window manager and with several desks at once.
class FieldView : public View {
public:
    FieldView(Stage& stage, const Node& node);
    /// As the editor of a list's cell: it fills whatever room it is given.
    FieldView(Stage& stage, Field& field, Condition focused, QWidget* parent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    void refresh() override;
    void describe(Sight& sight) const override;
    QRegion covers() const override;
    const Control* control() const override { return &field_; }
    bool take(const Keystroke& stroke) override;

private:
    struct Look {
        QString text;
        bool focused = false;
        bool enabled = true;
        bool operator==(const Look&) const = default;
    };

    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintCheck(QPainter& painter) const;
    void paintAdornment(QPainter& painter) const;
    bool adorned() const;
    /// What the text needs while the field only shows it; 0 while it can be edited.
    int shownWidth() const;
    /// The least width that the layout was last told; a text that needs more asks for a new layout.
    mutable int leastWidthGiven_ = 0;
    QRect frameArea() const;
    QRect textArea() const;

    void makeEditor();
    void refreshEditor();
    bool editLine(const Keystroke& stroke);
    bool editMemo(const Keystroke& stroke);
    bool editChoice(const Keystroke& stroke);
    bool editCheck(const Keystroke& stroke);

    Field& field_;
    Condition focused_;
    Type type_;
    bool fills_;
    bool inCell_ = false;
    Look look_;
    QWidget* editor_ = nullptr;
    QLineEdit* line_ = nullptr;
    QPlainTextEdit* memo_ = nullptr;
    std::pair<int, int> editorShows_{-1, -1}; ///< the field's revision and the arrival of the focus
    bool cursorShown_ = false;
};

} // namespace ui

#pragma once
#include "ground/ui/screen.hpp"
#include "ground/ui/view.hpp"

class QBoxLayout;

namespace ui {

/// The widgets of one screen: its content inside the banner, heading, status line and key strip that all share.
class Frame : public QWidget, public Grounding {
public:
    Frame(const Screen& screen, Stage stage, QWidget& window);
    ~Frame() override;

    const Theme& theme() const { return stage_.theme; }
    void refresh(bool inFront, bool busy = false);
    void describe(Sight& sight) const;
    /// Offers a key to the view of a control.
    bool offer(const Control& control, const Keystroke& stroke);
    /// A panel's page, or a dialog's card.
    Ground ground() const override;

private:
    bool isPanel() const { return screen_.shape() == Screen::Shape::Panel; }
    bool isMenu() const { return screen_.shape() == Screen::Shape::Menu; }
    bool isSheet() const { return screen_.shape() == Screen::Shape::Sheet; }
    QWidget* keyStrip();
    void addWhen(QBoxLayout& layout, QWidget* widget, Condition shown);
    void placeSheet();
    /// Where a dialog's card is drawn.
    QRect sheetBox() const;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent*) override;

    const Screen& screen_;
    Stage stage_;
    QWidget* sheet_;    ///< the whole frame for a panel, the card for a dialog
    int cardWidth_ = 0; ///< a dialog widens for a longer text and never narrows again
};

} // namespace ui

#pragma once
#include "ground/ui/model/keys.hpp"
#include "ground/ui/theme.hpp"

#include <QWidget>
#include <functional>

namespace ui {

/// The one top-level window of a desk. It alone takes the keyboard, and passes every keystroke to the queue.
class Window : public QWidget {
public:
    Window(const QString& program, std::function<void(const Keystroke&)> enqueue);

    Theme theme() const { return Theme(size()); }

    /// What is said while no screen is open.
    void setStatus(const QString& text);
    const QString& status() const { return status_; }
    /// The message strip floats over every screen; blank hides it.
    void setStrip(const QString& text);
    const QString& strip() const { return stripText_; }
    void raiseStrip();

private:
    class Strip;

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent*) override;
    void pressed(const QKeyEvent& event);

    std::function<void(const Keystroke&)> enqueue_;
    QString status_;
    QString stripText_;
    Strip* strip_;
};

/// The programs' own mark, a till roll with its torn edge.
void drawMark(QPainter& painter, const QRect& square);

} // namespace ui

/*
 * Draws one page of a document at a time and lets keys or the wheel scroll it. `preview` owns the
 * page number and `Sheet` reads it by reference, so turning a page is a change of that number and
 * a repaint. The picture is made anew in `paintEvent` only when the page or the resolution has
 * changed; scrolling reuses it.
 */
#include "ground/ui/viewers/preview.hpp"

#include "ground/report/composer.hpp"
#include "ground/report/output/drawing.hpp"
#include "ground/report/printer.hpp"
#include "ground/ui/kit.hpp"
#include "ground/ui/theme.hpp"

#include <QPainter>
#include <QPointer>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>

namespace ui {
namespace {

/// A sheet on the desk, as wide as reading it needs, moved up and down under the eye.
class Sheet : public QWidget {
public:
    Sheet(const report::Document& document, const int& page) : document_(document), page_(page) {}

    /// In eighths of the height in view.
    void slide(int steps) {
        // `top_` may go out of range here; `paintEvent` clamps it, once the picture's height is
        // known to be current.
        top_ += steps * height() / 8;
        update();
    }

private:
    void paintEvent(QPaintEvent*) override {
        const Theme theme(window()->size());
        const int margin = theme.px(16);
        const report::Page& page = document_.pages[page_];
        // 25.4 mm make an inch: 800 pixels of free width for a page 210 mm wide give 800 * 25.4 /
        // 210, cut to 96 dots per inch.
        const int fitting = static_cast<int>((width() - 2 * margin) * 25.4 / page.size.width());
        const int dotsPerInch = std::min(theme.px(130), fitting);
        // `exchange` returns the old pair and the comparison sees the new one; the initial page of
        // -1 forces the first drawing.
        if (std::exchange(drawn_, {page_, dotsPerInch}) != drawn_) {
            picture_ = report::picture(page, dotsPerInch);
            top_ = 0;
        }
        top_ = std::clamp(top_, 0, std::max(0, picture_.height() + 2 * margin - height()));

        QPainter painter(this);
        theme.drawBox(painter, rect(), colour::line, Qt::transparent, 0, 12);
        painter.drawImage((width() - picture_.width()) / 2, margin - top_, picture_);
    }

    void wheelEvent(QWheelEvent* event) override { slide(event->angleDelta().y() > 0 ? -1 : 1); }

    const report::Document& document_;
    const int& page_;
    std::pair<int, int> drawn_{-1, 0};
    QImage picture_;
    int top_ = 0;
};

} // namespace

void preview(Context& context, const report::Document& document) {
    const int pages = static_cast<int>(document.pages.size());
    // Without this return `paintEvent` would index an empty `pages`.
    if (pages == 0)
        return context.person.tell("El documento no tiene páginas");
    int page = 0;
    QPointer<Sheet> sheet;
    const auto turn = [&](int by) {
        page += by;
        sheet->update();
    };

    Panel panel(context, "Vista previa");
    panel.setHeading([&] { return QString("%1 · página %2 de %3").arg(document.title).arg(page + 1).arg(pages); });
    panel.content(custom([&] { return sheet = new Sheet(document, page); }).stretch());
    panel.key(Up, "Subir", [&] { sheet->slide(-1); });
    panel.key(Down, "Bajar", [&] { sheet->slide(+1); });
    // `turn` checks no bounds; the conditions on these two keys keep `page` between 0 and `pages`
    // - 1.
    panel.key(PageUp, "Página anterior", [&] { turn(-1); }).when([&] { return page > 0; });
    panel.key(PageDown, "Página siguiente", [&] { turn(+1); }).when([&] { return page + 1 < pages; });
    panel.key(F10, "Imprimir", [&] {
        if (report::print(context, document))
            panel.accept();
    });
    panel.hint(Esc, "Cerrar");
    panel.run();
}

} // namespace ui

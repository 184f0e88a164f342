#include "ground/ui/desk.hpp"

#include "ground/ui/frame.hpp"
#include "ground/ui/showing.hpp"
#include "ground/ui/theme.hpp"
#include "ground/ui/window.hpp"

#include <QBackingStore>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>

namespace ui {
namespace {

/// What a panel that closed showed, stretched should the window change its size meanwhile.
class Picture final : public QWidget {
public:
    Picture(QWidget* parent, QImage image) : QWidget(parent), image_(std::move(image)) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    /// Copied from what the window shows of `area` only before the window next paints or changes, as the screen that
    /// waits for the next key puts the picture away before it paints: the copy was most of what closing a panel cost.
    Picture(QWidget& window, QRect area) : QWidget(&window), store_(window.backingStore()), area_(area) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        shownBefore_ = shown()->cacheKey();
        window.installEventFilter(this);
        window.windowHandle()->installEventFilter(this);
    }

private:
    /// The image that the window paints into, when it is one.
    const QImage* shown() const {
        const QPaintDevice* const painted = store_ ? store_->paintDevice() : nullptr;
        return painted && painted->devType() == QInternal::Image ? static_cast<const QImage*>(painted) : nullptr;
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::UpdateRequest || type == QEvent::Expose || type == QEvent::Resize || type == QEvent::Paint)
            take();
        return QWidget::eventFilter(watched, event);
    }

    /// An image changes its key whenever it is painted into or made anew: then what it showed is gone.
    void take() {
        if (!store_)
            return;
        if (const QImage* image = shown(); image && image->cacheKey() == shownBefore_) {
            image_ = image->copy(area_);
            image_.setDevicePixelRatio(image->devicePixelRatio());
        }
        store_ = nullptr;
        parentWidget()->removeEventFilter(this);
        if (QWindow* const handle = parentWidget()->windowHandle())
            handle->removeEventFilter(this);
    }

    void paintEvent(QPaintEvent*) override {
        take();
        QPainter painter(this);
        // Should the window have painted before the picture was taken, the page at least hides what lay beneath.
        if (image_.isNull())
            return painter.fillRect(rect(), colour::page);
        painter.drawImage(rect(), image_);
    }

    QBackingStore* store_ = nullptr;
    QRect area_;
    qint64 shownBefore_ = 0;
    QImage image_;
};

} // namespace

Desk::Desk(Clock& clock, QString program, NumberStyle numbers)
    : clock_(clock), program_(std::move(program)), numbers_(numbers),
      window_(std::make_unique<Window>(program_, [this](const Keystroke& stroke) {
          if (!busy_)
              queue_.push_back({.stroke = stroke, .whileStandingBy = standsBy_});
      })) {}

Desk::~Desk() = default;

Desk& Desk::of(Context& context) {
    auto* desk = dynamic_cast<Desk*>(&context.person);
    if (!desk)
        throw std::logic_error("A screen was opened in a context whose person is not a ui::Desk");
    return *desk;
}

void Desk::openFullScreen() {
    // Without a window manager nobody else would give the window its size.
    window_->setGeometry(window_->screen()->geometry());
    window_->showFullScreen();
    window_->activateWindow();
}

void Desk::open(QSize size, bool takesFocus) {
    window_->resize(size);
    window_->setAttribute(Qt::WA_ShowWithoutActivating, !takesFocus);
    window_->show();
    if (takesFocus)
        window_->activateWindow();
    catchUp();
}

void Desk::setWindowTitle(const QString& title) {
    window_->setWindowTitle(title);
}

QWidget& Desk::window() const {
    return *window_;
}

const Screen* Desk::front() const {
    return stack_.empty() ? nullptr : &stack_.back()->screen();
}

int Desk::frontSerial() const {
    return stack_.empty() ? 0 : stack_.back()->serial();
}

Sight Desk::sight() const {
    Sight sight;
    if (stack_.empty())
        sight.status = window_->status();
    else
        stack_.back()->describe(sight);
    if (backdrop_)
        sight.behind = backdropTitle_;
    if (!stack_.empty() && stack_.back()->screen().shape() == Screen::Shape::Box) {
        const auto panel = std::find_if(std::next(stack_.rbegin()), stack_.rend(), [](const Showing* showing) {
            return showing->screen().shape() == Screen::Shape::Panel;
        });
        if (backdrop_ && (panel == stack_.rend() || backdropSerial_ >= (*panel)->serial())) {
            sight.beneath << backdropTitle_;
        } else if (panel != stack_.rend()) {
            Sight under;
            (*panel)->describe(under);
            sight.beneath << under.texts << under.keys;
        }
    }
    sight.strip = window_->strip();
    sight.texts << sight.status << sight.strip;
    sight.texts.removeAll(QString());
    return sight;
}

void Desk::showStatus(const QString& text) {
    if (stack_.empty())
        window_->setStatus(text);
    else
        stack_.back()->screen().workSays_ = text;
    paintNow();
}

void Desk::notify(const QString& text) {
    constexpr int seconds = 3;
    showOnStrip(text, seconds, 1);
}

void Desk::showOnStrip(const QString& text, int seconds, int priority) {
    if (stripUntil_ && clock_.elapsed() >= *stripUntil_)
        clearStrip();
    if (priority <= stripPriority_)
        return;
    stripPriority_ = priority;
    stripUntil_ = seconds > 0 ? std::optional(clock_.elapsed() + std::chrono::seconds(seconds)) : std::nullopt;
    stripShown_ = text;
    paintStrip();
    paintNow();
}

void Desk::clearStrip() {
    stripPriority_ = 0;
    stripUntil_.reset();
    stripShown_.clear();
    paintStrip();
}

void Desk::keepOnStrip(const QString& warning) {
    if (warning.isEmpty() || stripKept_.contains(warning))
        return;
    stripKept_ += warning;
    paintStrip();
    paintNow();
}

void Desk::keepInSight(const QString& about, const QString& text) {
    const auto kept = std::ranges::find(keptInSight_, about, &KeptInSight::about);
    if (kept == keptInSight_.end())
        keptInSight_.push_back({about, text, ++keptInSightCount_});
    else
        *kept = {about, text, ++keptInSightCount_};
    paintStrip();
    paintNow();
}

void Desk::letGo(const QString& about) {
    if (std::erase_if(keptInSight_, [&](const KeptInSight& kept) { return kept.about.startsWith(about); }) == 0)
        return;
    paintStrip();
    paintNow();
}

void Desk::paintStrip() {
    QStringList lines = stripKept_;
    // One line a kind: the one kept last, and how many more of its kind there are.
    struct Kind {
        QString name;
        const KeptInSight* last = nullptr;
        int count = 0;
    };
    std::vector<Kind> kinds;
    for (const KeptInSight& kept : keptInSight_) {
        const QString name = kept.about.section(": ", 0, 0);
        auto kind = std::ranges::find(kinds, name, &Kind::name);
        if (kind == kinds.end())
            kind = kinds.insert(kinds.end(), {.name = name});
        if (!kind->last || kind->last->order < kept.order)
            kind->last = &kept;
        ++kind->count;
    }
    for (const Kind& kind : kinds)
        lines += kind.count == 1 ? kind.last->text : QString("%1 (y %2 más)").arg(kind.last->text).arg(kind.count - 1);
    if (!stripShown_.isEmpty())
        lines += stripShown_;
    window_->setStrip(lines.join('\n'));
}

void Desk::type(const QString& text) {
    QString keys = text;
    if (busy_)
        return;
    const int taker = scanTaker();
    for (const QChar symbol : keys.replace("\r\n", "\r"))
        queue_.push_back({.stroke = keystrokeFor(symbol), .scannedFor = taker, .whileStandingBy = standsBy_});
}

int Desk::scanTaker() const {
    const auto taker = std::find_if(stack_.rbegin(), stack_.rend(),
                                    [](const Showing* showing) { return showing->screen().doesTakeScans(); });
    return taker == stack_.rend() ? 0 : (*taker)->serial();
}

bool Desk::isOpen(int serial) const {
    return std::ranges::any_of(stack_, [serial](const Showing* showing) { return showing->serial() == serial; });
}

std::deque<Desk::Input>::iterator Desk::nextForFront() {
    const auto isStale = [this](const Input& input) { return input.scannedFor != 0 && !isOpen(input.scannedFor); };
    if (std::erase_if(queue_, isStale) > 0)
        notify("Se descartó lo que leyó el escáner para una pantalla que ya se cerró");
    const int front = frontSerial();
    return std::ranges::find_if(
        queue_, [front](const Input& input) { return input.scannedFor == 0 || input.scannedFor == front; });
}

void Desk::pressNext(Key key) {
    queue_.push_front({{key, {}}});
}

std::optional<Key> Desk::waitForKey(Duration patience) {
    const Duration deadline = clock_.elapsed() + patience;
    // What closed over the screen in front is no longer so, as it waits for the key: its picture goes before the
    // painting, which shows the screen as it is.
    frontWaits(frontSerial());
    paintNow();
    while (const std::optional<Input> input = take(deadline)) {
        if (!input->click)
            return input->stroke.key;
        if (input->serial == frontSerial())
            input->click();
    }
    return std::nullopt;
}

bool Desk::cancelConfirmed() {
    return escapePressed() && confirm("¿Cancela el programa? (S/N)", {}, Answer::No);
}

bool Desk::escapePressed() {
    paintNow();
    const auto escape = std::ranges::find(queue_, Esc, [](const Input& input) { return input.stroke.key; });
    if (escape == queue_.end())
        return false;
    queue_.erase(escape);
    return true;
}

bool Desk::escapePressedWithin(Duration patience) {
    const Duration deadline = clock_.elapsed() + patience;
    while (!escapePressed()) {
        const Duration left = deadline - clock_.elapsed();
        if (left <= Duration::zero())
            return false;
        if (driver_) {
            alarm_ = deadline;
            const QScopedValueRollback alone(waitsForEscape_, true);
            driver_->awaitInput();
            alarm_.reset();
            continue;
        }
        QTimer alarm;
        alarm.setSingleShot(true);
        alarm.start(left);
        for (const std::size_t waiting = queue_.size(); queue_.size() == waiting && alarm.isActive();)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void Desk::standBy(Duration wakeAt) {
    catchUp();
    const QScopedValueRollback standing(standsBy_, true);
    if (!driver_) {
        QCoreApplication::processEvents();
        return;
    }
    alarm_ = wakeAt;
    driver_->awaitInput();
    alarm_.reset();
}

void Desk::standByBusy(Duration wakeAt) {
    // The screen shows as it was once the program paints it next, as it does when the question ends.
    const QScopedValueRollback busy(busy_, true);
    standBy(wakeAt);
}

std::optional<Desk::Input> Desk::take(std::optional<Duration> deadline) {
    // Keys typed ahead are not painted for, and the work left for after a painting still comes before them.
    if (nextForFront() != queue_.end())
        runAfterPainting();
    while (nextForFront() == queue_.end()) {
        if (stripUntil_ && clock_.elapsed() >= *stripUntil_)
            clearStrip();
        if (deadline && clock_.elapsed() >= *deadline)
            return std::nullopt;
        alarm_ = deadline && stripUntil_ ? std::min(deadline, stripUntil_) : deadline ? deadline : stripUntil_;
        awaitInput();
        alarm_.reset();
    }
    const auto next = nextForFront();
    Input input = std::move(*next);
    queue_.erase(next);
    return input;
}

void Desk::awaitInput() {
    catchUp();
    if (!afterPainting_.empty()) {
        QCoreApplication::processEvents();
        if (driver_)
            driver_->painted();
        // The work may show a box, which waits with an alarm of its own.
        const std::optional<Duration> alarm = alarm_;
        runAfterPainting();
        alarm_ = alarm;
        catchUp();
    }
    // The caller looks again at its queue and its alarm once they are closed.
    if (holdsBoxes())
        return showWhatCameMeanwhile();
    if (driver_)
        return driver_->awaitInput();
    // Kept here: a box that an event shows meanwhile waits with an alarm of its own.
    const std::optional<Duration> wakeAt = alarm_;
    QTimer alarm;
    alarm.setSingleShot(true);
    alarm.setTimerType(Qt::PreciseTimer);
    if (wakeAt)
        alarm.start(std::max(Duration::zero(), *wakeAt - clock_.elapsed()));
    // A device may put a message on the strip meanwhile, which calls for another alarm.
    const std::pair before(window_->size(), stripUntil_);
    const std::size_t waiting = queue_.size();
    while (queue_.size() == waiting && !holdsBoxes() && std::pair(window_->size(), stripUntil_) == before &&
           (!wakeAt || alarm.isActive()))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void Desk::catchUp() {
    const auto panel = std::find_if(stack_.rbegin(), stack_.rend(),
                                    [](Showing* showing) { return showing->screen().shape() == Screen::Shape::Panel; });
    // Whatever lies under the topmost panel cannot be seen.
    const auto first = panel == stack_.rend() ? stack_.begin() : std::prev(panel.base());
    for (auto showing = first; showing != stack_.end(); ++showing)
        (*showing)->refresh(*showing == stack_.back(), busy_);
    if (backdrop_)
        backdrop_->setGeometry(window_->rect());
    window_->raiseStrip();
}

void Desk::afterPainting(Action work) {
    // Nothing would be painted for it, and a program that shows no screen may never take another key.
    if (stack_.empty())
        return work();
    afterPainting_.push_back(std::move(work));
}

void Desk::runAfterPainting() {
    for (const Action& work : std::exchange(afterPainting_, {}))
        work();
}

void Desk::showWhenIdle(const Message& message) {
    if (stack_.empty() && boxesTogether_ == 0)
        show(message);
    else
        held_.push_back(message);
}

void Desk::showWhatCameMeanwhile() {
    const std::optional<Duration> alarm = alarm_;
    const QScopedValueRollback oneAtATime(showingHeld_, true);
    while (!held_.empty()) {
        Message message = std::move(held_.front());
        held_.pop_front();
        // Boxes alike that came together, such as the failures of a sale's vouchers, are one box, each text once.
        QStringList texts{message.text};
        while (!held_.empty() && held_.front().title == message.title && held_.front().tone == message.tone &&
               held_.front().buttons == Message::Buttons::Ok && message.buttons == Message::Buttons::Ok) {
            if (!texts.contains(held_.front().text))
                texts << held_.front().text;
            message.readFirst = std::max(message.readFirst, held_.front().readFirst);
            held_.pop_front();
        }
        message.text = texts.join("\n\n");
        show(message);
    }
    alarm_ = alarm;
}

void Desk::keepInSight(Frame& frame, const QString& title) {
    backdrop_.reset();
    if (!window_->isVisible())
        return;
    if (const std::optional<QRect> shown = shownArea(frame))
        backdrop_ = std::make_unique<Picture>(*window_, *shown);
    else
        backdrop_ = std::make_unique<Picture>(window_.get(), pictureOf(frame));
    backdrop_->setGeometry(frame.geometry());
    backdrop_->show();
    backdropSerial_ = showings_;
    backdropTitle_ = title;
}

std::optional<QRect> Desk::shownArea(const Frame& frame) const {
    // What the window shows of the frame, where it paints into an image: a copy costs a fraction of painting the frame
    // again, which the cashier would wait for at the key that closed it.
    const QPaintDevice* const painted = window_->backingStore() ? window_->backingStore()->paintDevice() : nullptr;
    if (!painted || painted->devType() != QInternal::Image || !window_->windowHandle()->isExposed())
        return std::nullopt;
    const qreal ratio = static_cast<const QImage*>(painted)->devicePixelRatio();
    return QRectF(QPointF(frame.mapTo(window_.get(), QPoint())) * ratio, QSizeF(frame.size()) * ratio).toRect();
}

QImage Desk::pictureOf(Frame& frame) const {
    // Painted again, without its cursor, once its nested layouts have settled, one level to a pass.
    frame.refresh(false);
    for (int pass = 0; pass < 4; ++pass)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return frame.grab().toImage();
}

void Desk::frontWaits(int serial) {
    if (backdrop_ && serial <= backdropSerial_)
        backdrop_.reset();
}

void Desk::paintNow() {
    if (driver_)
        return;
    catchUp();
    QCoreApplication::processEvents();
}

} // namespace ui

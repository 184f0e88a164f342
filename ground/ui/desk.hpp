#pragma once
#include "ground/core/context.hpp"
#include "ground/core/decimal.hpp"
#include "ground/ui/model/focus_chain.hpp"
#include "ground/ui/model/keys.hpp"

#include <QSize>
#include <QStringList>
#include <deque>
#include <memory>
#include <optional>

class QImage;
class QWidget;

namespace ui {

class Frame;
class ListModel;
class Screen;
class Showing;
class Window;
struct Sight;

/// What the head of every screen says. A blank entry is left out.
struct Banner {
    QString company{};
    QString user{};
    QString workstation{};
    QString branch{};
};

/// Where one program meets its operator: a window, the stack of screens in it and the queue of what has been typed.
///
/// Keys and clicks are never acted on as they arrive. They join the queue, and the screen in front takes the next one
/// when it has finished with the last. So nothing is lost or reordered, and no command runs inside another.
class Desk final : public Operator {
public:
    using Duration = Clock::Duration;

    /// Stands in for the person in tests and simulations.
    class Driver {
    public:
        virtual ~Driver() = default;
        /// The queue is empty. Returns when it may no longer be, or when the clock has moved.
        virtual void awaitInput() = 0;
        virtual void aboutToShow(const Screen& screen) = 0;
        /// The screen has been painted, and work given to `afterPainting` runs next.
        virtual void painted() {}
    };

    /// Needs a QApplication. The window stays hidden until `open`.
    Desk(Clock& clock, QString program, NumberStyle numbers);
    Desk(const Desk&) = delete;
    Desk& operator=(const Desk&) = delete;
    ~Desk() override;

    /// The desk that is the context's person. Throws std::logic_error when the person is something else.
    static Desk& of(Context& context);

    void openFullScreen();
    /// Unless `takesFocus`, the window is shown without taking the keyboard from the window that has it: a program
    /// that starts by itself on a display that a till shares must never receive the cashier's keys.
    void open(QSize size, bool takesFocus = true);

    /// Screens that are open change at once.
    void setBanner(Banner banner) { banner_ = std::move(banner); }
    const Banner& banner() const { return banner_; }
    const QString& program() const { return program_; }
    /// What the desktop calls the window, the program's name until then.
    void setWindowTitle(const QString& title);
    NumberStyle numbers() const { return numbers_; }
    Clock& clock() const { return clock_; }

    /// A code scanned while the box is up does not dismiss it unread: it waits for the screen behind.
    Answer show(const Message& message) override;
    /// On the status line of the screen in front, over the screen's own word, which shows again once the text is
    /// blank: work that runs while another sale's screen is in front, such as a copy printed late, leaves it as it
    /// was. It is painted at once, however busy the program is.
    void showStatus(const QString& text) override;
    void notify(const QString& text) override;
    /// Shows a text on the message strip unless one of the same or a higher priority is there. With 0 seconds it
    /// stays until `clearStrip`.
    void showOnStrip(const QString& text, int seconds, int priority);
    /// Clears what showOnStrip() showed; what keepOnStrip() keeps stays.
    void clearStrip();
    /// Keeps a warning on the message strip, whole, for as long as the program runs: above what showOnStrip() shows,
    /// beside every other warning so kept, and once however often it is kept.
    void keepOnStrip(const QString& warning);
    /// Beneath the warnings that keepOnStrip() keeps: one line for each kind of thing that lines are kept about, the
    /// part of `about` before its first ": ", in the order in which the kind was first kept. The line is the one kept
    /// last of its kind, followed by how many more of its kind there are: "(y 3 más)".
    void keepInSight(const QString& about, const QString& text) override;
    void letGo(const QString& about) override;

    /// A small menu. Returns the place of the chosen entry.
    std::optional<int> choose(const QString& title, const QStringList& entries, int preselected = 0);
    /// The same under the pad of the menu bar that has that caption.
    std::optional<int> dropDown(const QString& pad, const QStringList& entries);
    /// What a right click on a heading of any list does.
    void onHeadingMenu(std::function<void(ListModel&)> menu) { headingMenu_ = std::move(menu); }

    /// Runs `work` once the screen in front has been painted, before the next key or click is taken and before another
    /// screen shows: what the person is to see at once need not wait for work that may follow it. With no screen in
    /// front it runs at once.
    void afterPainting(Action work) override;
    /// The box waits for the screen in front to wait for a key, and stands over what it shows by then: one that a
    /// queued call brought while a command worked would stand over the screen halfway through, or inside a statement.
    /// Boxes that came together are shown one after another.
    void showWhenIdle(const Message& message) override;

    /// While it lasts, the boxes that `showWhenIdle` is given with no screen in front are held too; as it ends they
    /// are shown, alike ones as one box: so a program that ends tells in one box each document that its printer could
    /// not put out.
    class BoxesTogether {
    public:
        explicit BoxesTogether(Desk& desk) : desk_(desk) { ++desk_.boxesTogether_; }
        BoxesTogether(const BoxesTogether&) = delete;
        BoxesTogether& operator=(const BoxesTogether&) = delete;
        ~BoxesTogether() {
            if (--desk_.boxesTogether_ == 0 && desk_.stack_.empty())
                desk_.showWhatCameMeanwhile();
        }

    private:
        Desk& desk_;
    };

    /// Joins the queue as if typed: what a serial scanner has read. A line end is Enter. While a screen that takes
    /// scans is open (Screen::takesScans), what is read is for the topmost of them: it waits in the queue, behind the
    /// keys that the person types, for as long as another screen stands in front of that one, such as a dialog that a
    /// code opened, and is dropped, with a word on the strip, should that screen close first.
    void type(const QString& text);
    /// Goes ahead of everything that is waiting.
    void pressNext(Key key);
    /// For a program that works in a loop. Empty when the time runs out first.
    std::optional<Key> waitForKey(Duration patience);
    /// For a long listing: takes a waiting Esc out of the queue and leaves the other keys in it.
    bool escapePressed();
    /// The same, and then asks whether to give up.
    bool cancelConfirmed();
    /// For a program that waits for something else: gives the person `patience` to press Esc, which it takes out of
    /// the queue, and leaves the other keys in it.
    bool escapePressedWithin(Duration patience);
    /// For a program that waits for something else and takes no key meanwhile: paints, and lets what is typed join the
    /// queue, where it stays. A driver is given a turn, with an alarm at `wakeAt` by Clock::elapsed.
    void standBy(Duration wakeAt) override;
    /// Paints the screen in front without its cursor and with its keys dimmed, and drops what is typed or scanned.
    void standByBusy(Duration wakeAt) override;

    // What a driver needs.
    void setDriver(Driver* driver) { driver_ = driver; }
    QWidget& window() const;
    /// Null when no screen is open.
    const Screen* front() const;
    /// Tells one showing of a screen from every other; 0 when no screen is open.
    int frontSerial() const;
    Sight sight() const;
    /// By `Clock::elapsed`: when the waiting program wants to go on although nothing was typed.
    std::optional<Duration> nextAlarm() const { return alarm_; }
    /// The waiting program waits for something else, and takes no key but Esc meanwhile.
    bool waitsForEscapeAlone() const { return waitsForEscape_; }
    /// The waiting program waits for something outside it, which goes on by the world's time, and takes no key
    /// meanwhile (`standBy`).
    bool standsBy() const { return standsBy_; }
    /// The stand-by drops what is typed meanwhile (`standByBusy`): nobody need wait for a turn to type.
    bool standsByBusy() const { return standsBy_ && busy_; }

private:
    friend class Showing;

    /// A keystroke, or a click on the showing of that serial number.
    struct Input {
        Keystroke stroke;
        Action click{};
        int serial = 0;
        int scannedFor = 0; ///< the serial of the showing that a scan waits for; 0 for any
        /// Typed while the program stood by (standBy), for the screen that waited: never an answer to a box that
        /// comes after the wait.
        bool whileStandingBy = false;
    };

    /// Takes out of the queue, in their order, the inputs that `which` picks.
    std::deque<Input> setAside(const std::function<bool(const Input&)>& which);
    /// Puts the inputs back at the head of the queue, in their order.
    void putBack(std::deque<Input> inputs);
    /// The serial of the topmost showing that takes scans, or 0.
    int scanTaker() const;
    bool isOpen(int serial) const;
    /// The place of the next input for the screen in front, dropping the scans whose screen has closed.
    std::deque<Input>::iterator nextForFront();

    std::optional<Input> take(std::optional<Duration> deadline);
    void awaitInput();
    void paintNow();
    void catchUp();
    void runAfterPainting();
    /// Shows the boxes that `showWhenIdle` holds, and leaves the wait that they interrupted its alarm.
    void showWhatCameMeanwhile();
    bool holdsBoxes() const { return !held_.empty() && !showingHeld_; }
    /// Keeps a picture of a panel that closes in sight, so that what its program asks next appears over it.
    void keepInSight(Frame& frame, const QString& title);
    /// Where the window shows the frame in the image that it paints into, when it paints into one.
    std::optional<QRect> shownArea(const Frame& frame) const;
    QImage pictureOf(Frame& frame) const;
    /// The picture gives way once a screen that it covers waits for keys again, or when a panel opens.
    void frontWaits(int serial);
    /// Shows on the window's strip what is kept there and what was shown last.
    void paintStrip();

    Clock& clock_;
    QString program_;
    NumberStyle numbers_;
    Banner banner_;
    std::function<void(ListModel&)> headingMenu_;
    Driver* driver_ = nullptr;
    std::deque<Input> queue_;
    std::vector<Action> afterPainting_;
    std::deque<Message> held_; ///< by showWhenIdle
    int boxesTogether_ = 0;    ///< held together with no screen in front, while above 0
    bool showingHeld_ = false;
    std::vector<Showing*> stack_;
    int showings_ = 0;
    std::optional<Duration> alarm_;
    bool waitsForEscape_ = false;
    bool standsBy_ = false;
    bool busy_ = false;
    std::optional<Duration> stripUntil_;
    int stripPriority_ = -1;
    QString stripShown_;    ///< by showOnStrip()
    QStringList stripKept_; ///< by keepOnStrip(), the oldest first
    struct KeptInSight {
        QString about;
        QString text;
        int order = 0; ///< of keeping: the lines kept in sight before it, and itself
    };
    std::vector<KeptInSight> keptInSight_; ///< by keepInSight(), in the order in which each was first kept
    int keptInSightCount_ = 0;
    std::unique_ptr<Window> window_;
    std::unique_ptr<QWidget> backdrop_; ///< after the window, so that it goes first
    int backdropSerial_ = 0;            ///< the serial of the last showing that it covers
    QString backdropTitle_;
};

} // namespace ui

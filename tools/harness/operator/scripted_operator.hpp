#pragma once
#include "ground/ui/desk.hpp"
#include "ground/ui/sight.hpp"

#include <QElapsedTimer>

#include <optional>
#include <set>
#include <stdexcept>
#include <variant>

class Fiber;

using namespace ui::keys;

/// The story did not go as written. It says where, and what was on the screen.
struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// Where in a test a step is written.
struct Step {
    Step(const char* file = __builtin_FILE(), int line = __builtin_LINE()) : file(file), line(line) {}
    const char* file;
    int line;
};

/// A person at a desk. Each step sends real key events and returns when the program waits for the next, so a test
/// may look at the database between any two steps, and several people may work in one test. A program that stands by
/// busy (`ui::Desk::standByBusy`), taking no key, is waited for as a cashier waits for it, by the clock that the test
/// drives, which stands still meanwhile: the step returns once it wants keys again, however long the machine took.
///
/// Nobody types into a screen or a box that they have not `sees`-n: such a step throws ScriptError, naming it.
class ScriptedOperator : private ui::Desk::Driver {
public:
    using Self = ScriptedOperator;

    /// Showing anything while `database` has a transaction open is an error.
    ScriptedOperator(ui::Desk& desk, ManualClock& clock, const db::Database* database = nullptr);
    ~ScriptedOperator() override;

    /// Runs the program until it first waits. What it throws comes out of the step during which it happens.
    Self& starts(std::function<void()> program, Step step = {});
    bool running() const;
    /// The program has returned.
    Self& isDone(Step step = {});
    /// Unwinds a program that is still waiting.
    void walksAway();

    /// The screen in front has that title or heading, or is a box whose text contains it.
    Self& sees(const QString& title, Step step = {});
    /// For a tool that follows no story.
    Self& seesWhateverIsThere();
    bool isAt(const QString& title) const;
    bool isAtBox() const;
    /// Some text, value or row of the screen in front contains it.
    Self& reads(const QString& text, Step step = {});
    Self& doesNotRead(const QString& text, Step step = {});

    Self& types(const QString& text, Step step = {});
    Self& press(ui::Key key, Step step = {});
    Self& press(std::initializer_list<ui::Key> keys, Step step = {});
    /// Types it and presses Enter.
    Self& enters(const QString& text, Step step = {});
    /// The code and its Enter in one burst.
    Self& scans(const QString& code, Step step = {});
    /// Sends all the keys before the program takes the first, whatever screens they will reach. "\n" is Enter.
    Self& typesAhead(const std::vector<std::variant<QString, ui::Key>>& burst, Step step = {});
    /// Sees a box with that text, reads it for as long as it takes no key (`Message::readFirst`), and presses Enter.
    Self& acknowledges(const QString& text, Step step = {});
    /// Sees a question with that text and gives that answer.
    Self& answers(const QString& text, Answer answer, Step step = {});
    /// Walks the focused list to the first row that contains the text.
    Self& goesToRow(const QString& text, Step step = {});
    /// Walks to that row and presses Enter.
    Self& picks(const QString& text, Step step = {});
    /// A button, a tab or a box of the key strip.
    Self& clicks(const QString& caption, Step step = {});
    /// The heading of the first column of the first list.
    Self& clicksFirstHeading(Qt::MouseButton button = Qt::LeftButton, Step step = {});
    /// Moves the clock, stopping wherever the program wants to wake.
    Self& waits(Clock::Duration duration);
    /// Lets the program take what has reached the desk by itself, as from a serial scanner.
    Self& looksAgain();
    /// From now on, when the program waits for something else and would take only Esc, the person lets it wait until
    /// it wants keys again, as a cashier does who is not in a hurry; each step returns only then. When it stands by
    /// for something outside it, such as a server, the clock follows the world's time meanwhile, and a wait that
    /// outlasts the end that the program set it is a ScriptError.
    Self& bearsWaits() {
        bearsWaits_ = true;
        return *this;
    }
    /// The next time that the program stands by busy, those keys are typed, as a cashier does who does not look.
    /// The step during which it stands by fails should it not.
    Self& typesDuringTheNextWait(std::vector<std::variant<QString, ui::Key>> burst) {
        typedDuringTheWait_ = std::move(burst);
        return *this;
    }
    /// From now on, a box with that text that the program shows by itself, such as what its printer told it
    /// meanwhile, is read and closed with Enter wherever it comes, before the next step: told in the program's own
    /// turn, it may stand in front of any screen.
    Self& alwaysAcknowledges(const QString& text) {
        alwaysAcknowledged_ << text;
        return *this;
    }
    /// How long each stand-by lasted that the person bore since last asked, by the world's time.
    std::vector<Clock::Duration> standBysBorne() { return std::exchange(standBysBorne_, {}); }
    /// What the strip said while the program stood by, each text once, in order, since last asked: a step returns
    /// only once the program wants keys again.
    QStringList stripsBorne() { return std::exchange(stripsBorne_, {}); }

    Self& snapshot(const QString& pngFile, QSize size = {1024, 768}, Step step = {});
    /// Shows the window at that size, as a snapshot does. A panel that closes while it is shown stays in sight
    /// behind what its program asks next.
    void display(QSize size);
    /// Whether the screen, as only the changes since it was shown have been painted on it, looks as the window does
    /// when painted afresh.
    bool seesWhatAFreshPaintingShows() const;

    /// For a benchmark: each time that the program has had its screen painted, and work that it left for after the
    /// painting runs next.
    void onPainted(std::function<void()> observer) { onPainted_ = std::move(observer); }

    ui::Sight sight() const { return desk_.sight(); }
    /// The text of the field or value with that label; a closing colon makes no difference.
    QString field(const QString& label, Step step = {}) const;
    /// The label of the field that has the focus.
    QString focus() const { return sight().focus; }
    /// Each row's cells joined by " | ".
    QStringList rows(int list = 0) const { return sight().lists.value(list); }
    QString currentRow() const { return sight().currentRow; }
    QString status() const { return sight().status; }
    QString strip() const { return sight().strip; }
    /// Whether the key has a box in the strip and is not dimmed.
    bool isOffered(ui::Key key) const;
    /// What the key strip in front gets wrong: a function key or Enter that the screen's commands take without a box
    /// for it, or a box, not dimmed, for a key that does nothing there.
    QStringList stripFaults() const;

private:
    /// A wait of the program's for something outside it, borne by the world's time.
    struct StandBy {
        StandBy() { since.start(); }
        QElapsedTimer since;
        Clock::Duration followed{}; ///< how much of it the clock has been moved on by
    };

    void bears(StandBy& standBy);
    void endsStandBy(std::optional<StandBy>& standBy);
    void awaitInput() override;
    void aboutToShow(const ui::Screen& screen) override;
    void painted() override {
        if (onPainted_)
            onPainted_();
    }

    /// Gives the program its turn, until it waits for a key: through its stand-bys, and its waits for Esc alone.
    void letsTheProgramRun();
    /// At a box that takes no key yet, moves the clock to when it does, as a person reads it meanwhile: whether it did.
    bool readsOn();
    void send(const ui::Keystroke& stroke);
    void send(const QString& text);
    void sendAll(const std::vector<std::variant<QString, ui::Key>>& burst);
    void click(QWidget& widget, QPoint where, Qt::MouseButton button);
    void requireKnownScreen(const QString& doing, Step step) const;
    QString whatIsInFront() const;
    bool canRead(const QString& text) const;
    [[noreturn]] void fail(const QString& complaint, Step step) const;

    ui::Desk& desk_;
    ManualClock& clock_;
    const db::Database* database_;
    std::unique_ptr<Fiber> program_;
    std::set<int> seen_;
    quint64 keyTime_ = 0;
    bool programsTurn_ = false;
    bool bearsWaits_ = false;
    std::vector<std::variant<QString, ui::Key>> typedDuringTheWait_;
    QStringList alwaysAcknowledged_;
    std::vector<Clock::Duration> standBysBorne_;
    QStringList stripsBorne_;
    std::function<void()> onPainted_;
};

/// Makes the process's QApplication, off screen, unless there is one. Call it before making a desk.
void ensureApplication();

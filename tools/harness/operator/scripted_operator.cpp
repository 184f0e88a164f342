/*
 * Plays a person who works a program through its screens by key and mouse events. The program runs
 * in a Fiber: a step sends its events and then gives it a turn through `looksAgain`, and when the
 * program wants input, `awaitInput` yields back to the step. Typing and clicking need a front
 * screen whose serial is in `seen_`, which `sees` puts there. Time is the manual clock's, moved on
 * here for waits and for boxes that must be read first. Failures are thrown as ScriptError with
 * the step's place and what is in front.
 */
#include "tools/harness/operator/scripted_operator.hpp"

#include "ground/db/database.hpp"
#include "ground/ui/screen.hpp"
#include "tools/harness/operator/fiber.hpp"

#include <QApplication>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace {

// "Total :" and "Total" both become "Total", since spaces at the ends go too.
QString bareLabel(QString label) {
    return label.remove(':').simplified();
}

// Takes milliseconds: 1500 gives "1.5".
QString secondsOf(Clock::Duration duration) {
    constexpr double perSecond = 1000;
    return QString::number(static_cast<double>(duration.count()) / perSecond, 'f', 1);
}

template <class Wanted>
bool anyContains(const QStringList& texts, const Wanted& wanted) {
    return std::ranges::any_of(texts, [&](const QString& text) { return text.contains(wanted); });
}

} // namespace

void ensureApplication() {
    if (QCoreApplication::instance())
        return;
    // QApplication keeps references to the count and the arguments, so these have to live as long
    // as it does. The platform is read while it is constructed, so the variable is set before.
    static int count = 1;
    static char name[] = "scripted";
    static char* arguments[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // It is never destroyed: by the time that statics are, the parts of Qt that its destructor needs have gone.
    static const auto* const application = new QApplication(count, arguments);
    Q_UNUSED(application)
}

ScriptedOperator::ScriptedOperator(ui::Desk& desk, ManualClock& clock, const db::Database* database)
    : desk_(desk), clock_(clock), database_(database) {
    desk_.setDriver(this);
}

ScriptedOperator::~ScriptedOperator() {
    // The program is unwound while the desk still has its driver, because its destructors may
    // still use the desk.
    walksAway();
    desk_.setDriver(nullptr);
}

void ScriptedOperator::walksAway() {
    program_.reset();
}

void ScriptedOperator::awaitInput() {
    // Only `letsTheProgramRun` sets this flag. Without it no `resume` is waiting for a `yield`, so
    // there is no step to go back to.
    if (!programsTurn_) {
        // Outside any step, as the program's printer tells what it has left as the program ends, a box that is always
        // acknowledged is read and closed all the same.
        if (std::ranges::any_of(alwaysAcknowledged_, [this](const QString& text) { return isAt(text); })) {
            // One call does one thing: it moves the clock to when the box takes keys or, if it
            // takes them already, presses Enter.
            if (!readsOn())
                desk_.pressNext(Enter);
            return;
        }
        throw ScriptError(("Waiting for a key outside starts(), with " + whatIsInFront()).toStdString());
    }
    program_->yield();
}

// A transaction left open here would last as long as the person takes to answer. The exception
// goes through the program and comes out of the step that gave it its turn.
void ScriptedOperator::aboutToShow(const ui::Screen& screen) {
    if (database_ && database_->inTransaction())
        throw ScriptError("A screen or box was shown inside a transaction: " + screen.title().toStdString());
}

bool ScriptedOperator::running() const {
    return program_ && !program_->finished();
}

ScriptedOperator& ScriptedOperator::starts(std::function<void()> program, Step step) {
    if (running())
        fail("The previous program has not finished", step);
    // What was seen in an earlier program does not count for this one.
    seen_.clear();
    program_ = std::make_unique<Fiber>(std::move(program));
    return looksAgain();
}

// After the program's turn, closes a box that is always acknowledged. One match is enough:
// `acknowledges` ends in a key press, which comes back here and checks the whole list for the next
// box.
ScriptedOperator& ScriptedOperator::looksAgain() {
    letsTheProgramRun();
    for (const QString& text : alwaysAcknowledged_) {
        if (running() && isAt(text))
            return acknowledges(text);
    }
    return *this;
}

void ScriptedOperator::letsTheProgramRun() {
    if (running()) {
        // The flag goes back even when `resume` throws what the program threw.
        const QScopedValueRollback turn(programsTurn_, true);
        program_->resume();
        std::optional<StandBy> standBy;
        // Three kinds of wait are carried through here without returning to the step. Standing by
        // busy always is; the other two, waiting for Esc alone and standing by for something
        // outside, only after `bearsWaits`.
        while (running() &&
               (desk_.standsByBusy() || (bearsWaits_ && (desk_.waitsForEscapeAlone() || desk_.standsBy())))) {
            if (desk_.standsBy()) {
                // One StandBy serves all turns of an unbroken stand-by, so its timer measures the
                // whole and not just the last turn.
                bears(standBy ? *standBy : standBy.emplace());
            } else {
                endsStandBy(standBy);
                // Each turn of a wait tries again for up to a second before it looks for Esc.
                clock_.advance(std::max(Clock::Duration::zero(), *desk_.nextAlarm() - clock_.elapsed()));
            }
            program_->resume();
        }
        endsStandBy(standBy);
    }
}

// Handles one turn of a stand-by: notes the strip, types what was kept for the wait, and then
// either only checks the real time or lets the clock follow it.
void ScriptedOperator::bears(StandBy& standBy) {
    const Clock::Duration real(standBy.since.elapsed());
    if (const QString shown = strip(); !shown.isEmpty() && !stripsBorne_.contains(shown))
        stripsBorne_ << shown;
    if (desk_.standsByBusy() && !typedDuringTheWait_.empty())
        sendAll(std::exchange(typedDuringTheWait_, {}));
    if (!bearsWaits_) {
        // Only a program that never ends its question stands by this long: a print server's is a few seconds.
        constexpr Clock::Duration hung = std::chrono::minutes(2);
        if (real > hung)
            throw ScriptError(QString("The program has stood by busy for %1 s, with %2")
                                  .arg(secondsOf(real))
                                  .arg(whatIsInFront())
                                  .toStdString());
        return;
    }
    // The program has just looked at its wait, by the clock as it stood, and waits on: past the end that it set it,
    // it never gives the wait up. How long a busy machine kept it from looking again says nothing of the program,
    // which sees the time that passed meanwhile at its next look.
    if (const std::optional<Clock::Duration> end = desk_.nextAlarm(); end && clock_.elapsed() > *end)
        throw ScriptError(QString("The program has stood by for %1 s, past the end that it set its wait, with %2")
                              .arg(secondsOf(real))
                              .arg(whatIsInFront())
                              .toStdString());
    // Only what is new since the last turn is added: 300 ms real with 200 already followed moves
    // the clock by 100. The check above has to come first, so that the program gets a look at the
    // new time before it is judged by it.
    clock_.advance(real - standBy.followed);
    standBy.followed = real;
}

// Does nothing when no stand-by is under way, so it may be called after every wait. The reset
// makes the next stand-by start a new timer.
void ScriptedOperator::endsStandBy(std::optional<StandBy>& standBy) {
    if (standBy)
        standBysBorne_.push_back(Clock::Duration(standBy->since.elapsed()));
    standBy.reset();
}

ScriptedOperator& ScriptedOperator::isDone(Step step) {
    if (running())
        fail("Expected the program to have finished", step);
    return *this;
}

bool ScriptedOperator::isAtBox() const {
    return desk_.front() && desk_.front()->shape() == ui::Screen::Shape::Box;
}

bool ScriptedOperator::isAt(const QString& title) const {
    if (isAtBox()) {
        // The box's own words, not those of the status line and the strip, which come last.
        const ui::Sight seen = sight();
        // The first text is left out, then the strip and the status are taken off the end, in that
        // order. From title, "¿Guardar?", status and strip, only "¿Guardar?" is left. Either is
        // removed only when it is not empty and really is last.
        QStringList own = seen.texts.mid(1);
        for (const QString& over : {seen.strip, seen.status}) {
            if (!over.isEmpty() && !own.isEmpty() && own.last() == over)
                own.removeLast();
        }
        // Every string contains the empty one, so an empty title would match any box that has a
        // text.
        return !title.isEmpty() && anyContains(own, title);
    }
    return desk_.front() && (desk_.front()->title() == title || desk_.front()->heading() == title);
}

// Checks before it marks: a screen that fails either test stays unseen, and nothing can be typed
// into it.
ScriptedOperator& ScriptedOperator::sees(const QString& title, Step step) {
    if (!isAt(title))
        fail("Expected to see \"" + title + '"', step);
    // A placeholder that nobody filled in is a text that the operator should never have to read.
    static const QRegularExpression placeholder("%\\d");
    if (anyContains(sight().texts, placeholder))
        fail("A text with a placeholder left in it", step);
    return seesWhateverIsThere();
}

ScriptedOperator& ScriptedOperator::seesWhateverIsThere() {
    seen_.insert(desk_.frontSerial());
    return *this;
}

// Rows of lists are held apart from the other texts, so both are searched. Part of a text is
// enough.
bool ScriptedOperator::canRead(const QString& text) const {
    const ui::Sight seen = sight();
    return anyContains(seen.texts, text) ||
           std::ranges::any_of(seen.lists, [&](const QStringList& rows) { return anyContains(rows, text); });
}

ScriptedOperator& ScriptedOperator::reads(const QString& text, Step step) {
    if (!canRead(text))
        fail("Expected to read \"" + text + '"', step);
    return *this;
}

ScriptedOperator& ScriptedOperator::doesNotRead(const QString& text, Step step) {
    if (canRead(text))
        fail("Expected not to read \"" + text + '"', step);
    return *this;
}

void ScriptedOperator::send(const ui::Keystroke& stroke) {
    // A person's keys are far apart in time, and a scanner's are not.
    QKeyEvent event(QEvent::KeyPress, stroke.key.key(), stroke.key.keyboardModifiers(), stroke.text);
    // All keys of a burst carry the same time, because `keyTime_` moves only between bursts.
    event.setTimestamp(keyTime_);
    QCoreApplication::sendEvent(&desk_.window(), &event);
}

void ScriptedOperator::send(const QString& text) {
    for (const QChar symbol : text)
        send(ui::keystrokeFor(symbol));
}

ScriptedOperator& ScriptedOperator::types(const QString& text, Step step) {
    return typesAhead({text}, step);
}

ScriptedOperator& ScriptedOperator::press(ui::Key key, Step step) {
    return typesAhead({key}, step);
}

ScriptedOperator& ScriptedOperator::press(std::initializer_list<ui::Key> keys, Step step) {
    for (const ui::Key key : keys)
        press(key, step);
    return *this;
}

// Two bursts, so Enter comes 500 ms after the text, as from a person. `scans` puts both in one
// burst with no time between them, as from a scanner.
ScriptedOperator& ScriptedOperator::enters(const QString& text, Step step) {
    return types(text, step).press(Enter, step);
}

ScriptedOperator& ScriptedOperator::scans(const QString& code, Step step) {
    return typesAhead({code, Enter}, step);
}

void ScriptedOperator::sendAll(const std::vector<std::variant<QString, ui::Key>>& burst) {
    for (const auto& part : burst) {
        if (const auto* text = std::get_if<QString>(&part)) {
            send(*text);
            continue;
        }
        const ui::Key key = std::get<ui::Key>(part);
        // Keys up to "~" without a modifier carry their character as text: `Qt::Key_A` gives "A".
        // Function keys have far higher codes, and they and combinations such as Ctrl+Home go out
        // with no text.
        const bool prints = key.keyboardModifiers() == Qt::NoModifier && key.key() <= Qt::Key_AsciiTilde;
        send({key, prints ? QString(QChar(static_cast<char16_t>(key.key()))) : QString()});
    }
}

// Every typing step ends up here. The screen is checked before any key goes out, and the whole
// burst is sent before the program gets its turn, so later keys may reach screens that are not
// open yet.
ScriptedOperator& ScriptedOperator::typesAhead(const std::vector<std::variant<QString, ui::Key>>& burst, Step step) {
    requireKnownScreen("type", step);
    constexpr int pauseBetweenSteps = 500;
    keyTime_ += pauseBetweenSteps;
    sendAll(burst);
    looksAgain();
    // Keys kept for a wait and still here mean that the program did not stand by busy during this
    // step.
    if (!typedDuringTheWait_.empty())
        fail("Expected the program to stand by busy, to type during its wait", step);
    return *this;
}

bool ScriptedOperator::readsOn() {
    // A box that still has to be read shows its "Aceptar" dimmed and has an alarm set for when
    // that ends.
    const bool reading = isAtBox() && sight().dimmed.contains("Aceptar") && desk_.nextAlarm();
    if (reading)
        clock_.advance(std::max(Clock::Duration::zero(), *desk_.nextAlarm() - clock_.elapsed()));
    return reading;
}

ScriptedOperator& ScriptedOperator::acknowledges(const QString& text, Step step) {
    if (!isAtBox())
        fail("Expected a box that says \"" + text + '"', step);
    sees(text, step);
    // Only the program runs meanwhile: the box is still his to answer, once.
    while (readsOn())
        letsTheProgramRun();
    return press(Enter, step);
}

ScriptedOperator& ScriptedOperator::answers(const QString& text, Answer answer, Step step) {
    const QString caption = answer == Answer::Yes  ? "Sí"
                            : answer == Answer::No ? "No"
                            : answer == Answer::Ok ? "Aceptar"
                                                   : "Cancelar";
    return sees(text, step).clicks(caption, step);
}

ScriptedOperator& ScriptedOperator::goesToRow(const QString& text, Step step) {
    // Starting from the first row makes a row's index the number of Down presses that it takes to
    // reach it.
    press(ctrl(Home), step);
    const QList<QStringList> lists = sight().lists;
    for (const QStringList& rows : lists) {
        const auto row = std::ranges::find_if(rows, [&](const QString& cells) { return cells.contains(text); });
        // The list that holds the current row is taken for the one with the focus; a match in
        // another list is passed over.
        if (row == rows.end() || !rows.contains(currentRow()))
            continue;
        // A count and a key make a vector of that many Downs: index 3 sends three, and index 0 an
        // empty burst.
        typesAhead({static_cast<size_t>(row - rows.begin()), Down}, step);
        return *this;
    }
    fail("No row contains \"" + text + '"', step);
}

ScriptedOperator& ScriptedOperator::picks(const QString& text, Step step) {
    return goesToRow(text, step).press(Enter, step);
}

ScriptedOperator& ScriptedOperator::clicks(const QString& caption, Step step) {
    requireKnownScreen("click", step);
    const ui::Sight seen = sight();
    // The caption has to match in full, and the first match is clicked.
    const auto target = std::ranges::find(seen.buttons, caption, &ui::Sight::Target::caption);
    if (target == seen.buttons.end())
        fail("Nothing to click says \"" + caption + '"', step);
    click(*target->widget, target->widget->rect().center(), Qt::LeftButton);
    return looksAgain();
}

ScriptedOperator& ScriptedOperator::clicksFirstHeading(Qt::MouseButton button, Step step) {
    requireKnownScreen("click", step);
    // Laying the window out first gives the list its real size, so that the fixed point falls on
    // its heading.
    display(desk_.window().size());
    const ui::Sight seen = sight();
    if (seen.tables.empty())
        fail("There is no list", step);
    click(*seen.tables.front(), {12, 12}, button);
    return looksAgain();
}

void ScriptedOperator::click(QWidget& widget, QPoint where, Qt::MouseButton button) {
    QMouseEvent event(QEvent::MouseButtonPress, where, widget.mapToGlobal(where), button, button, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

// Stops at each alarm up to the end, so that the program wakes at the times it asked for. From
// 1000, a wait of 500 with alarms at 1200 and 1600 stops at 1200, leaves 1600 alone and finishes
// at 1500. The end is fixed at the start; should a turn move the clock beyond it, the last advance
// is zero.
ScriptedOperator& ScriptedOperator::waits(Clock::Duration duration) {
    const Clock::Duration end = clock_.elapsed() + duration;
    while (running() && desk_.nextAlarm() && *desk_.nextAlarm() <= end) {
        clock_.advance(std::max(Clock::Duration::zero(), *desk_.nextAlarm() - clock_.elapsed()));
        looksAgain();
    }
    clock_.advance(std::max(Clock::Duration::zero(), end - clock_.elapsed()));
    return *this;
}

void ScriptedOperator::display(QSize size) {
    desk_.open(size);
    // Nested layouts settle one level to a pass.
    constexpr int passes = 4;
    for (int pass = 0; pass < passes; ++pass) {
        QCoreApplication::processEvents();
        desk_.open(size);
    }
}

bool ScriptedOperator::seesWhatAFreshPaintingShows() const {
    QWidget& window = desk_.window();
    // This takes the pixels now on the screen, while `grab` below has the window painted anew.
    // Both are brought to one format, so that only a difference in the picture counts.
    const QImage shown = window.screen()->grabWindow(window.winId()).toImage();
    return shown.convertToFormat(QImage::Format_RGB32) == window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

ScriptedOperator& ScriptedOperator::snapshot(const QString& pngFile, QSize size, Step step) {
    display(size);
    if (!desk_.window().grab().save(pngFile))
        fail("Could not write " + pngFile, step);
    return *this;
}

// The first field with a matching label wins. `fail` does not return, so no value is needed after
// it.
QString ScriptedOperator::field(const QString& label, Step step) const {
    for (const ui::Sight::Reading& reading : sight().values) {
        if (bareLabel(reading.label) == bareLabel(label))
            return reading.text;
    }
    fail("No field is labelled \"" + label + '"', step);
}

bool ScriptedOperator::isOffered(ui::Key key) const {
    // The space after the name keeps F1 from matching a box for F10.
    return std::ranges::any_of(sight().keys,
                               [&](const QString& box) { return box.startsWith(ui::keyName(key) + ' '); });
}

// Compares both ways: keys that act but have no box, and boxes whose key does nothing. The key of
// a box is its first word, "F10" in "F10 Cobrar". The ordinary keys are excused only in the second
// comparison.
QStringList ScriptedOperator::stripFaults() const {
    static const QStringList ordinary{"Enter", "Esc", "Tab", "F4", "F5", "F7", "F8"}; // whatever screen binds them
    const ui::Sight seen = sight();
    QStringList faults;
    for (const QString& key : seen.handled) {
        if (!seen.boxed.contains(key))
            faults << key + " acts without a box";
    }
    for (const QString& box : seen.keys) {
        if (const QString key = box.section(' ', 0, 0); !seen.handled.contains(key) && !ordinary.contains(key))
            faults << box + " does nothing";
    }
    return faults;
}

void ScriptedOperator::requireKnownScreen(const QString& doing, Step step) const {
    // A running program with no screen open passes, as there is nothing to have seen; a finished
    // one never does.
    if (!running() || (desk_.front() && !seen_.contains(desk_.frontSerial())))
        fail("About to " + doing + " at a screen that the script has not seen", step);
}

QString ScriptedOperator::whatIsInFront() const {
    // Comes first because the rest reads the front screen, and a failure may be reported when
    // there is none.
    if (!desk_.front())
        return running() ? "no screen open" : "the program finished";
    const ui::Sight seen = sight();
    QString report = (isAtBox() ? "a box" : "the screen \"" + desk_.front()->title() + '"') + " in front:\n  " +
                     seen.texts.join(" · ");
    constexpr int rowsReported = 12;
    for (const QStringList& rows : seen.lists)
        report += "\n    " + rows.mid(0, rowsReported).join("\n    ");
    return report;
}

void ScriptedOperator::fail(const QString& complaint, Step step) const {
    // The place comes first, as in "till_test.cpp:40: ", followed by the complaint and the screen
    // as it is at that moment.
    const QString where = QString("%1:%2: ").arg(step.file).arg(step.line);
    throw ScriptError((where + complaint + ", but found " + whatIsInFront()).toStdString());
}

#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <optional>

enum class Answer { Ok, Cancel, Yes, No };

/// A message box.
struct Message {
    enum class Tone { Information, Question, Warning, Error };
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };

    QString text;
    QString title; ///< empty for the program's own
    Tone tone = Tone::Information;
    Buttons buttons = Buttons::Ok;
    int preselected = 0; ///< the button that Enter presses, counted from 0
    /// For a program that nobody may be watching: after that long, by the context's clock, the box closes as Esc
    /// would close it, with the last reply, unless `unansweredReply` names another.
    std::optional<std::chrono::milliseconds> closesAfter = {};
    /// The button, counted from 0, that a box which closes by itself gives when nobody answered it.
    std::optional<int> unansweredReply = {};
    /// For what must be read before it is answered, such as a paper that waits at the printer: for that long after it
    /// shows, by the context's clock, the box takes no key, and what is typed before it shows or meanwhile, an Enter
    /// of habit included, waits in its order for the screen after it.
    std::chrono::milliseconds readFirst{0};

    /// What a program that nobody watches gives a box that ends it before it closes by itself: long enough to be read
    /// by someone passing by, short enough for a service manager to start it again soon.
    static constexpr std::chrono::seconds unattended{10};
    /// What `readFirst` gives a box that the person must read: long enough to see what it is about, short enough not
    /// to hold up the queue.
    static constexpr std::chrono::seconds momentToRead{2};
};

/// The person at the workstation, as rules see them. Nobody may be shown a box while a transaction is open.
class Operator {
public:
    virtual ~Operator() = default;

    /// Waits for the answer.
    virtual Answer show(const Message& message) = 0;
    /// Puts a text on the status line, without waiting.
    virtual void showStatus(const QString& text) = 0;
    /// Adds a line to the message strip, without waiting.
    virtual void notify(const QString& text) = 0;
    /// Runs `work` once what the person is to see by now has been painted, before anything more is shown or taken from
    /// them: work that need not keep them waiting. Where nothing is painted, at once.
    virtual void afterPainting(std::function<void()> work) { work(); }
    /// Shows a box that reaches the program from elsewhere, such as a printer's failure that its thread tells: once the
    /// person is waited for, over what they see by then, never inside the work under way. Where nothing waits, at once.
    virtual void showWhenIdle(const Message& message) { show(message); }
    /// For a program that waits for something outside it and takes no key meanwhile: paints what the person sees, and
    /// lets what they type join the queue, until `wakeAt` by the context's `Clock::elapsed` or until something comes.
    /// Where nothing is painted, at once.
    virtual void standBy(std::chrono::milliseconds /*wakeAt*/) {}
    /// The same for a question that ends within seconds and that the person cannot answer for, as the till's to its
    /// printer at the login: what they see shows that it takes nothing meanwhile, and what they type is dropped, as it
    /// would reach whatever the answer brings.
    virtual void standByBusy(std::chrono::milliseconds wakeAt) { standBy(wakeAt); }
    /// Keeps a line on the message strip, whatever screen is in front, until it is let go: what the person must go on
    /// knowing once the box that told it has closed, such as a paper that waits at the printer. `about` names what it
    /// tells of, as "kind: which": kept again about the same, it takes the place of the line before, and lines of one
    /// kind may show as one. Where nothing is painted, nothing.
    virtual void keepInSight(const QString& /*about*/, const QString& /*text*/) {}
    /// Lets go of each line kept about something whose name begins with `about`.
    virtual void letGo(const QString& /*about*/) {}

    void tell(const QString& text, const QString& title = {}) { show({text, title}); }
    void warn(const QString& text, const QString& title = {}) { show({text, title, Message::Tone::Warning}); }
    void error(const QString& text, const QString& title = {}) { show({text, title, Message::Tone::Error}); }

    /// A question of Yes or No.
    bool confirm(const QString& text, const QString& title = {}, Answer preselected = Answer::Yes) {
        const int button = preselected == Answer::Yes ? 0 : 1;
        return show({text, title, Message::Tone::Question, Message::Buttons::YesNo, button}) == Answer::Yes;
    }

    /// The two standard questions, with No preselected.
    bool askYesNo(const QString& text) { return confirm(text, confirmationTitle, Answer::No); }
    Answer askYesNoCancel(const QString& text) {
        return show({text, confirmationTitle, Message::Tone::Question, Message::Buttons::YesNoCancel, 1});
    }

private:
    static constexpr const char* confirmationTitle = "Confirmación de usuario";
};

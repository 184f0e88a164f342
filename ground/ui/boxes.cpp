#include "ground/ui/kit.hpp"
#include "ground/ui/node.hpp"

#include <algorithm>
#include <numeric>

namespace ui {
namespace {

struct Reply {
    Answer answer;
    QString caption;
};

std::vector<Reply> repliesOf(Message::Buttons buttons) {
    const Reply ok{Answer::Ok, "Aceptar"};
    const Reply cancel{Answer::Cancel, "Cancelar"};
    const Reply yes{Answer::Yes, "Sí"};
    const Reply no{Answer::No, "No"};
    switch (buttons) {
    case Message::Buttons::OkCancel: return {ok, cancel};
    case Message::Buttons::YesNo: return {yes, no};
    case Message::Buttons::YesNoCancel: return {yes, no, cancel};
    default: return {ok};
    }
}

/// A warning without a title of its own says which screen it is about. A blank title shows as the company's name.
QString titleOf(const Message& message, const Screen* behind) {
    if (!message.title.isEmpty() || message.tone != Message::Tone::Warning || !behind)
        return message.title;
    return behind->heading().isEmpty() ? behind->title() : behind->heading();
}

Item iconOf(Message::Tone tone) {
    using Tone = Message::Tone;
    Node icon(Node::Kind::Icon);
    icon.text = tone == Tone::Question ? "?" : tone == Tone::Warning ? "!" : tone == Tone::Error ? "×" : "i";
    return Item(std::move(icon));
}

/// Sets aside the codes that a scanner types into a box. A scanner is told from a person by its pace.
class HeldScans {
public:
    /// True when the keystroke belongs to a scan, or may yet.
    bool take(const Keystroke& stroke) {
        constexpr quint64 slowestScannerGap = 80;
        if (!burst_.empty() && stroke.time - burst_.back().time > slowestScannerGap)
            burst_.clear();
        const bool endsScan = stroke.key == Enter && !burst_.empty();
        if (stroke.text.isEmpty() && !endsScan) {
            burst_.clear();
            return false;
        }
        burst_.push_back(stroke);
        if (endsScan) {
            held_.insert(held_.end(), burst_.begin(), burst_.end());
            burst_.clear();
        }
        return true;
    }

    bool atFirstCharacter() const { return burst_.size() == 1; }
    const std::vector<Keystroke>& held() const { return held_; }

private:
    std::vector<Keystroke> burst_;
    std::vector<Keystroke> held_;
};

std::optional<int> pickEntry(Screen& menu, const QStringList& entries, int preselected) {
    std::vector<int> places(entries.size());
    std::iota(places.begin(), places.end(), 0);
    List<int> list;
    list.source([&] { return places; });
    list.column("", [&](int place) { return entries[place]; });
    if (menu.shape() == Screen::Shape::Menu)
        list.chooseOnClick();

    menu.content(Item(list).rows(std::min(static_cast<int>(entries.size()), 12)));
    menu.onOpen([&] { list.moveTo(preselected); });
    menu.onKey([&](const Keystroke& stroke) {
        return !stroke.text.isEmpty() &&
               list.moveToFirst([&](int place) { return entries[place].startsWith(stroke.text, Qt::CaseInsensitive); });
    });
    return pick(menu, list);
}

/// The buttons after a gap, the chosen one standing out; none takes a click while `enabled` says not.
std::vector<Item> buttonsOf(const std::vector<Reply>& replies, const int& chosen, const std::function<void(int)>& reply,
                            const Condition& enabled) {
    std::vector<Item> buttons{gap()};
    for (int index = 0; index < std::ssize(replies); ++index) {
        Node node = button(
                        replies[index].caption, [reply, index] { reply(index); }, enabled)
                        .node();
        node.preferred = [&chosen, index] { return chosen == index; };
        buttons.push_back(Item(node).width(120));
    }
    return buttons;
}

/// What a box makes of a key that it takes: Space gives the chosen reply, and S or N answer a question. A scanner's
/// code is held for the screen behind. True when the key is used up.
bool answers(const Keystroke& stroke, HeldScans& scans, const std::vector<Reply>& replies, int chosen,
             const std::function<void(int)>& reply) {
    if (!scans.take(stroke))
        return false;
    if (!scans.atFirstCharacter())
        return true;
    if (stroke.key == Space)
        reply(chosen);
    else if (replies.front().answer == Answer::Yes && (stroke.key == character('S') || stroke.key == character('N')))
        reply(stroke.key == character('S') ? 0 : 1);
    return true;
}

/// Left and right go from one button to the next, as do up and down while the whole text shows; while it does not,
/// they scroll it a line, and the page keys a page.
void bindMovingKeys(Screen& box, int& chosen, int count, Scroll& scroll) {
    const auto previous = [&chosen, count] { chosen = (chosen + count - 1) % count; };
    const auto next = [&chosen, count] { chosen = (chosen + 1) % count; };
    for (const Key key : {Left, ShiftTab})
        box.key(key, previous);
    for (const Key key : {Right, Tab})
        box.key(key, next);
    box.key(Up, [&scroll, previous] { scroll.needed() ? scroll.by(-1) : previous(); });
    box.key(Down, [&scroll, next] { scroll.needed() ? scroll.by(1) : next(); });
    box.key(PageUp, [&scroll] { scroll.byPages(-1); });
    box.key(PageDown, [&scroll] { scroll.byPages(1); });
    box.key(Home, [&scroll] { scroll.toStart(); });
    box.key(End, [&scroll] { scroll.toEnd(); });
}

} // namespace

Answer Desk::show(const Message& message) {
    // What was typed while the program stood by for the server was meant for the screen that waited: a box that the
    // wait brought, such as the one that says that the program ends, is answered only by what is typed once it shows.
    // It waits for the screen after the box, or goes with the program.
    std::deque<Input> typedWhileStandingBy = setAside([](const Input& input) { return input.whileStandingBy; });
    // A box to be read first takes nothing typed before it shows or in its first moment: an Enter of habit, meant for
    // what came before, would close it unread. What was so typed waits for the screen after it, in its order.
    const Duration readFrom = clock_.elapsed() + message.readFirst;
    const auto reading = [&] { return clock_.elapsed() < readFrom; };
    std::deque<Input> typedBeforeReading;
    if (reading())
        typedBeforeReading = setAside([](const Input& input) { return input.scannedFor == 0; });

    const std::vector<Reply> replies = repliesOf(message.buttons);
    const int count = static_cast<int>(replies.size());
    int chosen = std::clamp(message.preselected, 0, count - 1);
    Screen box(*this, titleOf(message, front()), Screen::Shape::Box);
    const std::function<void(int)> reply = [&](int index) {
        chosen = index;
        box.accept();
    };
    HeldScans scans;
    Scroll scroll;
    box.content(Column{
        Row{iconOf(message.tone), passage(message.text.trimmed(), scroll).stretch()},
        note("Hay una lectura en espera: se ingresará al cerrar este mensaje.").when([&] {
            return !scans.held().empty();
        }),
        note("El mensaje no cabe entero: recórralo con las flechas, RePág y AvPág.").when([&] {
            return scroll.needed();
        }),
        note("Lea el mensaje: podrá cerrarlo en un momento, y lo que escriba antes sigue después.").when(reading),
        Row(buttonsOf(replies, chosen, reply, [&] { return !reading(); })),
    });
    bindMovingKeys(box, chosen, count, scroll);
    box.onKey([&](const Keystroke& stroke) {
        if (reading()) {
            typedBeforeReading.push_back({stroke});
            return true;
        }
        return answers(stroke, scans, replies, chosen, reply);
    });
    // Painted again once it takes keys.
    if (reading())
        box.every(message.readFirst, [] {});
    if (message.closesAfter) {
        box.every(*message.closesAfter, [&] {
            if (message.unansweredReply)
                reply(std::clamp(*message.unansweredReply, 0, count - 1));
            else
                box.close();
        });
    }

    // Esc gives the last reply, which is always the cautious one.
    const Answer answer = replies[box.run() ? chosen : count - 1].answer;
    std::deque<Input> scanned;
    for (const Keystroke& stroke : scans.held())
        scanned.push_back({stroke});
    putBack(std::move(scanned));
    putBack(std::move(typedBeforeReading));
    putBack(std::move(typedWhileStandingBy));
    return answer;
}

std::deque<Desk::Input> Desk::setAside(const std::function<bool(const Input&)>& which) {
    std::deque<Input> aside;
    std::ranges::copy_if(queue_, std::back_inserter(aside), which);
    std::erase_if(queue_, which);
    return aside;
}

void Desk::putBack(std::deque<Input> inputs) {
    queue_.insert(queue_.begin(), std::make_move_iterator(inputs.begin()), std::make_move_iterator(inputs.end()));
}

std::optional<int> Desk::choose(const QString& title, const QStringList& entries, int preselected) {
    Screen menu(*this, title, Screen::Shape::Dialog);
    return pickEntry(menu, entries, preselected);
}

std::optional<int> Desk::dropDown(const QString& pad, const QStringList& entries) {
    Screen menu(*this, pad, Screen::Shape::Menu);
    return pickEntry(menu, entries, 0);
}

} // namespace ui

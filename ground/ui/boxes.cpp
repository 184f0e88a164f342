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

} // namespace

Answer Desk::show(const Message& message) {
    // What was typed while the program stood by for the server was meant for the screen that waited: a box that the
    // wait brought, such as the one that says that the program ends, is answered only by what is typed once it shows.
    // It waits for the screen after the box, or goes with the program.
    std::deque<Input> typedWhileStandingBy;
    for (auto input = queue_.begin(); input != queue_.end();) {
        if (input->whileStandingBy) {
            typedWhileStandingBy.push_back(std::move(*input));
            input = queue_.erase(input);
        } else {
            ++input;
        }
    }
    const std::vector<Reply> replies = repliesOf(message.buttons);
    const int count = static_cast<int>(replies.size());
    int chosen = std::clamp(message.preselected, 0, count - 1);
    Screen box(*this, titleOf(message, front()), Screen::Shape::Box);
    const auto reply = [&](int index) {
        chosen = index;
        box.accept();
    };

    std::vector<Item> buttons{gap()};
    for (int index = 0; index < count; ++index) {
        Node node = button(replies[index].caption, [&reply, index] { reply(index); }).node();
        node.preferred = [&chosen, index] { return chosen == index; };
        buttons.push_back(Item(node).width(120));
    }
    HeldScans scans;
    box.content(Column{
        Row{iconOf(message.tone), label(message.text.trimmed()).large().stretch()},
        note("Hay una lectura en espera: se ingresará al cerrar este mensaje.").when([&] {
            return !scans.held().empty();
        }),
        Row(buttons),
    });
    for (const Key key : {Left, Up, ShiftTab})
        box.key(key, [&] { chosen = (chosen + count - 1) % count; });
    for (const Key key : {Right, Down, Tab})
        box.key(key, [&] { chosen = (chosen + 1) % count; });
    box.onKey([&](const Keystroke& stroke) {
        if (!scans.take(stroke))
            return false;
        if (!scans.atFirstCharacter())
            return true;
        if (stroke.key == Space)
            reply(chosen);
        else if (replies.front().answer == Answer::Yes &&
                 (stroke.key == character('S') || stroke.key == character('N')))
            reply(stroke.key == character('S') ? 0 : 1);
        return true;
    });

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
    for (auto stroke = scans.held().rbegin(); stroke != scans.held().rend(); ++stroke)
        queue_.push_front({*stroke});
    queue_.insert(queue_.begin(), std::make_move_iterator(typedWhileStandingBy.begin()),
                  std::make_move_iterator(typedWhileStandingBy.end()));
    return answer;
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

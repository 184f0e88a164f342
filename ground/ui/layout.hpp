#pragma once
#include "ground/ui/glyphs.hpp"
#include "ground/ui/model/keys.hpp"
#include "ground/ui/model/list_model.hpp"

#include <algorithm>
#include <memory>

class QWidget;

namespace ui {

/// A fixed text, or a function that is asked again whenever the screen waits for the operator.
class Words {
public:
    Words(const char* text = "") : Words(QString(text)) {}
    Words(QString text);
    template <class Read, class = std::enable_if_t<std::is_invocable_r_v<QString, Read>>>
    Words(Read read) : read_(std::move(read)) {}

    QString operator()() const { return read_(); }

private:
    std::function<QString()> read_;
};

struct Node;

/// A piece of a screen's content. One nested expression is the whole layout, and its order is the tab order.
class Item {
public:
    Item(Field& field);
    Item(ListModel& list);
    explicit Item(Node node);

    /// On the screen only while the condition holds.
    Item when(Condition condition);
    /// Takes this share of the spare room of its row or column. Lists and gaps take one share by themselves.
    Item stretch(int share = 1);
    /// In units of the smallest screen, which is 1024 by 768.
    Item width(int units);
    /// As wide as that or, when what it holds needs more to show whole, as wide as that needs.
    Item atLeastWide(int units);
    Item height(int units);
    /// For a list in a dialog: how many rows it has room for.
    Item rows(int count);
    /// A size up: for the field, figure, text or list that matters most. Outside a form, its label goes above it.
    Item large();
    Item centred();
    /// For a figure: white on red while the condition holds.
    Item alertWhen(Condition condition);
    /// For a button: a drawing before its caption.
    Item glyph(Glyph glyph);
    /// For a button: the one that the operator most likely wants.
    Item primary();
    /// For a field that the items beside it already name.
    Item withoutLabel();

    const Node& node() const { return *node_; }

private:
    std::shared_ptr<Node> node_;
};

using Items = std::initializer_list<Item>;

struct Column : Item {
    Column(Items items) : Column(std::vector<Item>(items)) {}
    explicit Column(std::vector<Item> items);
};

struct Row : Item {
    Row(Items items) : Row(std::vector<Item>(items)) {}
    explicit Row(std::vector<Item> items);
};

/// Labels on the left, fields and values aligned on their right. A `Row` lends the form its first label.
struct Form : Item {
    Form(Items items) : Form(std::vector<Item>(items)) {}
    explicit Form(std::vector<Item> items);
};

/// A column on a white card, with or without a title.
struct Group : Item {
    Group(Items items) : Group("", items) {}
    Group(Words title, std::vector<Item> items);
};

/// Pages, of which the one that holds the focus is shown.
struct Tabs : Item {
    using Page = std::pair<QString, Item>;
    Tabs(std::initializer_list<Page> pages) : Tabs(std::vector<Page>(pages)) {}
    explicit Tabs(const std::vector<Page>& pages);
};

/// How far a text that has less room than it needs is scrolled. Its view says how many lines it has and how many show;
/// the keys of its screen move it, never past either end.
class Scroll {
public:
    void by(int lines) { first_ = std::clamp(first_ + lines, 0, std::max(lines_ - shown_, 0)); }
    /// A page keeps the line that ended the one before in view.
    void byPages(int pages) { by(pages * std::max(shown_ - 1, 1)); }
    void toStart() { first_ = 0; }
    void toEnd() { by(lines_); }
    /// Whether some of the text is out of view.
    bool needed() const { return shown_ < lines_; }
    int first() const { return first_; }
    /// What its view tells, each time it lays the text out.
    void laidOut(int lines, int shown) {
        lines_ = lines;
        shown_ = shown;
        by(0);
    }

private:
    int first_ = 0;
    int lines_ = 0;
    int shown_ = 0;
};

/// Running text; it wraps.
Item label(Words text);
/// Running text that may be longer than its room: it shows whole lines from the scroll's first, its first line never
/// cut, with a bar beside them while some are out of view.
Item passage(Words text, Scroll& scroll);
/// Quiet, smaller text.
Item note(Words text);
Item heading(Words text);
/// One line to be read from across the counter.
Item headline(Words text);
/// A text on an amber ground.
Item badge(Words text);
/// A word or two on what the screen is doing, after a coloured dot.
Item indicator(Words text, std::function<Tone()> tone);
/// A read-only value with its label.
Item value(Words label, Words text);
/// A label on the left and a figure at the right edge, as in a ledger.
Item figure(Words label, Words text);
/// The amount that matters, readable from two metres.
Item total(Words label, Words text);
/// A total that the operator hands out, in a colour that cannot be taken for one to be collected.
Item payout(Words label, Words text);
/// The picture in a file; a missing one leaves an empty frame.
Item picture(Words path);
/// For the mouse. Buttons stay out of the tab order: give the command a key as well.
Item button(Words caption, Action action, Condition enabled = {}, const QString& tip = {});
/// Shows a key of the screen among the content, in place of the key strip. A click presses it.
Item keyButton(Key key, Words caption);
/// A button of a toolbar, which shows only its drawing.
Item tool(Glyph glyph, Words name, Action action, Condition enabled = {}, const QString& tip = {});
/// Empty room that pushes its neighbours apart.
Item gap();
/// A widget of the screen's own, made each time the screen is built.
Item custom(std::function<QWidget*()> make);

} // namespace ui

/*
 * Builds the tree of nodes that describes a screen's content; no widget is made here. The
 * factories fill in a node of the right kind and wrap it in an Item, and the chained setters
 * change that node in place. Texts and conditions are stored as functions, to be read later, and
 * Frame passes the finished tree to build.
 */
#include "ground/ui/node.hpp"

namespace ui {
namespace {

using Kind = Node::Kind;

Node captioned(Kind kind, Words label, Words text) {
    Node node(kind);
    node.label = std::move(label);
    node.text = std::move(text);
    return node;
}

Item plain(Kind kind, Words text) {
    return Item(captioned(kind, "", std::move(text)));
}

Node groupNode(Words title, std::vector<Item> items) {
    Node node(Kind::Group, std::move(items));
    node.label = std::move(title);
    return node;
}

// Titles and children are filled in step, so a page's title and its content have the same index.
Node tabsNode(const std::vector<Tabs::Page>& pages) {
    Node node(Kind::Tabs);
    for (const Tabs::Page& page : pages) {
        node.pageTitles << page.first;
        node.children.push_back(page.second);
    }
    return node;
}

} // namespace

// Fixed text becomes a function that returns it, so it is read the same way as text that changes.
Words::Words(QString text) : read_([text = std::move(text)] { return text; }) {}

// The node is held by a shared pointer, so copies of an Item describe the same node: a width set
// on one copy holds for the others as well.
Item::Item(Node node) : node_(std::make_shared<Node>(std::move(node))) {}

// The label is asked of the field each time it is read, not copied now. The node keeps a reference
// and a pointer to the field, which must outlive the item.
Item::Item(Field& field)
    : Item(captioned(
          Kind::Field, [&field] { return field.label(); }, "")) {
    node_->field = &field;
}

// Only the address is kept, so the list must outlive the item.
Item::Item(ListModel& list) : Item(Node(Kind::List)) {
    node_->list = &list;
}

Item Item::when(Condition condition) {
    node_->shown = std::move(condition);
    return *this;
}

Item Item::stretch(int share) {
    node_->stretch = share;
    return *this;
}

Item Item::width(int units) {
    node_->width = units;
    return *this;
}

Item Item::atLeastWide(int units) {
    node_->leastWidth = units;
    return *this;
}

Item Item::height(int units) {
    node_->height = units;
    return *this;
}

Item Item::rows(int count) {
    node_->rows = count;
    return *this;
}

Item Item::large() {
    node_->large = true;
    return *this;
}

Item Item::centred() {
    node_->centred = true;
    return *this;
}

Item Item::alertWhen(Condition condition) {
    node_->alert = std::move(condition);
    return *this;
}

// Replaces the label with empty text, whatever the factory put there; the node's kind and text
// stay.
Item Item::withoutLabel() {
    node_->label = "";
    return *this;
}

Item Item::glyph(Glyph glyph) {
    node_->glyph = glyph;
    return *this;
}

// Preference is a condition like the others; here it is fixed at true.
Item Item::primary() {
    node_->preferred = [] { return true; };
    return *this;
}

// These types differ only in the node they construct. A setter called on one returns a plain Item,
// which shares that node.
Column::Column(std::vector<Item> items) : Item(Node(Kind::Column, std::move(items))) {}
Row::Row(std::vector<Item> items) : Item(Node(Kind::Row, std::move(items))) {}
Form::Form(std::vector<Item> items) : Item(Node(Kind::Form, std::move(items))) {}
Group::Group(Words title, std::vector<Item> items) : Item(groupNode(std::move(title), std::move(items))) {}
Tabs::Tabs(const std::vector<Page>& pages) : Item(tabsNode(pages)) {}

Item label(Words text) {
    return plain(Kind::Label, std::move(text));
}

// A large label tied to a scroll position that the caller owns and must keep alive.
Item passage(Words text, Scroll& scroll) {
    Node node = captioned(Kind::Label, "", std::move(text));
    node.large = true;
    node.scroll = &scroll;
    return Item(std::move(node));
}

Item note(Words text) {
    return plain(Kind::Note, std::move(text));
}

Item heading(Words text) {
    return plain(Kind::Heading, std::move(text));
}

Item headline(Words text) {
    return plain(Kind::Headline, std::move(text));
}

Item badge(Words text) {
    return plain(Kind::Badge, std::move(text));
}

Item indicator(Words text, std::function<Tone()> tone) {
    Node node = captioned(Kind::Indicator, "", std::move(text));
    node.tone = std::move(tone);
    return Item(std::move(node));
}

// The path travels in the node's text, so the picture can change with what the function returns.
Item picture(Words path) {
    return plain(Kind::Picture, std::move(path));
}

Item value(Words label, Words text) {
    return Item(captioned(Kind::Value, std::move(label), std::move(text)));
}

Item figure(Words label, Words text) {
    return Item(captioned(Kind::Figure, std::move(label), std::move(text)));
}

Item total(Words label, Words text) {
    return Item(captioned(Kind::Total, std::move(label), std::move(text)));
}

// The same kind of node as total, told apart by the paidOut flag alone.
Item payout(Words label, Words text) {
    Node node = captioned(Kind::Total, std::move(label), std::move(text));
    node.paidOut = true;
    return Item(std::move(node));
}

// The key's name is fixed as the label now, while the caption is read later. No action is stored,
// only the key.
Item keyButton(Key key, Words caption) {
    Node node = captioned(Kind::KeyButton, keyName(key), std::move(caption));
    node.key = key;
    return Item(std::move(node));
}

// The caption goes into the text and the label stays empty, so withoutLabel does not remove a
// button's words.
Item button(Words caption, Action action, Condition enabled, const QString& tip) {
    Node node = captioned(Kind::Button, "", std::move(caption));
    node.action = std::move(action);
    node.enabled = std::move(enabled);
    node.tip = tip;
    return Item(std::move(node));
}

// Starts from a button's node so that both are filled in the same way, then changes the kind on
// its own copy.
Item tool(Glyph glyph, Words name, Action action, Condition enabled, const QString& tip) {
    Node node = button(std::move(name), std::move(action), std::move(enabled), tip).glyph(glyph).node();
    node.kind = Kind::Tool;
    return Item(std::move(node));
}

Item gap() {
    return Item(Node(Kind::Gap));
}

// The function is only stored here, not called.
Item custom(std::function<QWidget*()> make) {
    Node node(Kind::Custom);
    node.make = std::move(make);
    return Item(std::move(node));
}

} // namespace ui

/*
 * Draws one form field and edits it from the keystrokes handed to take(), while the Qt editors
 * inside it work without the system's focus. refresh() copies the field's text, focus and enabled
 * state into look_, and sizing, painting and describe() work from that copy, so they show the
 * field as of the last refresh. Text kinds get a child editor the first time one is needed: a
 * keystroke goes to it, the resulting text is offered to field_.admit(), and what is admitted goes
 * to field_.type(), while a refusal puts the editor back. Choices and check boxes have no editor
 * and are handled and painted here.
 */
#include "ground/ui/field_view.hpp"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <algorithm>

namespace ui {
namespace {

using Kind = Field::Kind;

constexpr int padding = 10;
constexpr int adornmentWidth = 28;
// Caps only the width asked for, not the text: a field 60 characters wide asks for room for 44.
constexpr int widestInCharacters = 44;
constexpr int shortField = 15; ///< in characters: a code or an amount

// The cast is needed because event() is public in QObject but protected in the editors; being
// virtual, it still reaches the editor's own override. The call is synchronous, so the caller can
// read the new text straight after it.
void send(QWidget& editor, const Keystroke& stroke) {
    QKeyEvent event(QEvent::KeyPress, stroke.key.key(), stroke.key.keyboardModifiers(), stroke.text);
    // Straight to the editor: through the application, a key that it ignores would climb back into the queue.
    static_cast<QObject&>(editor).event(&event);
}

/// A line editor that never has the windowing system's focus, and behaves as if it had.
class LineEditor : public QLineEdit {
public:
    explicit LineEditor(QWidget* parent) : QLineEdit(parent) {
        // Whenever a selection goes, QLineEdit puts out the cursor of an editor without that focus.
        connect(this, &QLineEdit::selectionChanged, this, [this] {
            // The pop-up reason lights the cursor again without touching the selection; a Tab
            // reason would make QLineEdit select everything.
            QFocusEvent again(QEvent::FocusIn, Qt::PopupFocusReason);
            focusInEvent(&again);
        });
    }

private:
    bool event(QEvent* event) override {
        // Activation would drop the selection, and the middle button would paste round the mask.
        const bool pastes = event->type() == QEvent::MouseButtonRelease &&
                            static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton;
        return event->type() == QEvent::WindowActivate || pastes || QLineEdit::event(event);
    }
};

// Left, Right, Home and End are absent because they belong to the cursor inside a line.
bool movesFocus(Key key) {
    return key == Enter || key == Tab || key == ShiftTab || key == Up || key == Down || key == PageUp ||
           key == PageDown;
}

} // namespace

// The view keeps a reference to the node's field and finds its focus by comparing addresses with
// the chain's current entry, so the field must outlive the view and stay where it is.
FieldView::FieldView(Stage& stage, const Node& node)
    : View(stage), field_(*node.field), focused_([this] { return stage_.chain.current() == &field_; }),
      type_(node.large            ? Type::Large
            : field_.fixedPitch() ? Type::Code
                                  : Type::Entry),
      fills_(node.stretch > 0 || node.width > 0 || node.large || field_.kind() == Kind::Memo) {
    setSizePolicy(QSizePolicy::Preferred, field_.kind() == Kind::Memo ? QSizePolicy::Expanding : QSizePolicy::Fixed);
}

// For a field inside a cell: the caller decides what counts as focused, the box takes the whole
// width, and inCell_ changes the Up and Down keys, the click and the check box's label.
FieldView::FieldView(Stage& stage, Field& field, Condition focused, QWidget* parent)
    : View(stage, parent), field_(field), focused_(std::move(focused)), type_(Type::Strong), fills_(true),
      inCell_(true) {}

QSize FieldView::sizeHint() const {
    const int height = theme().lineHeight(type_) + px(14);
    if (field_.kind() == Kind::Check)
        return {px(34) + theme().textWidth(Type::Body, field_.label()), px(30)};
    // At least 2 characters, so that a one-character code still gets a usable box. The 8 added
    // below is slack beyond the padding that textArea() takes off at both sides.
    const int characters = std::clamp(field_.width(), 2, widestInCharacters);
    const int width = theme().textWidth(type_, QString(characters, '0')) + px(2 * padding + 8);
    return {width + (adorned() ? px(adornmentWidth) : 0), field_.kind() == Kind::Memo ? 4 * height : height};
}

/// A short field, a code or an amount, keeps its width: a long one gives up room first, down to a few characters, or
/// to the text it shows while it only shows one, which is read whole.
QSize FieldView::minimumSizeHint() const {
    if (field_.kind() != Kind::Memo && field_.width() <= shortField)
        return sizeHint();
    QSize least = sizeHint().boundedTo({px(120), px(64)});
    // The shown text can raise the least width but never past the preferred one. With a preferred
    // width of 300 and a bound of 120, a text needing 180 gives 180, one needing 400 gives 300,
    // and an editable field, whose shownWidth() is 0, gives 120.
    least.setWidth(std::min(std::max(least.width(), shownWidth()), sizeHint().width()));
    // Remembered for refresh(), which compares the next text with what the layout was last told.
    leastWidthGiven_ = least.width();
    return least;
}

// Zero means that the text sets no least width: an editable field can scroll, and memos and check
// boxes are sized in other ways. The insets added must match those of textArea(), or the text
// would be cut at its least width.
int FieldView::shownWidth() const {
    if (look_.enabled || field_.kind() == Kind::Memo || field_.kind() == Kind::Check)
        return 0;
    return theme().textWidth(type_, look_.text) + px(padding) + px(adorned() ? adornmentWidth + 4 : padding);
}

bool FieldView::adorned() const {
    return field_.kind() == Kind::Choice || field_.prompt();
}

QRect FieldView::frameArea() const {
    return {0, 0, fills_ ? width() : std::min(width(), sizeHint().width()), height()};
}

QRect FieldView::textArea() const {
    const int top = px(field_.kind() == Kind::Memo ? 5 : 3);
    return frameArea().adjusted(px(padding), top, -px(adorned() ? adornmentWidth + 4 : padding), -top);
}

void FieldView::refresh() {
    const bool wasShownOnly = !look_.enabled;
    // Its least width follows the text that it shows, but only a text wider than the layout was told asks for a new
    // one: the till's card shows a new description at every scan, and laying its screen out again doubled a scan's
    // time.
    if (track(look_, {field_.shownText(stage_.numbers), focused_() && !stage_.busy, field_.enabled()}) &&
        (wasShownOnly || !look_.enabled) && field_.width() > shortField && shownWidth() > leastWidthGiven_)
        updateGeometry();
    if (field_.kind() != Kind::Choice && field_.kind() != Kind::Check)
        refreshEditor();
}

void FieldView::describe(Sight& sight) const {
    sight.texts << field_.label() << look_.text;
    sight.values.push_back({field_.label(), look_.text});
    const bool drawsText = field_.kind() != Kind::Check && (!editor_ || editor_->isHidden());
    if (drawsText && !theme().fits(type_, look_.text, textArea().width()))
        sight.cut << look_.text;
    // The offset of 31 is where paintCheck() starts the label; the two must change together.
    if (field_.kind() == Kind::Check &&
        !theme().fits(Type::Body, field_.label(), rect().adjusted(px(31), 0, 0, 0).width()))
        sight.cut << field_.label();
    // Left untouched otherwise, so that a view without focus does not wipe what another one
    // reported.
    if (look_.focused)
        sight.focus = field_.label();
}

// Sets editor_ and exactly one of memo_ and line_ to the same widget, which this view owns as its
// parent. Other methods test memo_ to tell the two apart.
void FieldView::makeEditor() {
    if (field_.kind() == Kind::Memo) {
        editor_ = memo_ = new QPlainTextEdit(this);
        memo_->setFrameShape(QFrame::NoFrame);
        theme().dressScrollBars(*memo_);
    } else {
        editor_ = line_ = new LineEditor(this);
        line_->setFrame(false);
        // Cancels the two pixels that QLineEdit keeps at each side, so the text does not shift
        // when the editor takes over from the painted line.
        line_->setTextMargins(-2, 0, -2, 0);
        line_->setAlignment(field_.kind() == Kind::Figure ? Qt::AlignRight : Qt::AlignLeft);
    }
    if (field_.kind() == Kind::Password) {
        line_->setEchoMode(QLineEdit::Password);
        // The style sheet property wants a character's number, hence the int: '*' goes in as 42,
        // not as a star.
        line_->setStyleSheet(QString("lineedit-password-character: %1; background: transparent").arg(int{'*'}));
    }
    QPalette colours;
    // Lets the box drawn by paintEvent() show through the editor.
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Text, colour::ink);
    colours.setColor(QPalette::Highlight, colour::accent);
    colours.setColor(QPalette::HighlightedText, colour::onNavy);
    editor_->setPalette(colours);
    editor_->setFont(theme().font(memo_ && !field_.fixedPitch() ? Type::Body : type_));
    editor_->setFocusPolicy(Qt::NoFocus);
    editor_->setContextMenuPolicy(Qt::NoContextMenu);
    editor_->setAcceptDrops(false);
    // Needed here because the view may have had its last resize before the editor existed.
    editor_->setGeometry(textArea());
}

// A line editor appears only with the focus and is then hidden, not destroyed; a memo's is there
// at all times, since it also does the memo's drawing. Showing, cursor and text are settled in
// that order.
void FieldView::refreshEditor() {
    const bool wanted = look_.focused || field_.kind() == Kind::Memo;
    if (!editor_ && !wanted)
        return;
    if (!editor_)
        makeEditor();
    editor_->setVisible(wanted);
    // Without the focus, a click passes through the memo to mousePressEvent(), which moves the
    // focus here; with it, the mouse places the cursor and selects in the memo itself.
    if (memo_)
        memo_->viewport()->setAttribute(Qt::WA_TransparentForMouseEvents, !look_.focused);

    const bool cursorWanted = look_.focused && stage_.inFront;
    if (std::exchange(cursorShown_, cursorWanted) != cursorWanted) {
        // As for a pop-up, which keeps the selection while a dialog lies over the field.
        QFocusEvent event(cursorWanted ? QEvent::FocusIn : QEvent::FocusOut, Qt::PopupFocusReason);
        QCoreApplication::sendEvent(editor_, &event);
    }
    // The text is reloaded only when this pair changes, as reloading at each refresh would lose
    // the cursor and selection. A line also reloads at a new arrival, so that it comes up wholly
    // selected and the first key replaces it; a memo leaves arrivals out and keeps its place.
    const std::pair now(field_.revision(), memo_ ? 0 : stage_.chain.arrivals());
    if (!wanted || std::exchange(editorShows_, now) == now)
        return;
    if (memo_) {
        memo_->setPlainText(field_.editText(stage_.numbers));
        QTextCursor cursor = memo_->textCursor();
        // setPlainText() sends the cursor to the start, so the place kept in the field is put
        // back.
        cursor.setPosition(static_cast<const MemoField&>(field_).cursor());
        return memo_->setTextCursor(cursor);
    }
    line_->setText(field_.editText(stage_.numbers));
    line_->selectAll();
}

// Returns whether the key was used up; false leaves it to the caller. Refreshing first makes sure
// that the editor exists, if the field is focused, and holds the current text before the key
// reaches it.
bool FieldView::take(const Keystroke& stroke) {
    refresh();
    switch (field_.kind()) {
    case Kind::Choice: return editChoice(stroke);
    case Kind::Check: return editCheck(stroke);
    case Kind::Memo: return editMemo(stroke);
    default: return editLine(stroke);
    }
}

bool FieldView::editLine(const Keystroke& stroke) {
    if (movesFocus(stroke.key))
        return false;
    // Taken before the key is sent, because setText() in a rollback loses both cursor and
    // selection.
    const QString before = line_->text();
    const int cursor = line_->cursorPosition();
    const int selectionStart = line_->selectionStart();
    const int selectionLength = line_->selectionLength();
    send(*line_, stroke);
    // Only a key without text, such as Left, ends here. Typing 5 over a selected 5 leaves the text
    // equal but still counts as input and goes on to the field.
    if (line_->text() == before && stroke.text.isEmpty())
        return true;

    const std::optional<QString> admitted = field_.admit(line_->text(), stage_.numbers);
    if (!admitted) {
        line_->setText(before);
        if (selectionLength > 0)
            line_->setSelection(selectionStart, selectionLength);
        else
            line_->setCursorPosition(cursor);
        return true;
    }
    if (*admitted != line_->text()) {
        // When admission rewrites the text, the cursor keeps its distance from the end. If 1234
        // with the cursor after the 2 came back as 1.234, the distance of 2 would put it at 5 - 2
        // = 3, still before the 34.
        const qsizetype fromEnd = line_->text().size() - line_->cursorPosition();
        line_->setText(*admitted);
        line_->setCursorPosition(static_cast<int>(admitted->size() - fromEnd));
    }
    field_.type(*admitted);
    return true;
}

// Unlike a line, a memo keeps Enter, the arrows and the page keys for itself; only Tab and
// ShiftTab leave it. Each path that handles a key ends by storing the cursor in the field, from
// which refreshEditor() restores it.
bool FieldView::editMemo(const Keystroke& stroke) {
    if (stroke.key == Tab || stroke.key == ShiftTab)
        return false;
    const QString before = memo_->toPlainText();
    const int cursor = memo_->textCursor().position();
    send(*memo_, stroke);
    auto& memo = static_cast<MemoField&>(field_);
    const QString after = memo_->toPlainText();
    if (after == before) {
        memo.placeCursor(memo_->textCursor().position());
        return true;
    }
    const std::optional<QString> admitted = field_.admit(after, stage_.numbers);
    // An empty optional also differs from the text, so this covers both refusal, which restores
    // the old text and cursor, and rewriting, which keeps the cursor where the key left it. The
    // position is read before setPlainText() resets it.
    if (admitted != after) {
        const int position = admitted ? memo_->textCursor().position() : cursor;
        memo_->setPlainText(admitted.value_or(before));
        QTextCursor restored = memo_->textCursor();
        restored.setPosition(position);
        memo_->setTextCursor(restored);
    }
    if (admitted)
        field_.type(*admitted);
    memo.placeCursor(memo_->textCursor().position());
    return true;
}

bool FieldView::editChoice(const Keystroke& stroke) {
    const auto& choice = static_cast<const ChoiceField&>(field_);
    const int count = static_cast<int>(choice.options().size());
    const Key key = stroke.key;
    int index = choice.index();
    if (count == 0)
        return false;
    // The ends do not wrap round. In a cell, Up and Down carry no text and fall through to the
    // final false, which leaves them to the caller.
    if (key == Left || (key == Up && !inCell_)) {
        index = std::max(index - 1, 0);
    } else if (key == Right || (key == Down && !inCell_)) {
        index = std::min(index + 1, count - 1);
    } else if (!stroke.text.isEmpty()) {
        // Counts down so that the last match written is the nearest after the current option. With
        // 4 options and index 1 it tries 1, 0, 3, 2, so a match at both 3 and 2 picks 2. Repeating
        // a letter therefore steps through its options, and the current one stays if it alone
        // matches.
        for (int step = count; step > 0; --step) {
            const int candidate = (choice.index() + step) % count;
            if (choice.options()[candidate].text.startsWith(stroke.text, Qt::CaseInsensitive))
                index = candidate;
        }
    } else {
        return false;
    }
    // A key that finds nothing new is still used up, but does not count as typing in the field.
    if (index != choice.index())
        field_.type(choice.options()[index].code);
    return true;
}

// Space turns anything but "S", an empty value included, into "S". It reads look_, which take()
// has just refreshed.
bool FieldView::editCheck(const Keystroke& stroke) {
    if (stroke.key == Space)
        field_.type(look_.text == "S" ? "N" : "S");
    else if (const QString letter = stroke.text.toUpper(); letter == "S" || letter == "N")
        field_.type(letter);
    else
        return false;
    return true;
}

void FieldView::resizeEvent(QResizeEvent*) {
    if (editor_)
        editor_->setGeometry(textArea());
}

void FieldView::mousePressEvent(QMouseEvent* event) {
    const bool opens = field_.kind() == Kind::Choice || field_.kind() == Kind::Check;
    // The position is worked out now, as the event does not outlive this handler, while the
    // enabled state and the focus are checked when the posted function runs. A cell does not move
    // the focus itself.
    const bool prompts = field_.prompt() && event->pos().x() > textArea().right();
    stage_.post([this, opens, prompts] {
        if (!field_.enabled() || !(inCell_ || stage_.moveFocus(field_)))
            return;
        if (opens)
            stage_.press(Space);
        else if (prompts)
            field_.prompt()();
    });
}

// The insets follow the outline, which paintEvent() draws thicker when focused.
QRegion FieldView::covers() const {
    // The box is opaque, focused, enabled or not; a check box paints only its square.
    if (field_.kind() == Kind::Check)
        return {};
    return theme().boxInterior(frameArea(), look_.focused ? 2.5 : 1);
}

void FieldView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (field_.kind() == Kind::Check)
        return paintCheck(painter);
    if (look_.focused)
        theme().drawBox(painter, frameArea(), colour::focusGround, colour::accent, 2.5);
    else
        theme().drawBox(painter, frameArea(), look_.enabled ? colour::card : colour::page,
                        look_.enabled ? colour::edge : colour::line);
    if (adorned())
        paintAdornment(painter);
    // A visible editor draws the text itself; painting it here too would show it twice through the
    // transparent background.
    if (editor_ && !editor_->isHidden())
        return;
    theme().drawLine(painter, textArea(), look_.text, type_, look_.enabled ? colour::ink : colour::muted,
                     field_.kind() == Kind::Figure ? Qt::AlignRight : Qt::AlignLeft);
}

void FieldView::paintAdornment(QPainter& painter) const {
    painter.save();
    painter.translate(frameArea().right() - px(17), height() / 2.0);
    // px() gives whole numbers, so the factor comes from 100 units to keep its fraction: if
    // px(100) is 125, the shapes grow by 1.25. The painter is restored afterwards because
    // paintEvent() goes on to draw the text.
    painter.scale(px(100) / 100.0, px(100) / 100.0);
    painter.setPen(QPen(look_.enabled ? colour::muted : colour::dimmed, 1.8, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    if (field_.kind() == Kind::Choice) {
        painter.drawPolyline(QPolygonF({{-5, -2}, {0, 3}, {5, -2}}));
    } else {
        painter.drawEllipse(QPointF(-1, -1), 5, 5);
        painter.drawLine(QPointF(3, 3), QPointF(7, 7));
    }
    painter.restore();
}

void FieldView::paintCheck(QPainter& painter) const {
    const bool checked = look_.text == "S";
    const QRect square(px(5), (height() - px(20)) / 2, px(20), px(20));
    const QColor mark = look_.enabled ? colour::accent : colour::dimmed;
    if (look_.focused)
        theme().drawBox(painter, frameArea(), colour::focusGround, colour::accent, 2);
    theme().drawBox(painter, square, checked ? mark : colour::card, checked ? mark : colour::edge, 1.5, 5);
    // The square ends at 5 + 20 = 25, which leaves a gap of 6 before the label.
    if (!inCell_)
        theme().drawLine(painter, rect().adjusted(px(31), 0, 0, 0), field_.label(), Type::Body,
                         look_.enabled ? colour::ink : colour::dimmed);
    if (!checked)
        return;
    // Moves the origin to the square's centre for the tick. Nothing is drawn after it, so the
    // painter is not restored.
    painter.translate(QRectF(square).center());
    painter.scale(px(100) / 100.0, px(100) / 100.0);
    painter.setPen(QPen(colour::onNavy, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(QPolygonF({{-5, 0}, {-1.5, 3.5}, {5, -4}}));
}

} // namespace ui

#include "ground/ui/field_view.hpp"

#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <algorithm>
#include <map>
#include <numeric>

namespace ui {
namespace {

constexpr int rowUnits = 33;
constexpr int largeRowUnits = 48;
constexpr int headingUnits = 34;
constexpr int bandUnits = 26;
constexpr int cellPadding = 10;
constexpr int scrollBarUnits = 13;
constexpr int measuredRows = 60;
constexpr int widestColumnUnits = 420;
constexpr int narrowestTextUnits = 110;

/// A scroll bar dressed by the theme. A list that scrolls paints its rows again beneath the bar, and so the bar, at
/// every scan of a till once its lines overflow, and the style sheet's painting of it is slow for that: the bar paints
/// only its handle, where the style sets it, as the theme draws a box.
class ListBar : public QScrollBar {
public:
    ListBar(Qt::Orientation direction, const Theme& theme, QWidget* parent)
        : QScrollBar(direction, parent), theme_(theme) {}

private:
    void paintEvent(QPaintEvent*) override {
        QStyleOptionSlider option;
        initStyleOption(&option);
        QPainter painter(this);
        theme_.drawScrollHandle(
            painter, style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this));
    }

    const Theme& theme_;
};

/// Paints only the rows in view, so a list of ten thousand costs what a list of twenty does.
class ListView : public View {
public:
    ListView(const Node& node, Stage& stage)
        : View(stage), list_(*node.list), preferredRows_(node.rows), large_(node.large) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        for (const ListColumn& column : list_.columns()) {
            Field* field = column.editor;
            if (field && !editors_.contains(field))
                editors_[field] = new FieldView(
                    stage, *field, [this, field] { return editing() == field; }, this);
        }
    }

    const Control* control() const override { return &list_; }
    QRegion covers() const override { return theme().boxInterior(rect(), 0, 12); }
    QSize minimumSizeHint() const override { return {px(160), headingHeight() + rowHeight()}; }

    QSize sizeHint() const override {
        const std::vector<int> wanted = wantedWidths().declared;
        return {std::accumulate(wanted.begin(), wanted.end(), px(scrollBarUnits + 8)),
                headingHeight() + preferredRows_ * rowHeight() + px(2)};
    }

    void refresh() override {
        for (const auto& editor : editors_)
            editor.second->setVisible(editor.first == editing());
        if (isVisible())
            arrange();
    }

    void describe(Sight& sight) const override {
        for (const ListColumn& column : list_.columns())
            sight.texts << column.band << column.heading;
        QStringList rows;
        for (int row = 0; row < list_.count(); ++row) {
            QStringList cells;
            for (int column = 0; column < columnCount(); ++column)
                cells << list_.text(row, column, stage_.numbers);
            rows << cells.join(" | ");
        }
        if (sight.lists.empty() || focused())
            sight.currentRow = rows.value(list_.currentRow());
        sight.lists << rows;
        describeCuts(sight);
        sight.tables.push_back(const_cast<ListView*>(this));
    }

    bool take(const Keystroke& stroke) override {
        const Key key = stroke.key;
        if (key == Up || key == Down)
            list_.moveTo(list_.currentRow() + (key == Up ? -1 : 1));
        else if (key == PageUp || key == PageDown)
            list_.moveTo(list_.currentRow() + (key == PageUp ? -1 : 1) * rowsInView());
        else if (editing())
            return editors_.at(editing())->take(stroke);
        else if (key == Home)
            list_.moveTo(0);
        else if (key == End)
            list_.moveToLast();
        else if (key == Left || key == Right)
            shift_ += (key == Left ? -1 : 1) * width() / 4;
        else
            return false;
        return true;
    }

private:
    int columnCount() const { return static_cast<int>(list_.columns().size()); }
    int rowHeight() const { return px(large_ ? largeRowUnits : rowUnits); }
    Type rowType(bool lit) const { return large_ ? Type::Entry : lit ? Type::Strong : Type::Body; }
    int headingHeight() const {
        const auto untitled = [](const ListColumn& column) { return column.heading.isEmpty(); };
        return std::ranges::all_of(list_.columns(), untitled) ? 0 : bandHeight() + px(headingUnits);
    }
    int bandHeight() const {
        const auto banded = [](const ListColumn& column) { return !column.band.isEmpty(); };
        return std::ranges::any_of(list_.columns(), banded) ? px(bandUnits) : 0;
    }
    bool focused() const { return stage_.chain.current() == &list_; }
    Field* editing() const { return focused() ? list_.editor() : nullptr; }
    int rowsInView() const {
        return isVisible() ? std::max(1, (height() - headingHeight() - px(2) - barRoom_.height()) / rowHeight())
                           : preferredRows_;
    }

    struct Wanted {
        std::vector<int> declared; ///< as the column's declared characters, or its longer texts, want
        std::vector<int> shown;    ///< as its texts and heading alone want
    };

    /// The widths that the columns want, from the texts near the rows in view and the headings.
    Wanted wantedWidths() const {
        Wanted wanted;
        for (int index = 0; index < columnCount(); ++index) {
            const ListColumn& column = list_.columns()[index];
            QString longest;
            for (int row = top_; row < std::min(list_.count(), top_ + measuredRows); ++row) {
                if (const QString text = list_.text(row, index, stage_.numbers); text.size() > longest.size())
                    longest = text;
            }
            const qsizetype characters = std::max(column.characters, column.editor ? column.editor->width() + 1 : 0);
            const int heading = measured(Type::Caption, column.heading, false) + px(4);
            const auto width = [&](const QString& text) {
                return std::min(std::max(measured(rowType(true), text), heading), px(widestColumnUnits)) +
                       px(2 * cellPadding);
            };
            wanted.shown.push_back(width(longest));
            wanted.declared.push_back(characters >= longest.size() ? width(QString(characters, '0'))
                                                                   : wanted.shown.back());
        }
        return wanted;
    }

    /// As wide as the text is, or as its figures are. Shaping a text to measure it is slow, and a list is arranged at
    /// every key, so the widths of the few texts that were the longest are kept.
    int measured(Type type, const QString& text, bool asFigures = true) const {
        constexpr qsizetype mostKept = 1000;
        const std::pair key(static_cast<int>(type) * 2 + int{asFigures}, text);
        if (const auto known = textWidths_.constFind(key); known != textWidths_.cend())
            return *known;
        if (textWidths_.size() >= mostKept)
            textWidths_.clear();
        const int width = theme().textWidth(type, text);
        return *textWidths_.insert(key, asFigures ? std::max(width, theme().figureWidth(type, text)) : width);
    }

    /// Text columns share the spare room. Short of room, every column first gives up what its declared width wants
    /// beyond what it shows, then the cells their padding down to a little, then text columns theirs down to a few
    /// characters, cut; only then must the list scroll.
    void fitColumns(int room) {
        const auto [wanted, shown] = wantedWidths();
        // Columns only grow while the operator scrolls, so that they do not jitter.
        if (std::exchange(measuredLoad_, list_.loads()) != list_.loads() || natural_.size() != wanted.size()) {
            natural_ = wanted;
            textual_ = shown;
        }
        for (size_t index = 0; index < wanted.size(); ++index) {
            natural_[index] = std::max(natural_[index], wanted[index]);
            textual_[index] = std::max(textual_[index], shown[index]);
        }
        widths_ = natural_;
        padding_ = px(cellPadding);
        int spare = room - std::accumulate(widths_.begin(), widths_.end(), 0);
        if (spare >= 0) {
            std::vector<int> share(widths_.size());
            for (size_t index = 0; index < widths_.size(); ++index) {
                const int beyondLeast = std::max(0, widths_[index] - px(narrowestTextUnits + 2 * cellPadding));
                share[index] = list_.columns()[index].figure ? widths_[index] : 4 * (beyondLeast + widths_[index]);
            }
            spare -= giveOrTake(share, spare);
        } else {
            spare = shrinkTowards(textual_, spare);
            if (spare < 0)
                spare = narrowPadding(spare);
            if (spare < 0) {
                std::vector<int> least(widths_.size());
                for (size_t index = 0; index < widths_.size(); ++index)
                    least[index] = list_.columns()[index].figure
                                       ? widths_[index]
                                       : std::min(widths_[index], px(narrowestTextUnits) + 2 * padding_);
                spare = shrinkTowards(least, spare);
            }
        }
        overflow_ = std::max(0, -spare);
    }

    /// Adds `change` to the widths in proportion to the shares. Returns what it added.
    int giveOrTake(const std::vector<int>& share, int change) {
        const qint64 all = std::accumulate(share.begin(), share.end(), qint64{0});
        if (all == 0)
            return 0;
        int given = 0;
        for (size_t index = 0; index < widths_.size(); ++index) {
            const int part = static_cast<int>(change * share[index] / all);
            widths_[index] += part;
            given += part;
        }
        return given;
    }

    /// Takes up to `-spare` from the widths beyond `least`, in proportion to what each has beyond it. Returns what is
    /// still short, as a negative spare, or 0.
    int shrinkTowards(const std::vector<int>& least, int spare) {
        std::vector<int> beyond(widths_.size());
        int room = 0;
        for (size_t index = 0; index < widths_.size(); ++index)
            room += beyond[index] = std::max(0, widths_[index] - least[index]);
        if (room == 0)
            return spare;
        const int taken = std::min(room, -spare);
        if (taken == room) {
            for (size_t index = 0; index < widths_.size(); ++index)
                widths_[index] -= beyond[index];
            return spare + room;
        }
        return spare - giveOrTake(beyond, -taken);
    }

    int narrowPadding(int spare) {
        constexpr int leastPadding = 4;
        const int columns = static_cast<int>(widths_.size());
        if (columns == 0)
            return spare;
        const int each = std::min(px(cellPadding) - px(leastPadding), (-spare + 2 * columns - 1) / (2 * columns));
        padding_ -= each;
        for (int& width : widths_)
            width -= 2 * each;
        return spare + 2 * each * columns;
    }

    void arrange() {
        const bool tall = list_.count() > rowsInView();
        barRoom_.setWidth(tall ? px(scrollBarUnits) : 0);
        if (const int row = list_.currentRow(); std::exchange(followedRow_, row) != row || editing())
            top_ = std::clamp(top_, row - rowsInView() + 1, std::max(row, 0));
        top_ = std::clamp(top_, 0, std::max(0, list_.count() - rowsInView()));
        fitColumns(width() - barRoom_.width() - px(8));
        barRoom_.setHeight(overflow_ > 0 ? px(scrollBarUnits) : 0);
        shift_ = std::clamp(shift_, 0, overflow_);

        const int thickness = px(scrollBarUnits);
        placeBar(Qt::Vertical, top_, list_.count() - rowsInView(), rowsInView(),
                 {width() - thickness - px(2), headingHeight(), thickness, height() - headingHeight() - px(4)});
        placeBar(Qt::Horizontal, shift_, overflow_, width(),
                 {px(4), height() - thickness - px(2), width() - px(8) - barRoom_.width(), thickness});
        if (editing())
            editors_.at(editing())->setGeometry(cellArea(list_.currentRow(), list_.editedColumn()));
        // A list is arranged at every key, typed ones included, and painting it is most of what a scan costs.
        repaintChanges(picture());
    }

    /// Everything that the painting shows: how the rows are arranged, and what they show.
    struct Picture {
        struct Arranged {
            QSize size;
            std::vector<int> widths;
            int top = 0;
            int shift = 0;
            int currentRow = -1;
            bool enabled = true;
            bool focused = false;
            bool editing = false;
            int sortedColumn = -1;
            bool ascending = true;

            bool operator==(const Arranged&) const = default;
        } arranged;
        QStringList cells;
        std::vector<Value::Type> types;
        std::vector<Tone> tones;

        bool operator==(const Picture&) const = default;
    };

    Picture picture() const {
        Picture now{{size(), widths_, top_, shift_, list_.currentRow(), list_.enabled(), focused(),
                     editing() != nullptr, list_.sorting().column, list_.sorting().ascending}};
        for (int row = top_; row < std::min(list_.count(), top_ + rowsInView() + 1); ++row) {
            now.tones.push_back(list_.tone(row));
            for (int column = 0; column < columnCount(); ++column) {
                now.cells << list_.text(row, column, stage_.numbers);
                now.types.push_back(list_.cell(row, column).type());
            }
        }
        return now;
    }

    /// A till's new line moves every row one down, yet most cells show what the cell above showed: the same quantity,
    /// rate and currency. Where the rows stay as they were arranged, only the cells that show another text, and the
    /// rows of another tone, are painted again, and a row's fill stays where its texts did.
    void repaintChanges(Picture now) {
        if (now == shown_)
            return;
        if (now.arranged != shown_.arranged || now.cells.size() != shown_.cells.size()) {
            shown_ = std::move(now);
            return update();
        }
        // A little more than their height, for glyphs that reach past their line.
        const int reach = px(4);
        QRegion changed;
        for (qsizetype at = 0; at < now.cells.size(); ++at) {
            const int row = top_ + static_cast<int>(at / columnCount());
            if (now.tones[row - top_] != shown_.tones[row - top_]) // a struck row's line runs across it
                changed += QRect(0, headingHeight() + (row - top_) * rowHeight(), width(), rowHeight());
            else if (now.cells[at] != shown_.cells[at] || now.types[at] != shown_.types[at])
                changed += cellArea(row, static_cast<int>(at % columnCount())).adjusted(0, -reach, 0, reach);
        }
        shown_ = std::move(now);
        update(changed);
    }

    void placeBar(Qt::Orientation direction, int& position, int range, int page, const QRect& area) {
        QScrollBar*& bar = direction == Qt::Vertical ? rowBar_ : shiftBar_;
        if (!bar && range <= 0)
            return;
        if (!bar)
            makeBar(direction);
        const QSignalBlocker quiet(bar);
        bar->setRange(0, range);
        bar->setPageStep(page);
        bar->setValue(position);
        bar->setGeometry(area);
        bar->setVisible(range > 0);
    }

    QScrollBar* makeBar(Qt::Orientation direction) {
        QScrollBar*& bar = direction == Qt::Vertical ? rowBar_ : shiftBar_;
        int& position = direction == Qt::Vertical ? top_ : shift_;
        bar = new ListBar(direction, theme(), this);
        bar->hide();
        theme().dressScrollBars(*this);
        connect(bar, &QScrollBar::valueChanged, this, [this, &position](int value) { scroll(position, value); });
        return bar;
    }

    /// Computed cells may read the database, so even scrolling waits its turn.
    void scroll(int& position, int value) {
        stage_.post([this, &position, value] {
            position = value;
            if (top_ + 2 * rowsInView() >= list_.count() && !list_.complete())
                list_.loadAll();
        });
    }

    QRect cellArea(int row, int column) const {
        const int left = std::accumulate(widths_.begin(), widths_.begin() + column, px(4) - shift_);
        return {left, headingHeight() + (row - top_) * rowHeight(), widths_[column], rowHeight()};
    }

    QRect inside(const QRect& cell) const { return cell.adjusted(padding_, 0, -padding_, 0); }

    /// The headings and the texts of the rows in view that are cut short, or that stand partly out of sight.
    void describeCuts(Sight& sight) const {
        if (static_cast<int>(widths_.size()) != columnCount() || !isVisible())
            return;
        for (int index = 0; index < columnCount(); ++index) {
            const QRect cell = cellArea(top_, index);
            const QString& heading = list_.columns()[index].heading;
            if (cell.right() > width() || !theme().fits(Type::Caption, heading, inside(cell).width() + padding_))
                sight.cut << heading;
            for (int row = top_; row < std::min(list_.count(), top_ + rowsInView()); ++row) {
                const QString text = list_.text(row, index, stage_.numbers);
                if (list_.cell(row, index).type() == Value::Type::Text &&
                    !theme().fits(rowType(isLit(row)), text, inside(cell).width()))
                    sight.cut << text;
            }
        }
    }

    void showEvent(QShowEvent*) override {
        // Making and dressing a scroll bar would slow the scan whose line first overflows a till's list: it is made
        // hidden, ahead of need.
        if (!rowBar_)
            makeBar(Qt::Vertical)->ensurePolished();
        arrange();
    }

    void resizeEvent(QResizeEvent*) override {
        followedRow_ = -1;
        arrange();
    }

    /// Fills and lines are clipped to the rounded outline; texts only to a rectangle clear of its corners, since the
    /// raster engine blits glyphs many times slower through a path.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const bool arranged = static_cast<int>(widths_.size()) == columnCount();
        const int lastRow = std::min(list_.count(), top_ + rowsInView() + 1);
        // The heading and the rows are filled over the card, and a list's fills were most of the pixels that a scan
        // painted, the card's under them all painted twice: it is filled only where they leave it to show.
        const QRect filled = arranged ? filledOver(lastRow) : QRect();
        painter.setClipRegion(QRegion(rect()).subtracted(filled));
        theme().drawBox(painter, rect(), colour::card, Qt::transparent, 0, 12);
        painter.setClipping(false);
        if (arranged) {
            QPainterPath outline;
            outline.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), px(12), px(12));
            painter.setClipPath(outline);
            paintHeadingFill(painter);
            for (int row = top_; row < lastRow; ++row)
                paintRowFill(painter, row, filled);
            painter.setClipRect(rect().adjusted(px(12), 0, -px(12), 0));
            paintHeadings(painter, filled);
            paintBands(painter);
            for (int row = top_; row < lastRow; ++row)
                paintRow(painter, row, filled);
            paintStrikes(painter, outline, lastRow);
        }
        painter.setClipping(false);
        theme().drawBox(painter, rect(), Qt::transparent, focused() ? colour::accent : colour::line, focused() ? 2 : 1,
                        12);
    }

    void paintHeadingFill(QPainter& painter) const {
        painter.fillRect(0, 0, width(), headingHeight(), colour::stripe);
        painter.fillRect(0, headingHeight() - 1, width(), 1, colour::line);
        for (int first = 0, last = 0; first < columnCount(); first = ++last) {
            const QString& band = list_.columns()[first].band;
            while (last + 1 < columnCount() && list_.columns()[last + 1].band == band)
                ++last;
            if (!band.isEmpty()) {
                const QRect span = inside(cellArea(top_, first) | cellArea(top_, last));
                painter.fillRect(span.left(), bandHeight() + px(1), span.width(), 1, colour::edge);
            }
        }
    }

    /// The headings are copied from pictures of them on the heading's fill, where they lie clear of its lines.
    void paintHeadings(QPainter& painter, const QRect& filled) const {
        const int top = bandHeight() > 0 ? bandHeight() + px(1) + 1 : 0;
        const QRect headingGround = QRect(0, top, width(), headingHeight() - 1 - top) & filled;
        for (int index = 0; index < columnCount(); ++index) {
            const ListColumn& column = list_.columns()[index];
            const bool sorted = list_.sorting().column == index;
            const QString arrow = !sorted ? "" : list_.sorting().ascending ? "↑" : "↓";
            QRect area = inside(cellArea(top_, index));
            area = {area.left() - (column.figure ? padding_ : 0), bandHeight(), area.width() + padding_,
                    headingHeight() - bandHeight()};
            theme().drawLine(painter, area, column.figure ? arrow + column.heading : column.heading + arrow,
                             Type::Caption, sorted ? colour::accent : colour::muted,
                             column.figure ? Qt::AlignRight : Qt::AlignLeft,
                             headingGround.isEmpty() ? QColor(Qt::transparent) : colour::stripe, headingGround);
        }
    }

    void paintBands(QPainter& painter) const {
        for (int first = 0, last = 0; first < columnCount(); first = ++last) {
            const QString& band = list_.columns()[first].band;
            while (last + 1 < columnCount() && list_.columns()[last + 1].band == band)
                ++last;
            if (band.isEmpty())
                continue;
            const QRect span = inside(cellArea(top_, first) | cellArea(top_, last));
            theme().drawLine(painter, {span.left(), px(4), span.width(), bandHeight() - px(4)}, band, Type::Caption,
                             colour::navy, Qt::AlignHCenter);
        }
    }

    bool isCurrent(int row) const { return row == list_.currentRow() && list_.enabled(); }
    bool isLit(int row) const { return isCurrent(row) && focused() && !editing(); }
    QColor inkOf(int row) const { return isLit(row) ? colour::onNavy : ui::inkOf(list_.tone(row)); }

    /// The colour a row is filled with, the card's where it is not striped.
    QColor groundOf(int row) const {
        return isLit(row)       ? colour::accent
               : isCurrent(row) ? colour::accentWash
               : row % 2 == 1   ? colour::stripe
                                : colour::card;
    }

    /// Where the heading and the rows are filled over the card, clear of its rounded corners and of its outline.
    QRect filledOver(int lastRow) const {
        const int bottom = std::min(headingHeight() + (lastRow - top_) * rowHeight(), height() - 2);
        return {QPoint(px(12) + 1, 2), QPoint(width() - px(12) - 2, bottom - 1)};
    }

    /// A row of the card's colour is filled only where the card was not, so that its corners stay the card's.
    void paintRowFill(QPainter& painter, int row, const QRect& filled) const {
        const QRect band(0, headingHeight() + (row - top_) * rowHeight(), width(), rowHeight());
        if (isCurrent(row) || row % 2 == 1)
            painter.fillRect(band, groundOf(row));
        else
            painter.fillRect(band & filled, colour::card);
    }

    /// Over the texts of the rows that are struck through.
    void paintStrikes(QPainter& painter, const QPainterPath& outline, int lastRow) const {
        bool clipped = false;
        for (int row = top_; row < lastRow; ++row) {
            if (list_.tone(row) != Tone::Struck)
                continue;
            if (!std::exchange(clipped, true))
                painter.setClipPath(outline);
            const QRect band(0, headingHeight() + (row - top_) * rowHeight(), width(), rowHeight());
            painter.fillRect(px(cellPadding), band.center().y() + 1, width() - px(2 * cellPadding), 1, inkOf(row));
        }
    }

    /// A cell's texts are copied from pictures kept of them on the row's fill (see `Theme::drawLine`), where the
    /// picture lies on the fill, clear of the rounded corners, of the outline and of the rows around: so the texts of
    /// the last row, cut by the bottom, are copied too where the cut spares them. Those of the current row are drawn,
    /// as they seldom come back on its fill, and a picture costs more to make than drawing them; but a cell of the
    /// current row that shows the text it showed there the time before is copied, as a till's new line brings a new
    /// product with mostly the same quantity, rate and currency.
    void paintRow(QPainter& painter, int row, const QRect& plain) const {
        const QColor ink = inkOf(row);
        const Type type = rowType(isLit(row));
        const QRect under = QRect(0, headingHeight() + (row - top_) * rowHeight(), width(), rowHeight()) & plain;
        const QColor fill = under.isEmpty() ? QColor(Qt::transparent) : groundOf(row);
        const bool current = isCurrent(row);
        if (current && (std::exchange(currentFill_, fill) != fill || currentTexts_.size() != columnCount()))
            currentTexts_ = QStringList(columnCount());
        for (int index = 0; index < columnCount(); ++index) {
            const QRect area = inside(cellArea(row, index));
            const QString text = list_.text(row, index, stage_.numbers);
            const Qt::Alignment alignment = list_.columns()[index].figure ? Qt::AlignRight : Qt::AlignLeft;
            const bool again = !current || std::exchange(currentTexts_[index], text) == text;
            const QColor ground = again ? fill : QColor(Qt::transparent);
            if (list_.cell(row, index).type() == Value::Type::Text)
                theme().drawLine(painter, area, text, type, ink, alignment, ground, under);
            else
                theme().drawFigure(painter, area, text, type, ink, alignment, ground, under);
        }
    }

    int columnAt(int x) const {
        for (int column = 0; column < static_cast<int>(widths_.size()); ++column) {
            if (x <= cellArea(top_, column).right())
                return column;
        }
        return columnCount() - 1;
    }

    void mousePressEvent(QMouseEvent* event) override {
        const int column = columnAt(event->pos().x());
        if (event->pos().y() < headingHeight()) {
            if (event->button() == Qt::RightButton)
                stage_.post([this] { stage_.headingMenu(list_); });
            else if (column >= 0)
                stage_.post([this, column] { list_.sortBy(column); });
            return;
        }
        const int row = top_ + (event->pos().y() - headingHeight()) / rowHeight();
        const bool twice = event->type() == QEvent::MouseButtonDblClick;
        stage_.post([this, row, column, twice] { clicked(row, column, twice); });
    }

    void clicked(int row, int column, bool twice) {
        if (!stage_.moveFocus(list_) || row >= list_.count() || !list_.storeEdit())
            return;
        list_.moveTo(row);
        if (column >= 0 && list_.columns()[column].editor)
            list_.editColumn(column);
        if (twice || list_.choosesOnClick())
            stage_.press(Enter);
    }

    void wheelEvent(QWheelEvent* event) override {
        constexpr int anglePerRow = 40;
        stage_.post([this, rows = -event->angleDelta().y() / anglePerRow] { scroll(top_, top_ + rows); });
    }

    ListModel& list_;
    int preferredRows_;
    bool large_;
    std::map<Field*, FieldView*> editors_;
    QScrollBar* rowBar_ = nullptr;
    QScrollBar* shiftBar_ = nullptr;
    QSize barRoom_{0, 0};
    mutable QHash<std::pair<int, QString>, int> textWidths_;
    mutable QStringList currentTexts_; ///< the current row's, as it was painted last
    mutable QColor currentFill_;
    std::vector<int> natural_;
    std::vector<int> textual_; ///< what the texts of the columns and their headings need
    int padding_ = 0;          ///< on either side of a cell's text
    std::vector<int> widths_;
    Picture shown_;
    int measuredLoad_ = -1;
    int followedRow_ = -1;
    int top_ = 0;
    int shift_ = 0;
    int overflow_ = 0;
};

} // namespace

QWidget* listView(const Node& node, Stage& stage) {
    return new ListView(node, stage);
}

} // namespace ui

#include "ground/ui/forms/model/grid.hpp"

#include "ground/ui/forms/model/form.hpp"
#include "ground/ui/forms/model/messages.hpp"

namespace forms {

/// The list that shows the lines. The grid's fields are its editors, and the grid decides where the cursor may go.
class Grid::Sheet : public ui::List<Line> {
public:
    explicit Sheet(Grid& grid) : grid_(grid) {}

    void addColumnFor(const Entry& entry) {
        const std::size_t index = columns().size();
        ui::ListColumn added;
        added.heading = entry.field().label();
        added.band = grid_.band_;
        added.read = [this, index](int record) { return records()[record].cells[index]; };
        added.editor = entry.isStored() ? &entry.field() : nullptr;
        added.width(entry.field().width()).decimals(entry.column().scale());
        // A moment is shown as its field is typed; a day, with its whole year.
        if (dynamic_cast<const ui::DateTimeField*>(&entry.field()))
            added.format.toTheMinute = true;
        else
            added.fullYear();
        added.figure = entry.field().kind() == ui::Field::Kind::Figure;
        byEntry_.push_back(&addColumn(std::move(added)));
    }

    /// A code with decimals is written in its column as in its field, without signs between thousands.
    void restyle(const Entry& entry) {
        const auto field = dynamic_cast<const ui::NumberField*>(&entry.field());
        const auto column = std::ranges::find(byEntry_, &entry.field(), &ui::ListColumn::editor);
        if (field && column != byEntry_.end())
            (*column)->grouped(field->isGrouped());
    }

    void place(int row) { ListModel::moveTo(row); }

    void moveTo(int row) override {
        row = std::clamp(row, 0, count() - 1);
        if (row != currentRow() && grid_.leaveLine())
            grid_.standOn(row);
    }

    int editedColumn() const override {
        const auto found = std::ranges::find(columns(), grid_.cells_.current(), &ui::ListColumn::editor);
        return found == columns().end() || !found->editor || !found->editor->enabled()
                   ? -1
                   : static_cast<int>(found - columns().begin());
    }

    void editColumn(int column) override { grid_.cells_.moveTo(*columns()[column].editor); }

    bool stepEditor(int direction) override {
        const ui::Control* before = grid_.cells_.current();
        if (direction < 0) {
            grid_.cells_.previous();
            return grid_.cells_.current() != before;
        }
        if (grid_.cells_.next() == ui::FocusChain::Step::PassedEnd)
            grid_.cells_.restart();
        return true;
    }

    void sortBy(int) override {}
    bool storeEdit() override { return true; }
    QString flaw() const override { return {}; }

private:
    void fillEditor() override {}

    Grid& grid_;
    std::vector<ui::ListColumn*> byEntry_; ///< in the order of the entries; a column's place in its list never moves
};

Grid::Grid(Form& form, Level* parent, const db::Table& table)
    : Level(form, parent, table), sheet_(std::make_unique<Sheet>(*this)), page_(form.currentPage()) {
    sheet_->onFocus([this] { form_.arriveAt(*this); });
    cells_.onFlaw([this](const QString& flaw) { form_.refuse(flaw); });
}

Grid::~Grid() = default;

ui::ListModel& Grid::list() const {
    return *sheet_;
}

void Grid::wire(Entry& entry) {
    entry.field().rule([this, &entry] { return checkCell(entry); });
    // The screen's focus stays on the list, so a cell's text is selected by giving it its value anew.
    entry.field().onFocus([&entry] {
        if (entry.field().flaw().isEmpty())
            entry.show(entry.field().cell());
    });
    // A number is typed with the decimals that its column shows and keeps.
    if (auto* number = dynamic_cast<ui::NumberField*>(&entry.field()); number && entry.isStored())
        number->decimals(entry.column().scale());
    cells_.add(entry.field());
    sheet_->addColumnFor(entry);
}

void Grid::restyled(const Entry& entry) {
    sheet_->restyle(entry);
}

ui::Control* Grid::firstControl() {
    return sheet_.get();
}

std::vector<db::Row> Grid::rows() const {
    std::vector<db::Row> rows;
    for (int line = 0; line < blankLine(); ++line)
        rows.push_back(sheet_->at(line).row);
    return rows;
}

int Grid::blankLine() const {
    return sheet_->count() - 1;
}

/// The line that has the key, or else the blank one.
int Grid::find(const Key& key) const {
    int line = 0;
    while (line < blankLine() && sheet_->at(line).row.key() != key)
        ++line;
    return line;
}

Grid::Line Grid::lineOf(const db::Row& row, Mode mode) {
    show(row, mode);
    return {row, shownCells(), mode == Mode::Update};
}

std::vector<Value> Grid::shownCells() const {
    std::vector<Value> cells;
    for (const Entry& entry : entries_) {
        const ui::Field& field = entry.field();
        if (mode_ == Mode::Insert && !lineChanged_)
            cells.emplace_back(QString());
        else
            cells.push_back(field.kind() == ui::Field::Kind::Choice ? field.shownText({}) : field.cell());
    }
    return cells;
}

void Grid::load() {
    lineChanged_ = false;
    heldRemovals_.clear();
    std::vector<Line> lines;
    if (parent_->mode() != Mode::Insert) {
        for (const db::Row& row : database().from(table_).where(db::hasKey(table_, parentKey())).orderByKey().all())
            lines.push_back(lineOf(row, Mode::Update));
    }
    lines.push_back(lineOf(blankRow(parentKey()), Mode::Insert));
    sheet_->source([lines = std::move(lines)] { return lines; });
    sheet_->reload();
    standOn(0);
}

/// Shows what the fields hold in the current line of the list.
void Grid::mirror() {
    Line line = *sheet_->current();
    line.cells = shownCells();
    sheet_->replace(sheet_->currentRow(), std::move(line));
}

/// Drops what was typed into the current line.
void Grid::revert() {
    lineChanged_ = false;
    reservation_.reset();
    if (sheet_->currentRow() == blankLine())
        showNew(parentKey());
    else
        show(sheet_->current()->row, Mode::Update);
    mirror();
}

void Grid::standOn(int line) {
    sheet_->place(line);
    revert();
    cells_.restart();
}

bool Grid::begin() {
    standOn(sheet_->currentRow());
    return true;
}

bool Grid::leave() {
    standOn(sheet_->currentRow());
    return Level::leave();
}

/// A changed stored row is written on the way out; a new row or a retyped key is dropped.
bool Grid::leaveLine() {
    if (lineChanged_ && mode_ == Mode::Update && key() == row_.key() && !complete())
        return false;
    revert();
    return true;
}

bool Grid::beginsEdit(Entry& entry) {
    if (std::exchange(lineChanged_, true))
        return true;
    // The cells to the left were passed while the row was unchanged, so nothing has checked them yet.
    for (Entry& before : entries_) {
        if (&before == &entry)
            break;
        if (!check(before)) {
            cells_.jumpTo(before.field());
            return false;
        }
    }
    return true;
}

void Grid::edited(Entry& entry) {
    Level::edited(entry);
    beginsEdit(entry);
    mirror();
}

/// As `find`, for a key that was typed: somebody else may have added or changed its row since the list was read.
int Grid::lineWith(const Key& key) {
    const int line = find(key);
    if (form_.holdsWrites())
        return line;
    const std::optional<db::Row> stored = database().findByKey(table_, key);
    if (stored && line == blankLine()) {
        revert();
        insertLine({*stored, shownCells(), true});
    } else if (stored) {
        sheet_->replace(line, {*stored, sheet_->at(line).cells, true});
    }
    return line;
}

bool Grid::lookUpKey() {
    const Key typed = key();
    const int line = lineWith(typed);
    const bool isNew = line == blankLine();
    if (line != sheet_->currentRow() || typed != row_.key()) {
        revert();
        sheet_->place(line);
        if (isNew)
            showNew(typed);
        else
            show(sheet_->at(line).row, Mode::Update);
        lineChanged_ = true;
    }
    return isNew || reserve(typed) || form_.refuse(messages::reserved);
}

/// Takes the place of the blank line, which moves down and becomes the current one.
void Grid::insertLine(Line line) {
    Line blank = sheet_->at(blankLine());
    sheet_->replace(blankLine(), std::move(line));
    sheet_->append(std::move(blank));
}

bool Grid::checkCell(Entry& entry) {
    if (!lineChanged_)
        return true;
    const bool passes = check(entry);
    mirror();
    return passes && (&entry != &entries_.back() || writeLine());
}

bool Grid::writeLine() {
    if (beforeWrite_ && !beforeWrite_())
        return false;
    db::Row row = typedRow();
    const Mode mode = mode_;
    const bool held = form_.holdsWrites();
    if (held && mode == Mode::Insert && find(row.key()) != blankLine())
        return form_.refuse(messages::duplicate);
    if (!held) {
        const QString refusal = form_.commit([&] { return store(row, mode); });
        // A row that somebody else has deleted is gone from the list as well: it shows what is stored.
        if (refusal == missing_ && mode == Mode::Update)
            load();
        if (!refusal.isEmpty())
            return false;
    }
    if (!held || mode == Mode::Insert)
        row.markStored();
    const bool stored = !held || sheet_->current()->stored;
    show(row, Mode::Update);
    if (mode == Mode::Insert)
        insertLine({row, shownCells(), stored});
    else
        sheet_->replace(sheet_->currentRow(), {row, shownCells(), stored});
    form_.wrote(*this, mode);
    if (afterWrite_ && !held)
        form_.read([&] { afterWrite_(mode); });
    if (onRowsChanged_)
        onRowsChanged_();
    revert();
    return true;
}

void Grid::confirm() {
    const auto isBeingTyped = [this](const Entry& entry) {
        return entry.isKey() && &entry.field() == cells_.current();
    };
    if (std::none_of(entries_.begin(), entries_.end() - 1, isBeingTyped))
        complete();
}

/// Checks the cells not yet passed, which writes the row.
bool Grid::complete() {
    if (!cells_.validate())
        return false;
    cells_.restart();
    return true;
}

bool Grid::remove() {
    if (mode_ == Mode::Insert)
        return false;
    standOn(sheet_->currentRow());
    const bool held = form_.holdsWrites();
    // A row that somebody else has deleted is no longer there to delete: the grid shows what is stored, and says so
    // by that alone.
    bool gone = false;
    form_.read([&] { gone = !held && !database().findByKey(table_, key()); });
    if (gone) {
        load();
        return false;
    }
    const bool removed = (held || takeForDeletion()) && confirmsDeletion() && (held || deleteShown());
    int line = sheet_->currentRow();
    if (removed) {
        if (held && sheet_->current()->stored)
            heldRemovals_.push_back(row_);
        form_.wrote(*this, Mode::Delete);
        sheet_->remove(line);
        line = std::max(0, std::min(line, blankLine() - 1));
        if (onRowsChanged_)
            onRowsChanged_();
    }
    standOn(line);
    return removed;
}

QString Grid::storeHeldRows() {
    for (db::Row row : heldRemovals_) {
        if (QString refusal = store(row, Mode::Delete); !refusal.isEmpty())
            return refusal;
    }
    for (int index = 0; index < blankLine(); ++index) {
        Line line = sheet_->at(index);
        if (line.stored && !line.row.isChanged())
            continue;
        if (QString refusal = store(line.row, line.stored ? Mode::Update : Mode::Insert); !refusal.isEmpty())
            return refusal;
    }
    return {};
}

} // namespace forms

#pragma once
#include "ground/core/context.hpp"
#include "ground/ui/forms/model/grid.hpp"

/// Maintenance forms: a tree of levels over tables, with the commands that all of them share. docs/forms.md shows how
/// to declare one. Nothing here knows a widget.
namespace forms {

/// The ways in which forms differ without having a rule of their own.
struct Style {
    bool opensBlank = false;      ///< on the starting key, stored or new, not on the first stored row
    bool quietWhenGone = false;   ///< a deletion that finds its row gone says nothing
    bool closesAfterWork = false; ///< once a row has been written or deleted
    bool newAfterInsert = false;  ///< cleared after an insert, the level holds a new row even if its key is stored
};

class Form {
public:
    Form(Context& context, QString title, const db::Table& table, Style style = {});

    Level& top() { return top_; }
    const Level& top() const { return top_; }
    /// The entries and grids declared from here on stand on this tab page.
    void page(const QString& caption) { page_ = caption; }
    /// A line of advice at the foot of the current page.
    void note(const QString& advice) { notes_.emplace_back(page_, advice); }
    const std::vector<std::pair<QString, QString>>& notes() const { return notes_; }
    /// The mode no longer follows the key: a key that does not suit it is refused. Delete deletes the fixed key at
    /// once.
    void fixMode(Mode mode) { fixedMode_ = mode; }
    /// For a row and its grids' rows that are valid only together: all are written in one transaction, when the focus
    /// comes back to the top level.
    void holdWrites() { holdsWrites_ = true; }
    /// Runs when the work on a row of the top level and on those below it is over, with the mode of that row's write.
    void afterWork(Level::Hook hook) { afterWork_ = std::move(hook); }

    /// Shows the first row. `chain` holds the levels' controls in the order declared; `close` ends the screen.
    void open(ui::FocusChain& chain, ui::Action close);
    /// Checks the rest of the current level, which writes it, and moves on.
    void confirm();
    /// To be called when the focus has passed the last control of the chain.
    void passedEnd();
    /// To the next grid, to the level above, or out of the form. A new row held with its grids that the operator gives
    /// up on the way, when its level refuses to be left, leaves nothing to go back to: the form closes.
    void back();
    /// Out of the form from any level, unless one refuses to be left. What was typed and not written is dropped.
    void close();
    void move(Move move);
    void select();
    void remove();
    /// Reads the current level again, with all below it, after a procedure has written its rows: the row at or after
    /// the key on the screen, or a new one when there is none. Changes not yet written are dropped.
    void reload();

    Mode mode() const;
    Level& current() const { return *current_; }
    bool displaysOnly() const { return fixedMode_ == Mode::Display; }
    std::optional<Mode> fixedMode() const { return fixedMode_; }
    bool holdsWrites() const { return holdsWrites_; }
    const Style& style() const { return style_; }
    const QString& title() const { return title_; }
    const QString& currentPage() const { return page_; }
    Context& context() const { return context_; }

    /// Shows a warning and gives false, as a rule that refuses does.
    bool refuse(const QString& message);
    bool ask(const QString& question, Answer preselected = Answer::No);

private:
    friend class Level;
    friend class Grid;

    void arriveAt(Level& level, const Entry* entered = nullptr);
    bool enter(Level& level);
    bool leaveFor(const Level* target);
    bool dropsNewHeldRow();
    bool begin(Level& level);
    void focus(Level& level);
    void goTo(Level& level);
    void end();
    void wrote(const Level& level, Mode mode);
    void finishWork();
    void read(const ui::Action& work);
    QString commit(const std::function<QString()>& work);

    Context& context_;
    QString title_;
    Style style_;
    QString page_;
    std::vector<std::pair<QString, QString>> notes_; ///< page and advice
    Level top_;
    Level* current_ = &top_;
    ui::FocusChain* chain_ = nullptr;
    ui::Action close_;
    Level::Hook afterWork_;
    std::optional<Mode> fixedMode_;
    std::optional<Mode> work_; ///< the mode of the top level's write, from then until its work is over
    bool holdsWrites_ = false;
    bool closed_ = false;
    bool gaveUpNewRow_ = false; ///< since the last move back
};

} // namespace forms

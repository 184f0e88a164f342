#pragma once
#include "ground/ui/kit.hpp"

namespace forms {

/// The frame that forms and prompts share: a column of buttons, the menu bar and the help page.
/// Each command is declared once and appears in all of them.
class Window : public ui::Screen {
public:
    struct Command {
        QString caption;
        QString tip;
        std::vector<ui::Key> keys;
        ui::Action action;
        ui::Condition available = {};
    };

    /// `program` is the name that "Panel Id On/Off" shows. Every form and prompt has the same frame: a sheet that takes
    /// the room the display gives it.
    Window(Context& context, const QString& title, QString program);

    /// A button and an entry of the menu "Acciones". A key that a later command names goes to that one.
    void command(Command command) { actions_.push_back(std::move(command)); }
    /// The two commands of a plain dialog. Confirmar does what Enter does in the last field.
    void confirmAndClose(const QString& confirmTip);
    /// Reads what the window shows, now and on Renovar.
    void loadWith(const ui::Action& load);
    /// An entry of the menu "Ver".
    void viewCommand(Command command) { views_.push_back(std::move(command)); }
    /// A line for the help page about a key that is no command.
    void explain(ui::Key key, const QString& meaning) { explained_.emplace_back(key, meaning); }

    /// Shows `body` in the frame until the window closes, with `tools` beside the title. True when it was accepted.
    bool show(const ui::Item& body, std::vector<ui::Item> tools = {});

protected:
    virtual ui::Item buttonFor(const Command& command);
    /// The drawing that goes with a standard command's caption.
    static ui::Glyph glyphOf(const QString& caption);
    const std::vector<Command>& viewCommands() const { return views_; }
    /// The keys of the menu "Ver" still work, but have no box in the key strip.
    void hideViewKeys() { viewKeysShown_ = false; }

private:
    void bind();
    /// The command's keys that no later command takes from it.
    std::vector<ui::Key> ownKeys(const Command& command) const;
    ui::Item buttonColumn();
    void showHelp();

    Context& context_;
    QString program_;
    std::vector<Command> actions_;
    std::vector<Command> views_;
    std::vector<std::pair<ui::Key, QString>> explained_;
    bool viewKeysShown_ = true;
    bool programShown_ = false;
};

} // namespace forms

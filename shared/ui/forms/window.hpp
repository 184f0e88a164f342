#pragma once
#include "shared/ui/kit.hpp"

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

    /// `program` is the name that "Panel Id On/Off" shows.
    Window(Context& context, const QString& title, QString program, Shape shape = Shape::Dialog);

    /// A button and an entry of the menu "Acciones". A key that a later command names goes to that one.
    void command(Command command) { actions_.push_back(std::move(command)); }
    /// An entry of the menu "Ver".
    void viewCommand(Command command) { views_.push_back(std::move(command)); }
    /// A line for the help page about a key that is no command.
    void explain(ui::Key key, const QString& meaning) { explained_.emplace_back(key, meaning); }

    /// Shows `body` in the frame until the window closes. True when it was accepted.
    bool show(const ui::Item& body);

protected:
    ui::Item buttonFor(const Command& command, const QString& caption) const;
    const std::vector<Command>& viewCommands() const { return views_; }

private:
    void bind();
    ui::Item buttonColumn();
    void showHelp();

    Context& context_;
    QString program_;
    std::vector<Command> actions_;
    std::vector<Command> views_;
    std::vector<std::pair<ui::Key, QString>> explained_;
    bool programShown_ = false;
};

} // namespace forms

#pragma once
#include "ground/ui/kit.hpp"

#include <optional>
#include <vector>

namespace pos {

/// Runs a selection at the till: the list, under whatever narrows it. The cursor starts in the list unless the list
/// waits for `firstField`. Choosing in an empty list gives `blank`, and leaving gives nothing.
template <class Record>
std::optional<Record> runSelection(ui::Screen& screen, const std::vector<ui::Item>& filters, ui::List<Record>& list,
                                   const Record& blank, ui::Field* firstField = nullptr) {
    screen.content(filters.empty() ? ui::Column{list} : ui::Column{ui::Group{ui::Form(filters)}, list});
    if (firstField)
        screen.focus(*firstField);
    else
        screen.focus(list);

    bool choseBlank = false;
    const auto chooseBlank = [&] {
        choseBlank = true;
        screen.accept();
    };
    screen.key(ui::Enter, chooseBlank).when([&] { return screen.hasFocus(list) && list.empty(); });
    screen.hint(ui::Enter, [&] { return QString(screen.hasFocus(list) ? "Elegir" : "Buscar"); });
    screen.hint(ui::Esc, "Salir");
    const std::optional<Record> chosen = ui::pick(screen, list);
    return choseBlank ? blank : chosen;
}

} // namespace pos

/*
 * Ties a selection list's add command to a form of the back office, opened by name.
 */
#include "backoffice/prompts/prompt.hpp"

namespace backoffice {

Prompt::Prompt(Office& office, const QString& title, QString program, const db::Table& table)
    : forms::Prompt(office, title, std::move(program), table), office_(office) {}

void Prompt::addsThrough(const QString& form, const Value& argument, const QString& tip) {
    if (!office_.offers(form)) {
        addsNothing();
        return;
    }
    // Runs after addsThrough() has returned, hence the copies of the form's name and argument.
    // False means that no form was opened.
    const auto add = [this, form, argument] {
        if (office_.isOpen(form)) {
            close();
            return false;
        }
        office_.open(form, argument);
        return true;
    };
    onAdd(add, tip);
}

} // namespace backoffice

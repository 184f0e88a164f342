#include "pos/questions/date_question.hpp"

#include "ground/core/context.hpp"
#include "ground/ui/kit.hpp"

namespace pos {

QDate askReportDate(Context& context, const QString& question) {
    ui::DateField date("Fecha seleccionada");
    date.set(context.clock.today());

    ui::Dialog dialog(context, "Pregunta fecha");
    dialog.setHeading(question);
    dialog.content(ui::Form{date});
    dialog.hintConfirmAndCancel();
    return dialog.run() ? date.value() : QDate();
}

} // namespace pos

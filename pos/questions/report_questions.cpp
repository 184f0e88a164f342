#include "pos/questions/report_questions.hpp"

#include "ground/db/database.hpp"
#include "ground/ui/kit.hpp"
#include "pos/session/screens/session_screens.hpp"
#include "schema/company.hpp"
#include "shop/company/identity.hpp"

namespace pos {
namespace {

std::optional<TypedReference> askReference(Context& context, const QString& title, const QString& heading,
                                           ui::TextField& first, int digits) {
    ui::NumberField number("Número", digits);
    number.blankZero();
    ui::Dialog dialog(context, title);
    dialog.setHeading(heading);
    dialog.content(ui::Form{first, number});
    dialog.hintConfirmAndCancel();
    if (!dialog.run())
        return std::nullopt;
    return TypedReference{first.value(), number.integer()};
}

} // namespace

std::optional<Days> askReportDays(Context& context, const QString& question) {
    ui::DateField first("Período");
    ui::DateField last("-");
    first.set(context.clock.today());
    last.set(context.clock.today());

    ui::Dialog dialog(context, "Pregunta período");
    dialog.setHeading(question);
    dialog.content(ui::Form{ui::Row{first, last}});
    dialog.hintConfirmAndCancel();
    // A period needs both of its ends.
    if (!dialog.run() || first.value().isNull() || last.value().isNull())
        return std::nullopt;
    return Days{first.value(), last.value()};
}

std::optional<Branches> askReportBranches(Context& context, const QString& question) {
    const company::Identity identity = company::currentIdentity(context);
    ui::NumberField code("Código de sucursal", 3);
    code.blankZero();
    code.set(identity.branch);

    ui::Dialog dialog(context, "Pregunta por sucursal");
    dialog.setHeading(question.isEmpty() ? QString("Indique la sucursal del reporte") : question);
    dialog.content(
        ui::Column{ui::Form{code}, ui::note("Si deja vacío el código de sucursal, no se filtrará por ella")});
    dialog.key(ui::F4, "Seleccionar", [&] { code.set(pickBranch(context).value_or(0)); });
    dialog.hintConfirmAndCancel();
    std::optional<Branches> chosen;
    dialog.onConfirm([&] {
        const int branch = code.integer();
        if (branch < 0) {
            context.person.tell("Código de sucursal no válido", identity.title);
            return false;
        }
        if (branch > 0 && branch != identity.branch && !context.db.find(SUCU, branch)) {
            context.person.tell("La sucursal no se encuentra", identity.title);
            return false;
        }
        chosen = branch == 0 ? Branches::all() : Branches::only(branch);
        return true;
    });
    return dialog.run() ? chosen : std::nullopt;
}

std::optional<TypedReference> askRollReference(Context& context) {
    ui::TextField series("Serie", 2);
    return askReference(context, "Indicar el Rollo", "Datos del Rollo", series, 6);
}

std::optional<TypedReference> askDocumentReference(Context& context) {
    ui::TextField type("Tipo", 7);
    return askReference(context, "Indicar el Documento", "Datos del Documento", type, 7);
}

} // namespace pos

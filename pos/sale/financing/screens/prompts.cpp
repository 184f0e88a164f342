/*
 * Puts the questions of financing to the cashier: yes or no, a payment medium, or a profile. Both
 * lists go through one picker, which returns the code of the chosen row, or nothing. Planning gets
 * a stricter form of the medium question, which repeats while there are media to choose from.
 */
#include "pos/sale/financing/screens/prompts.hpp"

#include "ground/ui/kit.hpp"
#include "ground/ui/menus.hpp"
#include "pos/sale/financing/profile_lines.hpp"
#include "pos/till/till.hpp"
#include "schema/credit_terms.hpp"

namespace pos {
namespace {

std::optional<int> pickCode(ui::Dialog& dialog, ui::List<db::Row>& list, const db::Integer& code) {
    dialog.content(ui::Item(list).width(600));
    dialog.hintConfirmAndCancel();
    // With an empty list there is nothing to pick, so Enter just closes.
    dialog.key(ui::Enter, [&] { dialog.close(); }).when([&] { return list.empty(); });
    ui::addStandardMenus(
        dialog, [&] { dialog.desk().pressNext(ui::Enter); }, "Elija con las flechas y confirme con Enter.");
    const std::optional<db::Row> chosen = ui::pick(dialog, list);
    return chosen ? std::optional((*chosen)[code]) : std::nullopt;
}

std::optional<int> insistOnMedium(Till& till, MediaOffered offered) {
    const QString demand = "Debe seleccionar un medio de pago";
    std::optional<int> medium;
    // Looking for media on each pass keeps the loop from running forever when there is none to
    // offer.
    while (!medium && !paymentMedia(till, offered).empty()) {
        medium = askPreferredMedium(till, offered);
        if (!medium)
            till.desk().showOnStrip(demand, 0, 1);
    }
    till.desk().clearStrip();
    // Reached without a medium only when there was none to offer; the empty result then stops
    // planning.
    if (!medium)
        till.person.tell(demand);
    return medium;
}

} // namespace

bool askHouseFinances(Till& till) {
    return till.person.confirm("¿ Financia por la casa ?", "Financia por la casa o no");
}

std::optional<int> askPreferredMedium(Till& till, MediaOffered offered) {
    ui::List<db::Row> list;
    list.source([&] { return paymentMedia(till, offered); });
    list.column(" Medio de Pago ", KMPAG.MPagDesc).upperCase();

    ui::Dialog dialog(till, "Preferencia de medio de pago");
    return pickCode(dialog, list, KMPAG.MPagCod);
}

MediumQuestions mediumQuestions(Till& till) {
    // Both functions hold till by reference, so it must outlive them.
    return {[&till] { return askHouseFinances(till); },
            [&till](MediaOffered offered) { return insistOnMedium(till, offered); }};
}

std::optional<int> askCommonProfile(Till& till, int policy, const SaleLines& lines) {
    ui::List<db::Row> list;
    // The source uses the parameters by reference; the dialog is over before this function
    // returns.
    list.source([&] { return commonProfiles(till, policy, lines); });
    list.column("Perfil de vencimientos", PERFIL.PlazDesc);
    list.column("Medio de pago", KMPAG.MPagDesc).upperCase();

    ui::Dialog dialog(till, "Selección de plazos posibles");
    dialog.setHeading("Selección de perfil de vencimiento");
    return pickCode(dialog, list, PERFIL.PlazCod);
}

} // namespace pos

/*
 * Runs small selection lists for the buyer step and turns the chosen row into a plain value.
 * Doctors and waiters share pickFrom, which takes its table, columns and query from a Roster.
 * Tables have their own query and conversion, and patients come from loadPatients into a list
 * whose cells can be typed over. Every path ends in runSelection, and its empty result is passed
 * on as no choice.
 */
#include "pos/sale/buyer/screens/pick_lists.hpp"

#include "ground/ui/menus.hpp"
#include "pos/sale/customer/screens/selection.hpp"
#include "schema/customers.hpp"

namespace pos {
namespace {

/// A small selection over the screen that calls it.
struct PickList : ui::Dialog {
    PickList(Context& context, const QString& title) : Dialog(context, title) {
        const auto choose = [this] {
            // The list must have the focus before Enter is pressed, or the key would go to the
            // filter field that holds the cursor.
            focus(list);
            desk().pressNext(ui::Enter);
        };
        ui::addStandardMenus(*this, choose,
                             "Elija una fila con Enter o doble clic. Los filtros acotan la lista y F5 la renueva.");
    }

    ui::List<db::Row> list;
};

/// The doctors and the waiters are listed alike.
struct Roster {
    const char* title;
    const char* codeHeading;
    const db::Table& table;
    const db::Integer& code;
    const db::Text& name;
    db::Query (*find)(Context&, int firstCode, const QString& name);
};

std::optional<Professional> pickFrom(Context& context, const Roster& roster) {
    ui::NumberField firstCode("Código >=", roster.code);
    ui::TextField name("Nombre ::", roster.name, ui::Letters::Capitals);
    PickList dialog(context, roster.title);
    ui::List<db::Row>& list = dialog.list;
    // The filter fields are read inside the lambda, so each load uses what they hold at that
    // moment.
    list.source([&](int limit) { return roster.find(context, firstCode.integer(), name.value()).limit(limit).all(); });
    list.filters({&firstCode, &name});
    list.column(roster.codeHeading, roster.code);
    list.column("Nombre", roster.name).upperCase();

    // The last argument is the row given for a choice in an empty list. It makes a Professional
    // with blank values, which a caller must tell apart from nothing.
    const std::optional<db::Row> row = runSelection(dialog, {firstCode, name}, list, db::Row(roster.table));
    return row ? std::optional(Professional{(*row)[roster.code], (*row)[roster.name]}) : std::nullopt;
}

/// An Esc typed while the rows are being added offers to make do with those already there.
std::vector<Patient> loadPatients(Context& context, int customer) {
    std::vector<Patient> loaded;
    for (const Patient& patient : patientsOf(context, customer)) {
        loaded.push_back(patient);
        // Asked after the row has been added: when Esc is confirmed at the third patient, three
        // are returned.
        if (ui::Desk::of(context).cancelConfirmed())
            break;
    }
    return loaded;
}

} // namespace

std::optional<Professional> chooseListedDoctor(Context& context) {
    return pickFrom(context,
                    {"Seleccionar Médico", "Código", MEDICO, MEDICO.MediCod, MEDICO.MediNom, practisingDoctors});
}

std::optional<Professional> chooseListedWaiter(Context& context) {
    return pickFrom(context, {"Seleccionar Mozo", "Mozo", MOZO, MOZO.MozoCod, MOZO.MozoNom, waitersInService});
}

std::optional<RestaurantTable> chooseListedTable(Context& context) {
    ui::TextField firstCode("Código >=", MESAS.MesaObj, ui::Letters::Capitals);
    ui::TextField description("Nombre ::", MESAS.MesaDes);
    PickList dialog(context, "Seleccionar Mesa");
    ui::List<db::Row>& list = dialog.list;
    list.source(
        [&](int limit) { return tablesInUse(context, firstCode.value(), description.value()).limit(limit).all(); });
    list.filters({&firstCode, &description});
    list.column("Código", MESAS.MesaObj).upperCase();
    list.column("Descripción", MESAS.MesaDes);

    const std::optional<db::Row> row = runSelection(dialog, {firstCode, description}, list, db::Row(MESAS));
    return row ? std::optional(restaurantTableFrom(*row)) : std::nullopt;
}

std::optional<Patient> chooseListedPatient(Context& context, int customer) {
    ui::NumberField number("Paciente", CREPMED.RepMedPaci);
    ui::TextField name("Nombre", SUBCLI.SCliNom);
    ui::List<Patient> list;
    list.source([&] { return loadPatients(context, customer); });
    // Typing changes the Patient held by the list and looks nothing up, so the number and the name
    // that come back may belong to different patients.
    list.editable("Paciente", &Patient::number, number, [&](Patient& patient) {
        patient.number = number.integer();
        return true;
    });
    list.editable("Nombre", &Patient::name, name, [&](Patient& patient) {
        patient.name = name.value();
        return true;
    });

    ui::Panel panel(context, "Seleccionar Paciente");
    return runSelection(panel, {}, list, Patient{});
}

} // namespace pos

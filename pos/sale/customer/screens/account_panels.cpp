/*
 * Lets the cashier choose an account or an authorised person from a list. The functions that
 * choose give a list its source, a query from searches.cpp, and its columns, then pass it to
 * runSelection and reduce the chosen row to numbers with accountOf or personOf. The sources
 * capture the function's parameters and panel by reference, so a list must not be used after the
 * function that built it returns.
 */
#include "pos/sale/customer/screens/account_panels.hpp"

#include "ground/db/query.hpp"
#include "pos/sale/customer/screens/selection.hpp"
#include "pos/sale/customer/searches.hpp"
#include "schema/customers.hpp"

namespace pos {
namespace {

using Rows = ui::List<db::Row>;

void addHolderColumns(Rows& list) {
    list.column("Número", DEUDOR.Nro_deudor).grouped();
    list.column("Nombre", DEUDOR.Nom_deudor).upperCase();
}

void addAccountColumns(Rows& list) {
    addHolderColumns(list);
    list.column("C.I. / R.U.C.", DEUDOR.Ruc_deudor);
    list.column("Nro. de Cobro", DEUDOR.DeudCobNro);
}

/// A panel whose list follows a name that the cashier types above it.
struct NamePanel : ui::Panel {
    NamePanel(Context& context, const QString& title, const QString& label)
        : Panel(context, title), name(label, DEUDOR.Nom_deudor, ui::Letters::Capitals) {
        setHeading("Seleccionar socio");
        list.filters({&name});
        // The handler holds the panel's address, so a NamePanel must stay where it was constructed
        // and not be copied or moved.
        key(ui::F2, "Salir de la grilla", [this] { focus(name); });
    }

    // Declared before the list, and therefore destroyed after it, since the list is given this
    // field's address as a filter.
    ui::TextField name;
    Rows list;
};

std::optional<int> accountOf(const std::optional<db::Row>& row) {
    return row ? std::optional((*row)[DEUDOR.Nro_deudor]) : std::nullopt;
}

// The customer comes from SUBCLI's own column, so this works with or without a join to DEUDOR.
std::optional<AuthorisedPerson> personOf(const std::optional<db::Row>& row) {
    if (!row)
        return std::nullopt;
    // The order is customer, number, identity card. Swapping two of them could go unnoticed, as
    // the fields are all int.
    return AuthorisedPerson{(*row)[SUBCLI.Nro_deudor], (*row)[SUBCLI.SCliNro], (*row)[SUBCLI.SCliCed]};
}

} // namespace

std::optional<int> chooseAccountByName(Context& context, const QString& name) {
    NamePanel panel(context, "kSelDeud", "Nombre >=");
    panel.name.set(name);
    // The field is read whenever the source is called, not when it is set up, which is how the
    // list follows the typing.
    panel.list.source([&](int limit) { return accountsFromName(context, panel.name.value()).limit(limit).all(); });
    // This search has a lower bound only, so an early name can match nearly the whole table.
    panel.list.loadOnDemand();
    addAccountColumns(panel.list);
    // Passing the name field makes the cursor start there; the other panels start in the list.
    return accountOf(runSelection(panel, {panel.name}, panel.list, db::Row(DEUDOR), &panel.name));
}

std::optional<int> chooseAccountByCollectionNumber(Context& context, qint64 collectionNumber) {
    NamePanel panel(context, "Selecciona por nro. de cobro", "Nombre ::");
    panel.list.source([&](int limit) {
        return accountsWithCollectionNumber(context, collectionNumber, panel.name.value()).limit(limit).all();
    });
    addAccountColumns(panel.list);
    return accountOf(runSelection(panel, {panel.name}, panel.list, db::Row(DEUDOR)));
}

std::optional<AuthorisedPerson> chooseAccountOfAuthorisedPerson(Context& context, int identityCard) {
    NamePanel panel(context, "Selección por ced. del autor.", "Nombre ::");
    panel.list.source([&](int limit) {
        return authorisedPersonsWithCard(context, identityCard, panel.name.value()).limit(limit).all();
    });
    addHolderColumns(panel.list);
    panel.list.column("Nombre del autorizado", SUBCLI.SCliNom).upperCase();
    // The blank row must be one of SUBCLI, because personOf reads that table's columns from
    // whatever is chosen.
    return personOf(runSelection(panel, {panel.name}, panel.list, db::Row(SUBCLI)));
}

std::optional<int> chooseAccountByDocument(Context& context, const QString& document) {
    Rows list;
    list.source([&](int limit) { return accountsWithDocument(context, document).limit(limit).all(); });
    addHolderColumns(list);
    list.column("Crédito", DEUDOR.DeudWindow).grouped(false);
    list.column("Status", DEUDOR.DeudSusp).upperCase();

    ui::Panel panel(context, "Seleccionar Cliente por Cédula");
    panel.setHeading("Seleccionar cliente");
    // The document is shown as a fixed value, so the cashier cannot change the search from this
    // panel.
    return accountOf(runSelection(panel, {ui::value("Cédula =", document)}, list, db::Row(DEUDOR)));
}

std::optional<AuthorisedPerson> chooseFromAuthorisedPersons(Context& context, int customer) {
    Rows list;
    list.source([&](int limit) { return authorisedPersonsOf(context, customer).limit(limit).all(); });
    list.column("Código", SUBCLI.SCliNro);
    list.column("Nombre", SUBCLI.SCliNom).upperCase();
    list.column("C.I.", SUBCLI.SCliCed);

    ui::Panel panel(context, "Seleccionar SubCliente");
    panel.setHeading("Seleccionar autorizado");
    return personOf(runSelection(panel, {}, list, db::Row(SUBCLI)));
}

DocumentMatch findAccountByDocument(Context& context, const QString& document) {
    const std::vector<int> accounts = accountsWithDocument(context, document).values(DEUDOR.Nro_deudor);
    if (accounts.empty())
        return {};
    // A single match is taken without asking. If accounts 120 and 345 share the document, choosing
    // the second gives {true, 345}, and leaving the panel gives {true, 0}; callers must therefore
    // test both `known` and `customer`. The panel runs the search again instead of using the
    // numbers read here.
    return {true, accounts.size() == 1 ? accounts.front() : chooseAccountByDocument(context, document).value_or(0)};
}

} // namespace pos

#include "pos/main/login_screen.hpp"

#include "ground/system/program.hpp"
#include "ground/ui/kit.hpp"
#include "pos/cash/reports/cashier_reports.hpp"
#include "pos/cash/screens/declaration.hpp"
#include "pos/cash/screens/withdrawal.hpp"
#include "pos/menu/screens/menu_screen.hpp"
#include "pos/sale/catalogue/screens/price_query.hpp"
#include "pos/sale/completion/confirmation.hpp"
#include "pos/sale/document/unfinished_sale.hpp"
#include "pos/sale/pending/pending_check.hpp"
#include "pos/sale/pipeline/screens/wait_screen.hpp"
#include "pos/sale/promotions/coupons.hpp"
#include "pos/sale/slip/remembered_order_slips.hpp"
#include "pos/session/cash_session.hpp"
#include "pos/session/login.hpp"
#include "pos/session/screens/session_screens.hpp"
#include "pos/till/printer_account.hpp"
#include "pos/till/wording.hpp"

namespace pos {
namespace {

void askOpeningFloat(Till& till) {
    const bool keepsCash = till.mode == TillMode::Supervisor ||
                           (till.mode == TillMode::Cashier && till.options.cashPolicy() == CashPolicy::PerCashier);
    if (!keepsCash)
        return;
    if (const std::optional<Decimal> amount = askNewFloat(till, till.mode))
        storeOpeningFloat(till, till.session, *amount);
}

/// What the till left of a sale whose lines it was entering when it stopped is voided, and the cashier told in a box
/// that waits to be read: a strip that went by as she looked away said it to nobody.
/// A sale stopped as its lines were entered is voided and told; one stopped after them, as it was paid, is told when
/// it stayed pending.
void takeBackUnfinishedSale(Till& till) {
    const std::optional<UnfinishedSale> left = recallUnfinished(till);
    if (const std::optional<DocumentKey> sale = takeBackUnfinished(till)) {
        till.person.warn("El programa se cerró mientras se pasaban los artículos de una venta.\n\nLa venta " +
                         documentName(*sale) + " quedó sin terminar y se anuló: pase sus artículos de nuevo.");
        forgetUnfinished(till);
    } else if (left && !left->voided) {
        tellLeftPending(till, left->key);
    }
}

void runMode(Till& till, const Modules& modules) {
    switch (till.mode) {
    case TillMode::Supervisor: return runSupervisorMenus(till, modules);
    case TillMode::Cashier:
    case TillMode::Vendor:
    case TillMode::MedicalService:
    case TillMode::FoodCourt: return runWaitScreen(till);
    case TillMode::PriceQuery: return showPriceList(till);
    case TillMode::Containers: return;
    default: return till.person.warn("Modo desconocido");
    }
}

void work(Till& till, const Modules& modules) {
    const SessionOpening opening = openSession(till);
    if (!opening.toClose.isEmpty() && dealWithPendingTickets(till, opening.toClose, PendingCheck::BeforeClosing))
        takeCashierDeclaration(till, opening.toClose);
    if (opening.key.isEmpty())
        return;
    till.session = opening.key;
    if (opening.isNew)
        askOpeningFloat(till);
    runMode(till, modules);
}

/// What the till left unfinished or unprinted when it last stopped.
void tellWhatWasLeft(Till& till) {
    takeBackUnfinishedSale(till);
    tellRememberedConfirmations(till);
    tellRememberedCoupons(till);
    tellRememberedWithdrawal(till);
    tellRememberedOrderSlips(till);
    tellRememberedCloses(till);
}

} // namespace

void serveLogins(Till& till, const Modules& modules) {
    const ScannerOn scanner(*till.devices);
    ui::TextField name("Nombre de Usuario", USUARI.UsuaNom, ui::Letters::Capitals);
    ui::PasswordField password("Clave de Usuario", USUARI.UsuaPwd, ui::Letters::Capitals);
    name.set(os::logonName());

    ui::Panel panel(till, "Abrir sesión de Caja");
    panel.takesScans();
    bool firstLogin = true;
    const auto attempt = [&](TillMode mode) {
        const ScannerOff busy(*till.devices);
        if (signIn(till, name.value(), password.value(), mode)) {
            password.clear();
            showIdentity(till);
            // What the till left when it last stopped, once: a confirmation of this run still has its vouchers in the
            // printer's queue. A stopped printer is told at every login, at the first with those vouchers.
            if (std::exchange(firstLogin, false)) {
                tellWhatWasLeft(till);
            } else {
                tellIfStopped(till, askPrinter(till, {}));
            }
            work(till, modules);
            printHeldVouchers(till);
            signOut(till);
            showIdentity(till);
        }
        panel.focus(password);
    };

    panel.setHeading("");
    panel.content(ui::Column{
        ui::gap(),
        ui::headline([&] { return till.desk().banner().company; }).centred(),
        ui::label("Abrir sesión de Caja").large().centred(),
        ui::gap().height(8),
        ui::Group{ui::Item(name).large(), ui::gap().height(2), ui::Item(password).large()}.width(420).centred(),
        ui::gap(),
    });
    panel.onConfirm([&] {
        attempt(TillMode::None);
        return false;
    });
    panel.hint(ui::Enter, "Ingresar");
    std::vector<ui::MenuEntry> logins; // the same, by name
    const auto offerLogin = [&](ui::Key key, const QString& caption, const QString& command, TillMode mode) {
        const ui::Action logIn = [&attempt, mode] { attempt(mode); };
        panel.key(key, caption, logIn);
        logins.push_back({command, logIn});
    };
    offerLogin(ui::F4, "Menú del Supervisor", "Supervisor", TillMode::Supervisor);
    offerLogin(ui::F5, "Modo Caja", "Cajero", TillMode::Cashier);
    offerLogin(ui::F6, "Modo Vendedor", "Vendedor", TillMode::Vendor);
    offerLogin(ui::F8, "Consulta de precios", "Precios", TillMode::PriceQuery);
    panel.key(ui::F7, [] {}); // not "previous field" here
    panel.hint(ui::Esc, "Salir");

    const ui::Action help = [&] {
        till.person.tell("Escriba su nombre y su clave. Enter ingresa en el primer modo que tiene permitido; F4, F5, "
                         "F6 y F8 eligen el modo. Esc cierra el programa.",
                         panel.title());
    };
    panel.key(ui::F1, help);
    panel.menu("Acciones", ui::alt('A'), logins);
    panel.menu("Ayuda", ui::alt('Y'), {{"Contenido", help}});
    panel.run();
}

} // namespace pos

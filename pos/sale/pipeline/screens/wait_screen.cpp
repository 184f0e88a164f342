/*
 * Waits between customers at a till and starts from its keys or menu whatever the cashier or
 * vendor chooses: a sale, pending tickets, a withdrawal, collections or the closing. The keys are
 * set up once from the till's mode and options, and jobs that need a believable date check it at
 * each press. The headline text doubles as the state, since the hint and the key strip show only
 * while it equals the idle text. Closing the panel ends the wait.
 */
#include "pos/sale/pipeline/screens/wait_screen.hpp"
#include "pos/cash/screens/declaration.hpp"
#include "pos/cash/screens/withdrawal.hpp"

#include "ground/ui/kit.hpp"
#include "pos/sale/catalogue/screens/price_query.hpp"
#include "pos/sale/collections/collection_orders.hpp"
#include "pos/sale/pending/pending_check.hpp"
#include "pos/sale/pipeline/screens/sale_screens.hpp"
#include "pos/session/checks.hpp"
#include "pos/till/till.hpp"
#include "shop/company/identity.hpp"

#include <QScopedValueRollback>

namespace pos {
namespace {

// Compared as well as shown: any other text in `message_` hides the hint and the key strip.
const QString idleText = QStringLiteral("Siguiente cliente...");

QString modeCaption(TillMode mode) {
    switch (mode) {
    case TillMode::Cashier: return "Modo caja";
    case TillMode::MedicalService: return "Modo Vendedor Especial";
    case TillMode::FoodCourt: return "Modo Vendedor Especial 8";
    default: return "Modo vendedor";
    }
}

class WaitScreen {
public:
    explicit WaitScreen(Till& till) : till_(till), panel_(till, "Espera por nuevo cliente") {
        panel_.setHeading(modeCaption(till.mode));
        const auto idle = [this] { return message_ == idleText; };
        // Near the top, above where a box stands: the thanks of a sale stay in sight behind what its printer says.
        panel_.content(ui::Group{
            ui::gap().height(40),
            ui::headline([this] { return message_; }).centred(),
            ui::note("Enter para comenzar una venta, F9 o Esc para salir").centred().when(idle),
            ui::gap(),
        });
        panel_.keyStripWhen(idle);
        addCommands();
    }

    void run() { panel_.run(); }

private:
    void addCommands() {
        const bool atTill = till_.mode == TillMode::Cashier;
        // Under any other cash policy F12 stays dimmed, even at a cashier's till.
        const bool closesOwnTill = atTill && till_.options.cashPolicy() == CashPolicy::PerCashier;

        offer(ui::F2, "Lista de precios", [this] { showPriceList(till_); });
        offerWithValidDate(ui::F7, "Venta pendiente", &WaitScreen::pickUpPending, atTill);
        offerWithValidDate(ui::F8, "Retiro de efectivo", &WaitScreen::withdrawCash, atTill);
        offerWithValidDate(ui::F10, "Nueva venta", &WaitScreen::sell, true);
        offerWithValidDate(ui::F11, "Cobranza", &WaitScreen::collectOrders, atTill);
        offerWithValidDate(ui::F12, "Cerrar caja", &WaitScreen::closeTill, closesOwnTill);
        // Enter repeats F10 without a second entry in the menu.
        panel_.key(ui::Enter, "Nueva venta", withValidDate(&WaitScreen::sell));

        const ui::Action leave = [this] { panel_.close(); };
        panel_.key(ui::F9, "Salir", leave);
        menu_.push_back({"Cerrar Sesión", leave});
        panel_.menu("Acciones", ui::alt('A'), menu_);
    }

    using Job = void (WaitScreen::*)();

    // The date is checked when the key is pressed, not when it is set up, so a clock that goes
    // wrong during the day is noticed. A null job makes an action that does nothing but check.
    ui::Action withValidDate(Job job) {
        return [this, job] {
            if (isDateBelievable(till_) && job)
                (this->*job)();
        };
    }

    void offer(ui::Key key, const QString& caption, const ui::Action& action, bool available = true) {
        menu_.push_back({caption, action});
        panel_.key(key, caption, action).when([available] { return available; });
    }

    /// A key that is dimmed still complains about a wrong clock.
    void offerWithValidDate(ui::Key key, const QString& caption, Job job, bool available) {
        // For an unavailable command the menu entry gets the null job too, so choosing it there
        // checks the date and starts nothing.
        const ui::Action action = withValidDate(available ? job : nullptr);
        offer(key, caption, action, available);
        // Registered again without a condition, so that the press is still answered.
        if (!available)
            panel_.key(key, action);
    }

    void sell() {
        // Asked before each sale, so that none begins while some document type has no range to
        // number it; the wait ends instead.
        if (const QString missing = typesWithoutRange(till_, till_.branch); !missing.isEmpty()) {
            till_.person.warn(missing + "\n\nImposible Continuar", "Zorvik");
            panel_.close();
            return;
        }
        // Back however the sale ends, a wait given up that leaves it included: the screen then offers its keys again.
        const QScopedValueRollback selling(message_, QString("Venta en proceso..."));
        // The screens write to the same message that the rollback restores. In a paid ticket it
        // goes from the sale in progress to blank during payment, then to the thanks, and back to
        // the idle text on return.
        DeskSaleScreens screens(till_, message_);
        // A sale given up before its header was recorded returns false, so the panel stays open
        // whatever the option says.
        if (runSale(till_, screens) && leavesAfterEachSale())
            panel_.close();
    }

    bool leavesAfterEachSale() const {
        // With the option unset, the Vendor and MedicalService modes leave after a sale, while a
        // cashier's till and the FoodCourt mode wait for the next customer. A set option overrides
        // the mode either way.
        return till_.options.backToLoginAfterSale().value_or(till_.mode == TillMode::Vendor ||
                                                             till_.mode == TillMode::MedicalService);
    }

    void pickUpPending() { dealWithPendingTickets(till_, till_.session, PendingCheck::PickUp); }

    void withdrawCash() {
        // Without a supervisor nothing happens; otherwise his number goes along with the
        // withdrawal.
        if (const std::optional<int> supervisor = askSupervisor(till_, Permission::CashWithdrawal))
            takeWithdrawal(till_, *supervisor, till_.session);
    }

    void collectOrders() { listCollectionOrders(till_); }

    void closeTill() {
        // The order matters, as each condition is tried only if the one before held: no supervisor
        // is asked for while a ticket is pending, and no declaration is taken without one. A
        // refusal at any point leaves the panel open and the session in use.
        if (dealWithPendingTickets(till_, till_.session, PendingCheck::BeforeClosing) &&
            askSupervisor(till_, Permission::CloseTill) && takeCashierDeclaration(till_, till_.session))
            panel_.close();
    }

    Till& till_;
    ui::Panel panel_;
    std::vector<ui::MenuEntry> menu_;
    QString message_ = idleText;
};

} // namespace

void runWaitScreen(Till& till) {
    const company::Identity identity = company::currentIdentity(till);
    // The branch is tested first, so a workstation that lacks both gets only the warning about the
    // branch, and the wait screen is not shown in either case.
    if (identity.branch == 0)
        till.person.warn("El puesto ha perdido la Sucursal, Imposible Continuar");
    else if (identity.user == 0)
        till.person.warn("El puesto ha perdido el Usuario, Imposible Continuar");
    else
        WaitScreen(till).run();
}

} // namespace pos

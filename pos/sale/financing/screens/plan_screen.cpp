/*
 * Runs the main screen of a financed sale over an InstalmentPlan, which holds the credit figures
 * and totals that the screen draws. Keys that alter lines share one path: do the change, total
 * again, then reload the list, or close if no line is left. Refreshing also reads the customer
 * again. F10 yields Continue once the checks pass, while closing the panel yields Void.
 */
#include "pos/sale/financing/screens/plan_screen.hpp"

#include "ground/ui/kit.hpp"
#include "pos/sale/financing/instalment_plan.hpp"
#include "pos/sale/financing/screens/profile_lines_screen.hpp"
#include "pos/sale/financing/screens/prompts.hpp"
#include "pos/till/till.hpp"
#include "shop/prices/currency.hpp"

namespace pos {
namespace {

using namespace ui::keys;

QString nameOf(const PlanGroup& group) {
    return group.profile > 0 ? group.description : "Sin perfil de vencimientos";
}

class PlanScreen {
public:
    // Building plan_ may already store suggested profiles, before the customer is read or the
    // panel shown.
    PlanScreen(Till& till, const Sale& sale)
        : till_(till), plan_(till, sale, mediumQuestions(till)),
          symbol_(prices::currencySymbol(till, nationalCurrency)), panel_(till, "Plazos") {
        declareList();
        layOut();
        bindKeys();
    }

    // The order matters: total() uses the policy that readCustomer() fetched. If either fails, the
    // panel never opens and the result is Void.
    StepResult run() {
        return plan_.readCustomer() && plan_.total() && panel_.run() ? StepResult::Continue : StepResult::Void;
    }

private:
    void declareList() {
        groups_.source([this] { return plan_.totals().groups; });
        groups_.column("Perfil de vencimientos", nameOf).width(30);
        groups_.column("Cuotas", &PlanGroup::instalments).width(3);
        groups_.column("Primer Pago " + symbol_, &PlanGroup::firstPayment).width(12);
        groups_.column("Importe Total " + symbol_, &PlanGroup::total).width(12);
        groups_.toneBy([](const PlanGroup& group) { return group.profile > 0 ? ui::Tone::Normal : ui::Tone::Alert; });
    }

    void layOut() {
        const QString currency = " ( " + prices::currencyName(till_, nationalCurrency) + " )";
        // The figures are functions, not values, so that they follow the plan as it changes;
        // amount is copied because the parameter is gone when the panel draws.
        const auto figure = [&](const QString& caption, const std::function<Decimal()>& amount) {
            return ui::figure(QString(caption + currency), [this, amount] { return panel_.amount(amount()); });
        };
        const auto balance = [&](const QString& caption, const std::function<Decimal()>& amount) {
            return figure(caption, amount).alertWhen([amount] { return amount() < 0; });
        };
        const auto payToday = [this] { return QString(symbol_ + ' ' + panel_.amount(plan_.totals().payToday)); };
        panel_.content(ui::Column{
            groups_,
            ui::Row{ui::Group{figure("Tope de crédito mensual", [this] { return plan_.monthlyCeiling(); }),
                              balance("Crédito autorizado", [this] { return plan_.monthlyBalance(); }),
                              balance("Crédito global", [this] { return plan_.globalBalance(); }),
                              figure("Total financiado", [this] { return plan_.totals().credit; })},
                    ui::total(QString("Pagar en caja" + currency), payToday).width(420).height(168)},
        });
    }

    void bindKeys() {
        panel_.key(F3, "Anular venta", [this] {
            if (plan_.mayBeVoided())
                panel_.close();
        });
        changes(F4, "Todo el perfil a contado", [this] { plan_.payInCash(currentProfile()); });
        changes(F5, "Plazos sugeridos", [this] { plan_.replan(Criterion::Suggested); });
        changes(F6, "Mín. cant. de cuotas", [this] { plan_.replan(Criterion::FewestInstalments); });
        changes(F7, "Máx. cant. de cuotas", [this] { plan_.replan(Criterion::MostInstalments); });
        // The other screen may move or void the lines of this profile, even the last ones of the
        // sale, so it goes through changes() as well.
        changes(F8, "Ver líneas en plazo",
                [this] { showProfileLines(till_, plan_.sale(), currentProfile(), plan_.policy()); });
        panel_.key(F10, "Continuar", [this] {
            if (plan_.mayBeAccepted())
                panel_.accept();
        });
        panel_.key(F12, "Refrescar datos", [this] { startAfresh(); });
        // A financed sale is either accepted or voided: there is nowhere to go back to.
        panel_.key(Esc, [this] { startAfresh(); });
        // Enter has an empty action; accepting takes F10 and its checks.
        panel_.key(Enter, [] {});
    }

    void changes(ui::Key key, const char* caption, const ui::Action& change) {
        panel_.key(key, caption, [this, change] {
            // The change reports no result, so the totals are worked out again even when it did
            // nothing.
            change();
            if (plan_.total())
                groups_.reloadKeepingRow();
            else
                panel_.close();
        });
    }

    // The account is read too, so credit altered meanwhile shows up here, unlike after the keys
    // that only change lines.
    void startAfresh() {
        if (plan_.readCustomer() && plan_.total())
            groups_.reload();
        else
            panel_.close();
    }

    // Needs a current row. The panel starts only with a group in the totals and closes once there
    // is none.
    int currentProfile() const { return groups_.current()->profile; }

    Till& till_;
    InstalmentPlan plan_;
    QString symbol_;
    ui::List<PlanGroup> groups_;
    ui::Panel panel_;
};

} // namespace

StepResult showFinancedSale(Till& till, const Sale& sale) {
    return PlanScreen(till, sale).run();
}

} // namespace pos

/*
 * Backs the screen of a financed sale: replanning writes profiles to the sale's lines, and totals_
 * follows only when total() is called again. The constructor may plan at once from the buyer in
 * the sale; from then on readCustomer() must come before total() and replan(), which work from
 * account_. Acceptance weighs the last totals against that account, first for outright refusals
 * and then for an overdraft that takes a permission.
 */
#include "pos/sale/financing/instalment_plan.hpp"

#include "ground/db/database.hpp"
#include "pos/sale/terms/profile_change.hpp"
#include "pos/till/audit.hpp"
#include "pos/till/till.hpp"
#include "pos/till/wording.hpp"
#include "schema/credit_terms.hpp"
#include "shop/company/identity.hpp"

namespace pos {
namespace {

constexpr int creditOnlyPolicy = 99; ///< a value of PoliStatus

} // namespace

// With a ceiling of 1000 and 20 percent, a window of 300 allows 200, a window of 0 the whole 1000,
// and a window of -50 nothing; at 101 that last case allows 1000 too.
Decimal authorisableOverdraft(const Credit& credit, Decimal percent) {
    constexpr int evenWhenOverdrawn = 101; // a switch, not a percentage
    if (credit.window > 0)
        return credit.ceiling * percent / 100;
    return credit.window.isZero() || percent == evenWhenOverdrawn ? credit.ceiling : 0;
}

InstalmentPlan::InstalmentPlan(Till& till, const Sale& sale, MediumQuestions questions)
    : till_(till), sale_(sale.key), customer_(sale.buyer.customer), subCustomer_(sale.buyer.subCustomer),
      questions_(std::move(questions)) {
    const bool hasAccount = !sale.buyer.generalPublic && !sale.buyer.creditWindow.isZero();
    medium_.type = hasAccount ? MediumType::HouseCredit : MediumType::OpenAccount;
    // account_ is still unread, so the policy comes from the sale. Headroom stays 0: a term other
    // than the suggested one passes only if its first month brings nothing due.
    if (sale.creditAvailable > 0)
        assignDueDateProfiles(till_, sale_, {.policy = sale.buyer.policy, .lines = PlannedLines::WithoutProfile},
                              medium_, questions_);
}

bool InstalmentPlan::readCustomer() {
    const std::optional<Account> account = recogniseAccount(till_, customer_, subCustomer_);
    if (!account) {
        inform(till_, "Error grave, no se encuentra la información del cliente. No se puede continuar la venta");
        addAuditLine(till_, company::boundUser(till_), "No está info de cliente " + auditedDocument(sale_));
        return false;
    }
    account_ = *account;
    return true;
}

bool InstalmentPlan::total() {
    totals_ = planTotals(till_, sale_, account_.policy, account_.qualification, Percentages::Preview);
    return !totals_.groups.empty();
}

// Lines moved by hand are planned over too, and medium_ keeps the chosen medium for the next run.
void InstalmentPlan::replan(Criterion criterion) {
    assignDueDateProfiles(till_, sale_, {account_.policy, account_.credit.window, criterion}, medium_, questions_);
}

void InstalmentPlan::payInCash(int profile) {
    const std::optional<db::Row> policy = till_.db.find(POLITI, account_.policy);
    if (!policy)
        return;
    if ((*policy)[POLITI.PoliStatus] == creditOnlyPolicy)
        inform(till_, "No se permite vender contado a este cliente");
    else
        moveGoodsToProfile(till_, sale_, profile, cashProfile);
}

bool InstalmentPlan::mayBeVoided() {
    return askAndAudit(till_, Permission::VoidSale, "Anulación de venta " + auditedDocument(sale_));
}

bool InstalmentPlan::mayBeAccepted() {
    if (const QString reason = refusal(); !reason.isEmpty()) {
        inform(till_, reason);
        return false;
    }
    return !isOverdrawn() ||
           askAndAudit(till_, Permission::NegativeBalance, "Autoriza saldo negativo" + auditedDocument(sale_));
}

/// Blank when nothing stands in the way that a supervisor could not allow.
QString InstalmentPlan::refusal() const {
    // front() needs a group, so total() must have returned true, and the test relies on profile 0
    // coming first.
    if (totals_.groups.front().profile == 0)
        return "No pueden quedar productos sin perfil de vencimiento";
    if (totals_.credit <= 0)
        return {};
    if (account_.credit.global.isZero())
        return "El Cliente o el SubCliente no tiene Crédito";
    if (globalBalance() < 0)
        return "Se ha excedido el crédito Global del Cliente";
    // With a window of 300 and 450 to expire the balance is -150: within a limit of 200 it goes on
    // to the supervisor, while 600 to expire gives -300 and is refused here.
    const Decimal limit = authorisableOverdraft(account_.credit, till_.options.creditExcessPercent());
    if (isOverdrawn() && -monthlyBalance() > limit)
        return "No se puede autorizar el saldo negativo";
    return {};
}

} // namespace pos

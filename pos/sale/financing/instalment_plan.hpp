#pragma once
#include "pos/sale/customer/recognition.hpp"
#include "pos/sale/document/sale.hpp"
#include "pos/sale/financing/profile_assignment.hpp"
#include "pos/sale/terms/plan_totals.hpp"
#include "pos/till/permission.hpp"

namespace pos {

struct Till;

/// How far below 0 a supervisor may let a customer's monthly balance go. `percent` is the preference `PrefPctAut`.
Decimal authorisableOverdraft(const Credit& credit, Decimal percent);

/// The plan of a financed sale while the cashier works on it, and the customer's credit as it would stand afterwards.
/// It starts by giving the lines their suggested profiles, when the customer has any credit to spend.
class InstalmentPlan {
public:
    InstalmentPlan(Till& till, const Sale& sale, MediumQuestions questions);

    /// Reads the customer's figures afresh. False, and the cashier is told, when the sale cannot go on without them.
    bool readCustomer();
    /// Totals the lines as they now stand. False when none is left.
    bool total();

    const DocumentKey& sale() const { return sale_; }
    int policy() const { return account_.policy; }
    const PlanTotals& totals() const { return totals_; }
    Decimal monthlyCeiling() const { return account_.credit.ceiling; }
    Decimal monthlyBalance() const { return account_.credit.window - totals_.toExpire; }
    Decimal globalBalance() const { return account_.credit.global - totals_.credit; }

    /// Plans every line again, within the customer's window.
    void replan(Criterion criterion);
    /// Moves the lines of a profile to cash, unless the customer's policy forbids it.
    void payInCash(int profile);

    /// Whether a supervisor lets the sale be voided.
    bool mayBeVoided();
    /// Runs the credit checks; the cashier is told of the first that fails.
    bool mayBeAccepted();

private:
    QString refusal() const;
    bool isOverdrawn() const { return totals_.credit > 0 && monthlyBalance() < 0; }

    Till& till_;
    DocumentKey sale_;
    int customer_;
    int subCustomer_;
    Account account_; ///< as last read
    MediumQuestions questions_;
    PlanMedium medium_;
    PlanTotals totals_;
};

} // namespace pos

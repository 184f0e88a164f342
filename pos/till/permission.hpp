#pragma once
#include <QString>

#include <optional>

namespace pos {

struct Till;

/// What a supervisor can be asked to allow. The numbers are the options of the rights menu `permissionsMenu`.
enum class Permission {
    OccasionalPrice = 1,
    ChangeQuantity = 2,
    VoidLine = 3,
    ChangeDiscount = 4,
    CashWithdrawal = 6,
    CloseTill = 7,
    VoidSale = 8,
    ReturnWithoutInvoice = 9,
    NegativeBalance = 10,
    LargerPayment = 11,
    DueDateProfile = 13,
};

/// The option of `permissionsMenu` that lets the user logged in at a till grant permissions to himself.
inline constexpr int selfAuthorisationRight = 99;

/// The words that name a permission in the dialog and in the audit trail.
QString permissionText(Permission permission);

/// Whether a grant is written in the trail as it is granted. A withdrawal's grant is written with the withdrawal, in
/// its transaction, or alone once the cashier gives the withdrawal up (`takeWithdrawal`): written at the grant, it
/// stood for a withdrawal that a till stopped before recording.
bool auditedAsGranted(Permission permission);

/// Has a supervisor asked for a permission. Gives the code of who granted it; empty when nobody did.
/// The grant is already audited, unless auditedAsGranted() says otherwise. It waits for a person, so never call it
/// inside a transaction.
std::optional<int> askSupervisor(Till& till, Permission permission);

/// The outcome of one attempt to grant a permission.
struct Grant {
    int supervisor = 0; ///< 0 when refused
    QString refusal;    ///< why, for the person; blank when granted
};

/// Checks that a name and password may grant a permission at this till, and audits the grant when they may, as
/// auditedAsGranted() says.
Grant grantPermission(Till& till, Permission permission, const QString& name, const QString& password);

} // namespace pos

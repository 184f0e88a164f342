/*
 * Decides whether a supervisor may grant a permission, and records the grant. askSupervisor only
 * passes the question to the till's prompt, while grantPermission does the checking: login, then
 * right, then self-authorisation. The first check that fails ends the attempt with its refusal,
 * before any row is written.
 */
#include "pos/till/permission.hpp"

#include "pos/till/audit.hpp"
#include "pos/till/till.hpp"
#include "shop/company/identity.hpp"
#include "shop/company/rights.hpp"

namespace pos {
namespace {

// With PermSupDisc on, the permission's own number is the option looked up, such as 3 for
// VoidLine. Otherwise the right to the supervisor mode covers them all.
bool mayGrant(Till& till, int user, Permission permission) {
    if (till.options.grantsEachPermissionApart())
        return company::holdsOption(till, user, permissionsMenu, static_cast<int>(permission));
    return company::holdsOption(till, user, tillModesMenu, static_cast<int>(TillMode::Supervisor));
}

} // namespace

QString permissionText(Permission permission) {
    // The audit viewer is searched by these, so their spelling stays.
    switch (permission) {
    case Permission::OccasionalPrice: return "Modificación ocasional de precio";
    case Permission::ChangeQuantity: return "Modificación de cantidad en linea";
    case Permission::VoidLine: return "Anulación de línea en venta";
    case Permission::ChangeDiscount: return "Cambiar porcentaje de descuento";
    case Permission::CashWithdrawal: return "Retiro de efectivo";
    case Permission::CloseTill: return "Cierre de caja";
    case Permission::VoidSale: return "Anulación de venta";
    case Permission::ReturnWithoutInvoice: return "Devolución de mercadería sin factura";
    case Permission::NegativeBalance: return "Autorizar saldo negativo";
    case Permission::LargerPayment: return "Aceptar mayor entrega";
    case Permission::DueDateProfile: return "Autorizar perfil de vencimientos";
    }
    // A permission added without its case would end here, and its audit row would have a blank
    // text.
    return {};
}

bool auditedAsGranted(Permission permission) {
    return permission != Permission::CashWithdrawal;
}

std::optional<int> askSupervisor(Till& till, Permission permission) {
    // A till without a prompt gives the same empty answer as a refusal, so callers need no
    // separate test.
    return till.supervisorPrompt ? till.supervisorPrompt(permission) : std::nullopt;
}

Grant grantPermission(Till& till, Permission permission, const QString& name, const QString& password) {
    const company::Credentials credentials = company::checkLogin(till, name, password);
    if (!credentials.valid())
        return {.refusal = credentials.refusal()};
    const int supervisor = credentials.user;
    if (!mayGrant(till, supervisor, permission))
        return {.refusal = "No está habilitado para otorgar este permiso"};
    // Only the user bound to this till needs option 99, and he needs it on top of the right
    // checked above. Any other supervisor passes on that right alone.
    if (supervisor == company::boundUser(till) &&
        !company::holdsOption(till, supervisor, permissionsMenu, selfAuthorisationRight))
        return {.refusal = "No puede autorizarse a si mismo"};
    if (auditedAsGranted(permission))
        addAuditLine(till, supervisor, permissionText(permission));
    return {.supervisor = supervisor, .refusal = {}};
}

} // namespace pos

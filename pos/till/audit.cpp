/*
 * Writes rows to the audit table KAUDTO and builds the texts that name documents in them.
 * askAndAudit joins the question to the record: the code that askSupervisor returns becomes the
 * user of the row that addAuditLine inserts.
 */
#include "pos/till/audit.hpp"

#include "ground/db/database.hpp"
#include "pos/till/till.hpp"
#include "pos/till/wording.hpp"
#include "schema/company.hpp"
#include "schema/sales.hpp"
#include "schema/users.hpp"

namespace pos {

void addAuditLine(Context& context, int user, const QString& text) {
    // Read once, so that the date and time columns agree even when midnight passes during the
    // call.
    const QDateTime now = context.clock.now();
    const db::Row workstation = context.db.findOrBlank(LOGIN, context.workstation);
    context.db.insert(KAUDTO, {{KAUDTO.kAudFecha, now.date()},
                               {KAUDTO.kAudHora, now.toString("HH:mm:ss")},
                               {KAUDTO.UsuaCod, user != 0 ? user : workstation[LOGIN.WkstUsua]},
                               {KAUDTO.LogiWkSt, context.workstation},
                               {KAUDTO.KAudSucu, workstation[LOGIN.SucuCod]},
                               {KAUDTO.kAudTexto, text}});
}

QString auditedDocument(const DocumentKey& document) {
    constexpr int numberWidth = 6;
    return alignedName(document, numberWidth);
}

QString givenUpNumber(const DocumentKey& document, const DocumentKey& ticket) {
    return "Nro. anulado " + auditedDocument(document) + ' ' + auditedDocument(ticket);
}

bool askAndAudit(Till& till, Permission permission, const QString& deed) {
    const std::optional<int> supervisor = askSupervisor(till, permission);
    // A refusal leaves no row. For a permission that auditedAsGranted accepts, the grant is
    // already in the trail, so the deed is a further row.
    if (supervisor)
        addAuditLine(till, *supervisor, deed);
    return supervisor.has_value();
}

} // namespace pos

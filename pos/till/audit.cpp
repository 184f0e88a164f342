#include "pos/till/audit.hpp"

#include "schema/company.hpp"
#include "schema/sales.hpp"
#include "schema/users.hpp"
#include "shared/core/text.hpp"
#include "shared/db/database.hpp"

namespace pos {

void pkaudito(Context& context, int user, const QString& text) {
    const QDateTime now = context.clock.now();
    const db::Row workstation = context.db.findOrBlank(LOGIN, context.workstation);
    context.db.insert(KAUDTO, {{KAUDTO.kAudFecha, now.date()},
                               {KAUDTO.kAudHora, now.toString("HH:mm:ss")},
                               {KAUDTO.UsuaCod, user != 0 ? user : workstation[LOGIN.WkstUsua]},
                               {KAUDTO.LogiWkSt, context.workstation},
                               {KAUDTO.KAudSucu, workstation[LOGIN.SucuCod]},
                               {KAUDTO.kAudTexto, text}});
}

QString auditedDocument(const DocumentKey& document, int numberWidth) {
    return text::leftAligned(document.type, KVENTA.kventip.width()) + text::number(document.number, numberWidth);
}

} // namespace pos

#include "backoffice/creditors/creation_note.hpp"

#include "ground/db/database.hpp"
#include "schema/creditors.hpp"

namespace backoffice {

void writeCreditorCreationNote(Context& context, int creditor, const QString& note) {
    constexpr int firstLine = 1;
    db::Transaction transaction(context.db);
    std::optional<db::Row> row = context.db.findForUpdate(ACREED, creditor);
    if (row && (*row)[ACREED.Acr_ult_li] < firstLine) {
        row->set(ACREED.Acr_ult_li, firstLine);
        context.db.update(*row);
        // A line 1 already in place stays as it is.
        context.db.insert(ACRLIN,
                          {{ACRLIN.Nro_acreed, creditor}, {ACRLIN.Acr_linea, firstLine}, {ACRLIN.Acr_texto, note}});
    }
    transaction.commit();
}

} // namespace backoffice

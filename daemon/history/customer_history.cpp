/*
 * Numbers each new history line from a counter in the customer's own row, which is read for update
 * and stored back in the transaction that inserts the text, so two writers for one customer do not
 * draw the same number.
 */
#include "daemon/history/customer_history.hpp"

#include "ground/db/database.hpp"
#include "schema/company.hpp"
#include "schema/customers.hpp"
#include "schema/receivables.hpp"
#include "shop/company/identity.hpp"

namespace noctar {
namespace {

constexpr int lastLine = 9999;
constexpr int writtenBySystem = 2;

} // namespace

void appendCustomerHistory(Context& context, int customer, const QString& text) {
    const int user = company::boundUser(context);

    db::Transaction transaction(context.db);
    int line = 0;
    // Without a customer row there is no counter, and the line goes in under number 0.
    if (std::optional<db::Row> account = context.db.findForUpdate(DEUDOR, customer)) {
        // A counter at 9998 gives 9999, and so does one already at 9999.
        line = std::min((*account)[DEUDOR.Deu_ult_li] + 1, lastLine);
        context.db.update(account->set(DEUDOR.Deu_ult_li, line));
    }
    context.db.insert(DEULIN, {{DEULIN.Nro_deudor, customer},
                               {DEULIN.Deu_linea, line},
                               {DEULIN.Deu_texto, text},
                               {DEULIN.DeudFecMov, context.clock.today()},
                               {DEULIN.DeudFunc, company::userName(context, user)},
                               {DEULIN.DeudStat, writtenBySystem}});
    transaction.commit();
}

} // namespace noctar

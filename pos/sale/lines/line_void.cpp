/*
 * Voids a stored line by flagging its row, after finding who authorises it and writing the audit
 * row. Locking the line, undoing a collection and setting the flag share one transaction, so a
 * collection is not reopened while its line stays valid. The outcome is carried out of the
 * transaction, and messages are shown after it.
 */
#include "pos/sale/lines/line_void.hpp"

#include "ground/db/database.hpp"
#include "pos/sale/document/order_claim.hpp"
#include "pos/sale/document/sale_line.hpp"
#include "pos/sale/document/voiding.hpp"
#include "pos/till/audit.hpp"
#include "pos/till/permission.hpp"
#include "pos/till/till.hpp"
#include "schema/money.hpp"
#include "schema/payments.hpp"

namespace pos {
namespace {

enum class Outcome { Voided, NoSuchLine, CollectionOutsideTicket };

// Gives a collected order back, then looks for the payment entered with the line. It is matched by
// sale, amount, national currency and issuer; of several matches the first by key is taken, and
// without one there is nothing more to undo.
void undoCollection(Context& context, const DocumentKey& sale, const SaleLine& line) {
    if (line.kind == LineKind::OrderCollection)
        giveOrderBack(context, line.source);

    // Keeps the last six digits of the product: 12345678 gives 345678.
    const auto issuer = static_cast<int>(line.product % 1'000'000); // the issuer column has six digits
    const auto payment = context.db.from(KPAGO)
                             .key(sale.type, sale.number, paper::collectionOrder)
                             .where(KPAGO.kOpfiCobro == line.price && KPAGO.kCod_moned == nationalCurrency)
                             .where(KPAGO.kOpFiEmitN == issuer)
                             .orderByKey()
                             .forUpdate()
                             .first();
    if (payment) {
        // The order is reopened from the payment's own number, so this comes before the row is
        // removed.
        reopenOrderOfInstrument(context, (*payment)[KPAGO.kOpFiNro]);
        context.db.remove(*payment);
    }
}

/// A refusal writes nothing.
Outcome voidLineNow(Context& context, const DocumentKey& sale, int lineNumber) {
    std::optional<db::Row> row = context.db.findForUpdate(KVENTA1, sale.type, sale.number, lineNumber);
    if (!row)
        return Outcome::NoSuchLine;

    const SaleLine line = saleLineFrom(*row);
    if (line.isCollection() || line.kind == LineKind::Referenced) {
        // Tested before anything is written, so a refused line keeps its collection intact.
        if (!sale.isTicket())
            return Outcome::CollectionOutsideTicket;
        undoCollection(context, sale, line);
    }
    context.db.update(row->set(KVENTA1.kvenflag, LineKind::Voided));
    return Outcome::Voided;
}

Outcome voidLine(Context& context, const DocumentKey& sale, int lineNumber) {
    Outcome outcome = Outcome::NoSuchLine;
    context.db.transact([&] { outcome = voidLineNow(context, sale, lineNumber); });
    return outcome;
}

} // namespace

std::optional<int> voidStoredLine(Till& till, int authoriser, const DocumentKey& sale, int lineNumber) {
    if (authoriser == 0)
        authoriser = askSupervisor(till, Permission::VoidLine).value_or(0);
    // A refused permission has become 0 above and ends here, before the audit row.
    if (authoriser <= 0)
        return std::nullopt;
    // Written ahead of the attempt, so a void that is then refused has an audit row as well.
    addAuditLine(till, authoriser, "Anulación de linea en " + auditedDocument(sale));

    const Outcome outcome = voidLine(till, sale, lineNumber);
    if (outcome == Outcome::CollectionOutsideTicket)
        till.person.tell("No es posible anular líneas de cobranza en dólares, en su lugar, anule toda la venta",
                         "KAVPOS");
    return outcome == Outcome::Voided ? std::optional(authoriser) : std::nullopt;
}

bool voidsNeedSupervisor(const DocumentKey& sale) {
    return sale.isTicket() || sale.is(DocumentKind::InvoiceSale);
}

} // namespace pos

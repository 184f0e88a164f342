#include "daemon/posting/attempt.hpp"

#include "daemon/batch/document_text.hpp"
#include "daemon/ledger/sales_entry.hpp"
#include "daemon/posting/document.hpp"
#include "daemon/posting/read_ahead.hpp"
#include "daemon/receivables/balance.hpp"
#include "daemon/settlement/settlement.hpp"
#include "ground/core/text.hpp"
#include "ground/db/database.hpp"
#include "schema/sales.hpp"
#include "schema/users.hpp"
#include "shop/sales/status.hpp"

namespace noctar {
namespace {

constexpr int auditWidth = 6;

QString withCustomer(const DocumentKey& sale, int customer) {
    return spaced(sale, auditWidth) + ' ' + text::number(customer, auditWidth);
}

} // namespace

Attempt::Attempt(BatchMemory& memory, const DocumentKey& key, std::optional<std::vector<FiscalDocument>> documents)
    : context_(memory.context), memory_(memory), key_(key), documents_(std::move(documents)) {}

Outcome Attempt::run() {
    return outcomeOf([this] {
        const PostingResult result = checkAndPost();
        // The attempt answers for its entry, before its part is kept.
        memory_.openEntries().refuseUnbalanced();
        return result;
    });
}

PostingResult Attempt::checkAndPost() {
    rows_ = rowsOf(memory_, key_);
    const db::Computed<QString> stored = storedDocument(context_.db);
    const db::Computed<int> dueDates = dueDateCount(context_.db);
    std::optional<db::Row>& header = rows_.header;
    // Offered as confirmed, it has been removed since: there is nothing to post, and nothing was posted.
    if (!header)
        return PostingResult::NotConfirmed;
    if ((*header)[KVENTA.kvenstatus] != SaleStatus::Confirmed)
        return PostingResult::NotConfirmed;
    if (!key_.isTicket() && !(*header)[stored].isEmpty()) {
        memory_.auditTrail.recordEvent(daemonUser, "No se procesó " + joined(key_, numberWidth + 1) + " DUPLICADO");
        return PostingResult::Duplicate;
    }
    // A document that no due date names yet has those that its posting writes, which spares reading them back.
    // (A credit note posted before the invoice that it credits writes some.)
    if (key_.isPostedAsDocument() && (*header)[dueDates] == 0)
        memory_.startDueRows(key_);
    if ((*header)[KVENTA.kvensucu] == 0)
        return PostingResult::NoBranch;

    const ConfirmedSale sale = describeSale(memory_, *header);
    user_ = sale.user;
    customer_ = sale.header[KVENTA.Nro_deudor];
    // A ticket's payments are read once: to see that it has some, and to settle it.
    std::vector<Payment> payments = key_.settlesAsTicket() ? paymentsFrom(rows_.payments) : std::vector<Payment>{};
    if (key_.isTicket() && sale.header[KVENTA.kvenpagomn] > 0 && payments.empty()) {
        auditRefusal("Sin KPAGO");
        return PostingResult::NoPayments;
    }
    post(sale, *header, std::move(payments));
    return PostingResult::Posted;
}

void Attempt::auditRefusal(const QString& reason) {
    memory_.auditTrail.recordEvent(user_, "El Demonio NO procesó " + withCustomer(key_, customer_) + ' ' + reason);
}

void Attempt::post(const ConfirmedSale& sale, db::Row& header, std::vector<Payment> payments) {
    // Stamping first also locks the branch, so postings for one branch take their turns.
    memory_.stampBranch(sale.stampedBranch);
    // Marked posted in the statement of a document's rows or of a ticket's first cash document, or else as the
    // posting's last write, which also writes what changed since: the sale's savepoint takes it back with the rest.
    // Each of them writes it only where it is still confirmed, as a till moves a status.
    sales::moveStatus(header, SaleStatus::Posted);
    if (key_.isPostedAsDocument())
        postDocument(sale, header);
    else if (key_.settlesAsTicket())
        settleTicket(memory_, header, sale.date, std::move(payments),
                     documents_ ? std::move(*documents_) : documentsOf(context_, &memory_, key_));
    // A batch that sent the write and met it otherwise is taken back whole, to post its sales again each alone.
    if (!context_.db.update(header))
        throw StatusMoved();
}

void Attempt::postDocument(const ConfirmedSale& sale, db::Row& saleHeader) {
    if (announces_)
        context_.person.showStatus("Kav Confirmando Comprobante  " + spaced(key_));
    const std::vector<db::Row>& lines = rows_.lines;
    if (lines.empty())
        return;
    if (isRoundingOnly(lines)) {
        memory_.auditTrail.recordEvent(user_, "Solo Redondeo: " + spaced(key_, auditWidth));
        return;
    }
    LineTotals totals = workOutLines(memory_, sale, lines);
    StoredDocument stored = storeDocument(memory_, sale, saleHeader, totals);
    memory_.auditTrail.recordEvent(user_, "Confirma: " + withCustomer(key_, customer_));
    // The balance and the journal both start from the header just stored, and the journal from its lines.
    if (!stored.header)
        return;
    db::Row& header = *stored.header;
    updateBalance(memory_, key_, header, stored.applied);
    if (!stored.isNew)
        return postToSalesEntry(memory_, header);
    postNewDocument(memory_, header, std::move(totals.stored), &totals.stated);
    // Its ticket settles it next, which would lock and read it again.
    memory_.keepHeader(std::move(header));
}

} // namespace noctar

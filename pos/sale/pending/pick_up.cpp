#include "pos/sale/pending/pick_up.hpp"

#include "ground/db/error.hpp"
#include "pos/sale/completion/confirmation.hpp"
#include "pos/sale/completion/payable.hpp"
#include "pos/sale/payment/collection.hpp"
#include "pos/sale/payment/correction.hpp"
#include "pos/sale/payment/screens/payment_screen.hpp"
#include "pos/session/cash_session.hpp"
#include "pos/till/audit.hpp"
#include "pos/till/wording.hpp"

namespace pos {
namespace {

/// Settling a ticket of an older session than this is audited.
constexpr int daysOfGrace = 2;

/// What became of the ticket. An error of the database, such as a full disk, says on its way out that the ticket stays
/// pending as it was, or as far as the payment got.
PaymentResult takePayment(Till& till, const DocumentKey& ticket, const QString& session) {
    try {
        return settlePayment(till, ticket, session, Printing::UnprintedVouchers,
                             [&](const std::function<void()>& meanwhile) {
                                 return runPaymentScreen(till, ticket, ticketPayable(till, ticket), meanwhile);
                             });
    } catch (db::Error& error) {
        error.tellAftermath("La venta " + documentName(ticket) +
                            " queda pendiente, con los pagos que tenía y los que llegaron a guardarse: al volver, "
                            "levántela con F7 y termine de cobrarla.");
        throw;
    }
}

} // namespace

void resumePendingTicket(Till& till, const DocumentKey& ticket, const QString& session) {
    const bool overdue = sessionDate(session) < till.clock.today().addDays(-daysOfGrace);
    const PaymentResult result = takePayment(till, ticket, session);
    if (overdue && result != PaymentResult::LeftPending) {
        const QString deed = result == PaymentResult::Paid ? "CONFIRMA" : "ANULA";
        addAuditLine(till, 0, deed + " VENTA PENDIENTE " + auditedDocument(ticket));
    }
}

void retakePayment(Till& till, const DocumentKey& ticket, const QString& session) {
    if (reopenPayment(till, ticket, till.user))
        resumePendingTicket(till, ticket, session);
}

void collectOrderWithTicket(Till& till, const DocumentKey& order, const QString& session) {
    if (const std::optional<DocumentKey> ticket = openCollectionTicket(till, order, session))
        takePayment(till, *ticket, session);
}

} // namespace pos

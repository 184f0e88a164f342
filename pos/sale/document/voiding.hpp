#pragma once
#include "ground/core/context.hpp"
#include "schema/document_key.hpp"

#include <optional>

namespace pos {

/// What the cashier is told about a ticket that was paid or voided meanwhile.
inline const QString notPending = QStringLiteral("La venta seleccionada no está pendiente");

/// How far a sale had come when it was abandoned.
enum class VoidStage {
    Entry,   ///< lines but no header: a void record is stored under its number
    Terms,   ///< lines but no header: the lines are voided and it never gets one
    Payment, ///< a pending ticket: see voidPendingTicket
};

/// Why a pending ticket is voided, as the trail records it first in the void's transaction: the numbers that the void
/// gives up follow it, and a void that does not happen leaves neither.
struct VoidCause {
    int user = 0; ///< who decided it: a supervisor, or 0 for the user bound to the workstation
    QString text; ///< "Anula venta TICKAA       7"
};

/// Voids a sale, all of it or nothing, and makes the collection orders that it had taken collectable again.
/// `session` is the sale's own cash session. False when a ticket cannot be voided; the cashier has then been told why.
bool voidWholeSale(Context& context, const DocumentKey& sale, const QString& session, VoidStage stage,
                   const std::optional<VoidCause>& cause = {});

/// Voids a sale that a till left unfinished as it stopped: as at VoidStage::Entry, one whose lines were left with no
/// header, unless they are all voided already (a sale voided at its terms is left so); and a ticket whose header was
/// recorded and that was never finished, whose lines are voided and whose status becomes voided. The trail says that
/// the program voided it at a login, unfinished, under the user bound to the workstation, in the void's transaction.
/// False when there was no such sale: one finished, pending or further, is left as it is.
bool voidLeftUnfinished(Context& context, const DocumentKey& sale, const QString& session);

/// Names in the trail, under the user bound to the workstation, the number that the till drew for a sale and that a
/// stop left with neither a line nor a header: nothing else tells of it, since the draw never gives a number back.
/// False when a line or a header holds the number.
bool recordUnusedNumber(Context& context, const DocumentKey& sale);

enum class TicketVoid { Done, NotPending, AlreadyIssued };

/// Voids a pending ticket of a session: gives its prizes back and removes its payments and fiscal documents. The
/// numbers that those documents drew stay used, and the audit trail names each of them with the ticket, after the
/// cause of the void. Changes nothing once one of those documents has been signed or confirmed.
TicketVoid voidPendingTicket(Context& context, const DocumentKey& ticket, const QString& session,
                             const std::optional<VoidCause>& cause = {});

/// The cause of a void that a supervisor allowed at the ticket's payment.
VoidCause voidAllowedAtPayment(const DocumentKey& ticket, int supervisor);
/// The cause of the void of a ticket that could not be split into numbered fiscal documents.
VoidCause voidForWantOfNumbers(const DocumentKey& ticket);

/// Reopens the collection order that a payment's instrument number names, if it names one.
void reopenOrderOfInstrument(Context& context, const QString& instrumentNumber);

} // namespace pos

#pragma once
#include "ground/core/context.hpp"
#include "schema/document_key.hpp"

namespace pos {

/// What the cashier is told about a ticket that was paid or voided meanwhile.
inline const QString notPending = QStringLiteral("La venta seleccionada no está pendiente");

/// How far a sale had come when it was abandoned.
enum class VoidStage {
    Entry,   ///< lines but no header: a void record is stored under its number
    Terms,   ///< lines but no header: the lines are voided and it never gets one
    Payment, ///< a pending ticket: see voidPendingTicket
};

/// Voids a sale, all of it or nothing, and makes the collection orders that it had taken collectable again.
/// `session` is the sale's own cash session. False when a ticket cannot be voided; the cashier has then been told why.
/// The supervisor who allowed a pending ticket's void is named in the trail with the void, in its transaction.
bool voidWholeSale(Context& context, const DocumentKey& sale, const QString& session, VoidStage stage,
                   std::optional<int> allowedBy = {});

/// Voids, as at VoidStage::Entry, a sale whose lines were left with no header, unless they are all voided already: a
/// sale voided at its terms is left so. False when there was no such sale.
bool voidLeftInEntry(Context& context, const DocumentKey& sale, const QString& session);

enum class TicketVoid { Done, NotPending, AlreadyIssued };

/// Voids a pending ticket of a session: gives its prizes back and removes its payments and fiscal documents. The
/// numbers that those documents drew stay used, and the audit trail names each of them with the ticket. Changes
/// nothing once one of those documents has been signed or confirmed.
TicketVoid voidPendingTicket(Context& context, const DocumentKey& ticket, const QString& session,
                             std::optional<int> allowedBy = {});

/// Reopens the collection order that a payment's instrument number names, if it names one.
void reopenOrderOfInstrument(Context& context, const QString& instrumentNumber);

} // namespace pos

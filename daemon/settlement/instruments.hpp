#pragma once
#include "daemon/ledger/cash_entries.hpp"
#include "daemon/settlement/ticket.hpp"
#include "schema/instruments.hpp"

namespace noctar {

/// Records a payment as an instrument, with a movement that ties it to a collection or a refund, and gives it as the
/// document's journal posts it. A refund gives back the very instrument that `paidBy` took in, when it is the same
/// sum of the same paper.
MovedInstrument recordInstrument(BatchMemory& memory, const Ticket& ticket, const Payment& payment,
                                 const DocumentKey& document, const DocumentKey& paidBy = {});

/// The instrument that a payment to a collection records, and its movement, not yet written: a collection writes its
/// first one with its header, in one statement where the database takes one, and then records it as written or not.
struct NewInstrument {
    db::Row instrument;
    db::Row movement;
    /// No instrument had its number when its payment was read (Payment::numberIsFree).
    bool numberWasFree = false;
};
NewInstrument newInstrument(BatchMemory& memory, const Ticket& ticket, const Payment& payment,
                            const DocumentKey& collection);
/// As the other, for what newInstrument() gave, once it was offered to the database: `written` says how many rows of
/// the instrument and of its movement went in. An instrument whose number was taken goes in under the first free
/// variant of the number.
MovedInstrument recordInstrument(BatchMemory& memory, const Ticket& ticket, const Payment& payment,
                                 const DocumentKey& collection, NewInstrument offered, std::span<const int> written);

/// Gives each movement of a collection its reverse, on the same account, under the refund that cancels it.
void reverseMovements(BatchMemory& memory, const DocumentKey& collection, const DocumentKey& refund);

/// The instrument of a collection that a refund's payment gives back.
std::optional<db::Row> collectedInstrument(BatchMemory& memory, const DocumentKey& collection, const Payment& payment);

/// A bank's name; blank for an unknown one.
QString bankName(Context& context, int bank);

/// The account that an instrument is posted to in a status: its bank's own, else its type's, else 0.
Decimal instrumentAccount(BatchMemory& memory, InstrumentStatus status, const QString& type, int currency, int bank,
                          const QString& bankAccount = {});

/// Marks as used by a ticket the available coupons of a number whose amount, in whole units, is the one paid.
void markCouponsUsed(Context& context, const QString& number, Decimal paid, const Ticket& ticket);

} // namespace noctar

#pragma once

#include "pos/sale/completion/remembered_confirmation.hpp"

namespace pos {

/// The daemon posts in order of time, and must meet a ticket's invoices before the payments that settle them: a
/// confirmation stamps a ticket so much later than it confirms it.
inline constexpr int ticketDelaySeconds = 10;

/// What became of a ticket whose confirmation the till remembers.
enum class Fate {
    Kept,      ///< confirmed by that confirmation
    PaidLater, ///< not by that one, but by one that came after it
    Unknown,   ///< confirmed, by that one or a later one: what the till wrote of it was cut short
    Unproved,  ///< confirmed, and nothing that the till wrote of it, whole, shows by which confirmation
    Pending,
    Gone, ///< voided, or no longer there
};

/// Whether the voucher is of the CFE that the database stores for its document: its digest, which only the
/// confirmation that signed it knew before it was stored, begins as the stored one.
[[nodiscard]] bool isSignedAsStored(const VoucherToPrint& voucher, const QString& storedDigest);

/// What became of the ticket that `remembered` was confirming: read from the database, and held against what the till
/// wrote of it.
[[nodiscard]] Fate fateOf(Context& context, const RememberedConfirmation& remembered);

} // namespace pos

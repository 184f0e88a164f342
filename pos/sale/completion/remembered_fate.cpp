#include "pos/sale/completion/remembered_fate.hpp"

#include "ground/db/database.hpp"
#include "schema/sales.hpp"

namespace pos {
namespace {

/// Whether the confirmed ticket is the one that `remembered` confirmed: stamped as that one stamped it, when it went
/// unanswered; else holding a signature that it stored, which a confirmation made later would have made anew; or one of
/// which only papers are left, its vouchers printed. Empty when it stored none: nothing then tells that confirmation
/// from a later one, nor a file that the till wrote from one that somebody else did.
std::optional<bool> keptBy(Context& context, const db::Row& header, const RememberedConfirmation& remembered) {
    if (remembered.wentUnanswered()) {
        // A stamp is stored to the second.
        const QDateTime ticketStamp = header[KVENTA.kvenTimeSt];
        return ticketStamp.secsTo(remembered.stamp.addSecs(ticketDelaySeconds)) == 0;
    }
    bool signedAny = false;
    for (const VoucherToPrint& voucher : remembered.vouchers) {
        if (voucher.digest.isEmpty())
            continue;
        signedAny = true;
        if (isSignedAsStored(voucher, context.db.findOrBlank(KVENTA, voucher.document.type,
                                                             voucher.document.number)[KVENTA.KvenDigest]))
            return true;
    }
    if (signedAny)
        return false;
    // Its vouchers were printed and forgotten, and only papers are left, which no signature vouches for.
    return remembered.vouchers.empty() && !remembered.papers.empty() && remembered.whole ? std::optional(true)
                                                                                         : std::nullopt;
}

} // namespace

bool isSignedAsStored(const VoucherToPrint& voucher, const QString& storedDigest) {
    return !storedDigest.trimmed().isEmpty() && voucher.digest.startsWith(storedDigest.trimmed());
}

Fate fateOf(Context& context, const RememberedConfirmation& remembered) {
    const DocumentKey& ticket = remembered.ticket;
    const std::optional<db::Row> header = context.db.find(KVENTA, ticket.type, ticket.number);
    const SaleStatus status = header ? (*header)[KVENTA.kvenstatus] : SaleStatus::Voided;
    if (status == SaleStatus::Confirmed || status == SaleStatus::Posted) {
        const std::optional<bool> kept = keptBy(context, *header, remembered);
        if (kept == true)
            return Fate::Kept;
        if (!remembered.whole)
            return Fate::Unknown;
        return kept ? Fate::PaidLater : Fate::Unproved;
    }
    return status == SaleStatus::Pending ? Fate::Pending : Fate::Gone;
}

} // namespace pos

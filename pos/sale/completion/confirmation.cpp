#include "pos/sale/completion/confirmation.hpp"

#include "pos/fiscal/fiscal_document.hpp"
#include "pos/fiscal/issue.hpp"
#include "pos/fiscal/voucher/voucher.hpp"
#include "pos/sale/acknowledgment/acknowledgment.hpp"
#include "pos/sale/document/classification.hpp"
#include "pos/sale/document/conditions.hpp"
#include "pos/sale/document/sale_header.hpp"
#include "pos/sale/document/voiding.hpp"
#include "pos/sale/receipt/collection_receipt.hpp"
#include "pos/till/till.hpp"
#include "shared/db/database.hpp"

namespace pos {
namespace {

/// The daemon posts in order of time, and must meet a ticket's invoices before the payments that settle them.
constexpr int ticketDelaySeconds = 10;
constexpr int receiptCopies = 2;
constexpr int acknowledgmentCopies = 2;

void confirm(Context& context, db::Row& header, const QDateTime& stamp) {
    context.db.update(header.set({{KVENTA.kvenstatus, SaleStatus::Confirmed}, {KVENTA.kvenTimeSt, stamp}}));
}

Confirmed confirmHeaders(Context& context, const DocumentKey& ticket) {
    std::optional<db::Row> header =
        context.db.from(KVENTA).key(ticket.type, ticket.number).where(unconfirmedRows()).forUpdate().first();
    if (header && (*header)[KVENTA.kvenstatus] == SaleStatus::Voided)
        return {.ticketWasVoided = true};
    std::vector<db::Row> documents = fiscalDocumentsQuery(context, ticket).where(unconfirmedRows()).forUpdate().all();

    // Taken with every lock in hand: a stamp that aged while waiting could fall behind the daemon's window.
    const QDateTime now = context.clock.now();
    Confirmed confirmed{.stamp = now};
    for (db::Row& document : documents) {
        confirm(context, document, now);
        confirmed.documents.push_back(saleHeaderFrom(document).key);
    }
    if (header) {
        confirm(context, *header, now.addSecs(ticketDelaySeconds));
        confirmed.financed = (*header)[KVENTA.kvenpagous] > 0;
    }
    return confirmed;
}

/// A fiscal document read once to be signed, with its signature until that is stored.
struct Signing {
    FiscalDocument document; ///< what its voucher must print
    std::optional<SignedCfe> cfe;
};

/// The fiscal documents, read once each and signed, their signatures not yet stored. Nothing when a document's figures
/// disagree: then none more is signed, and the ticket stays pending.
std::optional<std::vector<Signing>> signDocuments(Till& till, const DocumentKey& ticket) {
    const db::Condition toSign = unconfirmedRows() && KVENTA.kvenStatDG == SigningState::Unsigned;
    std::vector<Signing> signings;
    for (const db::Row& row : fiscalDocumentsQuery(till, ticket).where(toSign).all()) {
        const DocumentKey key = saleHeaderFrom(row).key;
        std::optional<FiscalDocument> document = readFiscalDocument(till, key);
        std::optional<CfeFailure> failure;
        std::optional<SignedCfe> cfe;
        if (!document) {
            failure = penviacfe2(till, key);
        } else if (document->digest.isEmpty()) {
            std::variant<SignedCfe, CfeFailure> signing = signCfe(till, *document, statesWhatIsPrinted(*document));
            if (auto* signedCfe = std::get_if<SignedCfe>(&signing))
                cfe = std::move(*signedCfe);
            else
                failure = std::get<CfeFailure>(std::move(signing));
        }
        till.person.msgnw({});
        if (failure && failure->code == CfeFailure::Code::Disagrees) {
            till.person.error(QString("%1\nNo se firmó el comprobante %2 %3: la venta queda pendiente.")
                                  .arg(failure->reason, key.type)
                                  .arg(key.number));
            return std::nullopt;
        }
        if (failure)
            warnNotIssued(till, key, *failure);
        else if (document)
            signings.push_back({*std::move(document), std::move(cfe)});
    }
    return signings;
}

/// A document signed here is printed as it was read to be signed, now with the stamp of its confirmation; any other
/// is read again, as its date may be the confirmation's.
void print(Till& till, const DocumentKey& ticket, const Confirmed& confirmed, std::vector<Signing> signings) {
    for (const DocumentKey& key : confirmed.documents) {
        const auto reading =
            std::ranges::find(signings, key, [](const Signing& signing) { return signing.document.header.key; });
        if (reading == signings.end()) {
            pkimpr(till, key);
            continue;
        }
        FiscalDocument& document = reading->document;
        document.header.status = SaleStatus::Confirmed;
        document.header.stamp = confirmed.stamp;
        pkimpr(till, document);
    }
    if (confirmed.financed && till.options.conforme())
        pkpconf2015(till, ticket, acknowledgmentCopies);
}

/// Does with a pending ticket what its payment came to. False when it did nothing.
bool conclude(Till& till, const DocumentKey& ticket, const QString& session, PaymentResult result, Vouchers vouchers) {
    if (result == PaymentResult::Void)
        return pkanular(till, ticket, session, VoidStage::Payment);
    if (result == PaymentResult::LeftPending || !pkconf(till, ticket, vouchers))
        return false;
    if (pinterv2015(linesOf(till, ticket))) {
        for (int copy = 0; copy < receiptCopies; ++copy)
            pkinterv2015(till, ticket);
    }
    return true;
}

} // namespace

Confirmed handOver(Context& context, const DocumentKey& ticket) {
    Confirmed confirmed;
    context.db.transact([&] { confirmed = confirmHeaders(context, ticket); });
    return confirmed;
}

bool pkconf(Till& till, const DocumentKey& ticket, Vouchers vouchers) {
    std::optional<std::vector<Signing>> signings = signDocuments(till, ticket);
    if (!signings)
        return false;
    // The signatures are stored in the commit that confirms their documents: a commit waits for the disk on a
    // server, and on SQLite each write may have to wait for the daemon's batch to end.
    Confirmed confirmed;
    till.db.transact([&] {
        confirmed = confirmHeaders(till, ticket);
        if (confirmed.ticketWasVoided)
            return;
        for (Signing& signing : *signings) {
            if (signing.cfe)
                storeCfe(till, signing.document, *signing.cfe);
        }
    });
    if (confirmed.ticketWasVoided) {
        till.person.warn(notPending);
        return false;
    }
    if (vouchers == Vouchers::Print)
        print(till, ticket, confirmed, *std::move(signings));
    return true;
}

PaymentResult settlePayment(Till& till, const DocumentKey& ticket, const QString& session, Vouchers vouchers,
                            const std::function<PaymentResult()>& pay) {
    const std::optional<db::Reservation> hold = till.db.reserve(KVENTA, {ticket.type, ticket.number});
    if (!hold) {
        till.person.warn("La venta se está cobrando en otro puesto");
        return PaymentResult::LeftPending;
    }
    const PaymentResult result = pay();
    return conclude(till, ticket, session, result, vouchers) ? result : PaymentResult::LeftPending;
}

void moveToSession(Context& context, const DocumentKey& ticket, const QString& session) {
    context.db.transact([&] {
        context.db.from(KVENTA)
            .key(ticket.type, ticket.number)
            .where(unconfirmedRows())
            .update({{KVENTA.ksescod, session}});
        fiscalDocumentsQuery(context, ticket).where(unconfirmedRows()).update({{KVENTA.ksescod, session}});
    });
}

} // namespace pos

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

/// Tells the cashier which documents go without a CFE, and why. False when a document's figures disagree, which keeps
/// the ticket pending.
bool tellFailures(Till& till, const Signings& signings) {
    for (const Signing& signing : signings.documents) {
        if (!signing.failure)
            continue;
        if (signing.failure->code == CfeFailure::Code::Disagrees) {
            till.person.error(QString("%1\nNo se firmó el comprobante %2 %3: la venta queda pendiente.")
                                  .arg(signing.failure->reason, signing.key.type)
                                  .arg(signing.key.number));
            return false;
        }
        warnNotIssued(till, signing.key, *signing.failure);
    }
    return true;
}

/// A document signed here is printed as it was read to be signed, now with the stamp of its confirmation; any other
/// is read again, as its date may be the confirmation's.
void print(Till& till, const DocumentKey& ticket, const Confirmed& confirmed, std::vector<Signing> signings) {
    for (const DocumentKey& key : confirmed.documents) {
        const auto reading = std::ranges::find_if(
            signings, [&key](const Signing& signing) { return signing.document && signing.key == key; });
        if (reading == signings.end()) {
            pkimpr(till, key);
            continue;
        }
        FiscalDocument& document = *reading->document;
        document.header.status = SaleStatus::Confirmed;
        document.header.stamp = confirmed.stamp;
        pkimpr(till, document);
    }
    if (confirmed.financed && till.options.conforme())
        pkpconf2015(till, ticket, acknowledgmentCopies);
}

/// Does with a pending ticket what its payment came to. False when it did nothing.
bool conclude(Till& till, const DocumentKey& ticket, const QString& session, PaymentResult result, Vouchers vouchers,
              std::optional<Signings> signedAhead) {
    if (result == PaymentResult::Void)
        return pkanular(till, ticket, session, VoidStage::Payment);
    if (result == PaymentResult::LeftPending || !pkconf(till, ticket, vouchers, std::move(signedAhead)))
        return false;
    // After the vouchers, as the printer takes them in turn.
    till.person.afterPainting([&till, ticket] {
        if (pinterv2015(linesOf(till, ticket))) {
            for (int copy = 0; copy < receiptCopies; ++copy)
                pkinterv2015(till, ticket);
        }
    });
    return true;
}

} // namespace

Confirmed handOver(Context& context, const DocumentKey& ticket) {
    Confirmed confirmed;
    context.db.transact([&] { confirmed = confirmHeaders(context, ticket); });
    return confirmed;
}

Signings signFiscalDocuments(Till& till, const DocumentKey& ticket) {
    const db::Condition toSign = unconfirmedRows() && KVENTA.kvenStatDG == SigningState::Unsigned;
    Signings signings{.day = till.clock.today()};
    for (const db::Row& row : fiscalDocumentsQuery(till, ticket).where(toSign).all()) {
        Signing& signing = signings.documents.emplace_back(Signing{.key = saleHeaderFrom(row).key});
        signing.document = readFiscalDocument(till, signing.key);
        if (!signing.document) {
            signing.failure = penviacfe2(till, signing.key);
        } else if (signing.document->digest.isEmpty()) {
            std::variant<SignedCfe, CfeFailure> cfe =
                signCfe(till, *signing.document, statesWhatIsPrinted(*signing.document));
            if (auto* signedCfe = std::get_if<SignedCfe>(&cfe))
                signing.cfe = std::move(*signedCfe);
            else
                signing.failure = std::get<CfeFailure>(std::move(cfe));
        }
        till.person.msgnw({});
        if (signing.failure && signing.failure->code == CfeFailure::Code::Disagrees)
            break; // the ticket stays pending, and none more is signed
    }
    return signings;
}

bool pkconf(Till& till, const DocumentKey& ticket, Vouchers vouchers, std::optional<Signings> signedAhead) {
    // A CFE states values of the day on which it is signed, such as the threshold above which a buyer is named.
    Signings signings = signedAhead && signedAhead->day == till.clock.today() ? *std::move(signedAhead)
                                                                              : signFiscalDocuments(till, ticket);
    if (!tellFailures(till, signings))
        return false;
    // The signatures are stored in the commit that confirms their documents: a commit waits for the disk on a
    // server, and on SQLite each write may have to wait for the daemon's batch to end.
    Confirmed confirmed;
    till.db.transact([&] {
        confirmed = confirmHeaders(till, ticket);
        if (confirmed.ticketWasVoided)
            return;
        for (Signing& signing : signings.documents) {
            if (signing.cfe)
                storeCfe(till, *signing.document, *signing.cfe);
        }
    });
    if (confirmed.ticketWasVoided) {
        till.person.warn(notPending);
        return false;
    }
    // The cashier sees the sale end before its vouchers are made up: it is stored by now, and the printer is a queue
    // that the till does not wait for.
    if (vouchers == Vouchers::Print) {
        till.person.afterPainting([&till, ticket, confirmed, documents = std::move(signings.documents)] {
            print(till, ticket, confirmed, documents);
        });
    }
    return true;
}

PaymentResult settlePayment(Till& till, const DocumentKey& ticket, const QString& session, Vouchers vouchers,
                            const std::function<PaymentResult(const std::function<void()>& meanwhile)>& pay) {
    const std::optional<db::Reservation> hold = till.db.reserve(KVENTA, {ticket.type, ticket.number});
    if (!hold) {
        till.person.warn("La venta se está cobrando en otro puesto");
        return PaymentResult::LeftPending;
    }
    // The documents are final once the ticket is, and signing them takes a dozen reads and an RSA signature: done
    // while the cashier counts the money, it no longer stands between the key that pays and the thanks.
    std::optional<Signings> signedAhead;
    const PaymentResult result = pay([&] {
        if (!signedAhead)
            signedAhead = signFiscalDocuments(till, ticket);
    });
    return conclude(till, ticket, session, result, vouchers, std::move(signedAhead)) ? result
                                                                                     : PaymentResult::LeftPending;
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

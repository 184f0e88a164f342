#include "pos/sale/completion/confirmation.hpp"

#include "ground/db/database.hpp"
#include "ground/report/composer.hpp"
#include "pos/fiscal/fiscal_document.hpp"
#include "pos/fiscal/issue.hpp"
#include "pos/fiscal/voucher/voucher.hpp"
#include "pos/sale/acknowledgment/acknowledgment.hpp"
#include "pos/sale/completion/remembered_confirmation.hpp"
#include "pos/sale/completion/remembered_fate.hpp"
#include "pos/sale/document/classification.hpp"
#include "pos/sale/document/conditions.hpp"
#include "pos/sale/document/sale_header.hpp"
#include "pos/sale/document/voiding.hpp"
#include "pos/sale/receipt/collection_receipt.hpp"
#include "pos/till/printer_account.hpp"
#include "pos/till/server_process.hpp"
#include "pos/till/till.hpp"
#include "pos/till/wording.hpp"
#include "schema/payments.hpp"
#include "schema/sale_conditions.hpp"
#include "shop/sales/status.hpp"

#include <atomic>
#include <map>
#include <memory>

namespace pos {
namespace {

constexpr int receiptCopies = 2;
/// Of each voucher printed again as its original, the job under which it may have gone out before
/// (`report::Printer::Watch::handedBefore`).
using HandedBefore = std::vector<std::pair<DocumentKey, QString>>;
constexpr int acknowledgmentCopies = 2;

/// Confirms a ticket and those of its fiscal documents that are not, and stores with each document the CFE signed for
/// it, unless its row has one by now: the rows are locked in one read and written in one statement, as on a server
/// each statement is a round trip that the cashier waits for.
Confirmed confirmHeaders(Context& context, const DocumentKey& ticket, std::span<Signing> signings = {}) {
    const db::Condition ticketRow = db::hasKey(KVENTA, {ticket.type, ticket.number});
    std::vector<db::Row> rows = context.db.from(KVENTA)
                                    .where(unconfirmedRows() && (ticketRow || fiscalDocumentRows(ticket)))
                                    .orderByKey()
                                    .forUpdate()
                                    .all();
    const auto keyOf = [](const db::Row& row) { return DocumentKey{row[KVENTA.kventip], row[KVENTA.kvennro]}; };
    const auto header = std::ranges::find(rows, ticket, keyOf);
    if (header != rows.end() && (*header)[KVENTA.kvenstatus] == SaleStatus::Voided)
        return {.ticketWasVoided = true};

    // Taken with every lock in hand: a stamp that aged while waiting could fall behind the daemon's window.
    const QDateTime now = context.clock.now();
    Confirmed confirmed{.stamp = now};
    std::vector<db::Database::Update> writes;
    std::vector<Signing*> stored;
    const auto confirm = [&](const db::Row& row, const QDateTime& stamp) -> std::vector<db::Assignment>& {
        const StatusMove move{row[KVENTA.kvenstatus], SaleStatus::Confirmed};
        writes.push_back(sales::movingStatus(context.db.from(KVENTA).key(row[KVENTA.kventip], row[KVENTA.kvennro]),
                                             move, {{KVENTA.kvenTimeSt, stamp}}));
        return writes.back().assignments;
    };
    for (const db::Row& row : rows) {
        const DocumentKey key = keyOf(row);
        if (key == ticket)
            continue;
        std::vector<db::Assignment>& assignments = confirm(row, now);
        confirmed.documents.push_back(key);
        // The row is locked, so what it reads is what the conditional write of storeCfe() would find.
        const auto signing = std::ranges::find_if(
            signings, [&key](const Signing& signing) { return signing.cfe && signing.key == key; });
        if (signing != signings.end() && row[KVENTA.kvenStatDG] == SigningState::Unsigned) {
            std::ranges::move(cfeColumns(key, *signing->cfe), std::back_inserter(assignments));
            stored.push_back(&*signing);
        }
    }
    if (header != rows.end()) {
        confirm(*header, now.addSecs(ticketDelaySeconds));
        // Dollars of goods brought back can outweigh the pesos financed, which are owed and acknowledged all the same.
        confirmed.financed = (*header)[KVENTA.kvenpagous] != 0;
    }
    context.db.updateTogether(writes);

    for (Signing& signing : signings) {
        if (!signing.cfe)
            continue;
        if (std::ranges::find(stored, &signing) != stored.end())
            recordSignature(*signing.document, signing.cfe->xml, signing.cfe->digest);
        else
            storeCfe(context, *signing.document, *signing.cfe); // it finds the signature that stands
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

/// The documents whose vouchers a confirmation prints: every one that it confirmed, when the sale ends at the till;
/// when a pending ticket is picked up, those that it signed, as one signed before was printed when it was confirmed.
std::vector<DocumentKey> vouchersOf(const Confirmed& confirmed, const std::vector<Signing>& signings,
                                    Printing printing) {
    std::vector<DocumentKey> vouchers;
    for (const DocumentKey& key : confirmed.documents) {
        if (printing == Printing::VouchersAndAcknowledgment ||
            std::ranges::find(signings, key, &Signing::key) != signings.end())
            vouchers.push_back(key);
    }
    return vouchers;
}

/// What a confirmation is to print, with the digest of what it signs for each: so the till's next login can tell the
/// confirmation kept from one that another till made later.
std::vector<VoucherToPrint> toPrint(const std::vector<DocumentKey>& vouchers, const std::vector<Signing>& signings) {
    std::vector<VoucherToPrint> printing;
    for (const DocumentKey& key : vouchers) {
        const auto signedHere = std::ranges::find(signings, key, &Signing::key);
        printing.push_back({key, signedHere != signings.end() && signedHere->cfe ? signedHere->cfe->digest : ""});
    }
    return printing;
}

std::vector<DocumentKey> keysOf(const std::vector<Signing>& signings) {
    std::vector<DocumentKey> keys;
    for (const Signing& signing : signings)
        keys.push_back(signing.key);
    return keys;
}

QString saleName(const DocumentKey& ticket) {
    return QString("La venta %1 %2").arg(ticket.type).arg(ticket.number);
}

/// Hands one voucher of a remembered confirmation to the printer, noted as handed over, with the name of its job, on
/// the printer's thread at the last moment before it may come out: the next start asks the printer whether one noted
/// so came out, and prints it again by the rule (`report::printedAgainAs`). One that cannot be noted is not handed
/// over: it is held until the till can note it (`Till::heldVouchers`), or until the next start. One of which the
/// printer can no longer tell whether it came out is printed again at once as a copy, while the till runs; else at the
/// next start.
void handToPrinter(Till& till, const DocumentKey& ticket, const DocumentKey& key, report::PrintedAs copy,
                   FiscalDocument* document, const QString& handedBefore = {}) {
    const StateFile file = confirmationsFile(till);
    const auto notNoted = std::make_shared<std::atomic<bool>>(false);
    const report::Printer::Watch watch{
        .handing = [file, ticket, key, copy, notNoted](const QString& job) -> std::optional<QString> {
            if (rememberSent(file, ticket, key, job, copy))
                return std::nullopt;
            *notNoted = true;
            return "no se puede escribir en la carpeta en que el programa anota lo que hace. La venta quedó "
                   "cobrada: no la cobre otra vez, y avise al técnico.\n\nPara el técnico: " +
                   file.unwritten();
        },
        .refusedForNow = [file, ticket, key, copy] { rememberPrinterFailure(file, ticket, key, copy); },
        .printed = [file, ticket, key] { forgetPrinted(file, ticket, key); },
        .unknown =
            [file, ticket, key, running = std::weak_ptr(till.running)](const QString&, bool printsNow) {
                rememberInDoubt(file, ticket, key);
                if (const auto till = running.lock(); till && printsNow) {
                    (*till)->person.afterPainting([running, ticket, key] {
                        if (const auto till = running.lock())
                            handToPrinter(**till, ticket, key, report::PrintedAs::Copy, nullptr);
                    });
                }
            },
        .handedBefore = copy == report::PrintedAs::Original ? handedBefore : QString(),
    };
    const auto failed = [held = std::weak_ptr(till.heldVouchers), file, ticket, key, copy, notNoted] {
        if (!*notNoted) {
            rememberPrinterFailure(file, ticket, key, copy);
            return QString(" (se imprimirá cuando el programa se inicie de nuevo)");
        }
        if (const std::shared_ptr<std::vector<HeldVoucher>> vouchers = held.lock())
            vouchers->push_back({ticket, key, copy == report::PrintedAs::Copy});
        return QString(" (se imprimirá en cuanto el programa pueda anotarlo)");
    };
    if (document)
        printFiscalVoucher(till, *document, watch, copy, failed);
    else
        printFiscalVoucher(till, key, watch, copy, failed);
}

/// The papers that a confirmation prints after the vouchers: the acknowledgment of a financed sale that ends at the
/// till, where the till prints one, and the receipts of what the ticket collects; each as many times as the till
/// prints it.
std::vector<PaperToPrint> papersOf(Till& till, const DocumentKey& ticket, Printing printing) {
    std::vector<PaperToPrint> papers;
    const auto add = [&papers](PaperToPrint::Kind kind, int copies) {
        for (int copy = 1; copy <= copies; ++copy)
            papers.push_back({.kind = kind, .copy = copy});
    };
    if (printing == Printing::VouchersAndAcknowledgment && till.options.printsAcknowledgment() &&
        till.db.findOrBlank(KVENTA, ticket.type, ticket.number)[KVENTA.kvenpagous] != 0)
        add(PaperToPrint::Kind::Acknowledgment, acknowledgmentCopies);
    if (printsCollectionReceipt(linesOf(till, ticket)))
        add(PaperToPrint::Kind::CollectionReceipts, receiptCopies);
    return papers;
}

/// Hands one copy of a paper of a remembered confirmation to the printer, noted and forgotten as its vouchers are; a
/// paper that the sale no longer calls for, as a credit since paid, is forgotten.
void handToPrinter(Till& till, const DocumentKey& ticket, const PaperToPrint& paper, report::PrintedAs copy) {
    const StateFile file = confirmationsFile(till);
    const bool isAcknowledgment = paper.kind == PaperToPrint::Kind::Acknowledgment;
    till.person.showStatus((isAcknowledgment ? "Imprimiendo Conforme " : "Imprimiendo Recibos ") + alignedName(ticket));
    const std::optional<report::Document> document =
        isAcknowledgment ? acknowledgmentOf(till, ticket, copy) : collectionReceiptsOf(till, ticket, copy);
    till.person.showStatus({});
    if (!document) {
        forgetPrinted(file, ticket, paper);
        return;
    }
    printRemembered(
        till, *document, copy,
        {.named = (isAcknowledgment ? "el conforme de la venta " : "los recibos de la venta ") + documentName(ticket),
         .file = file,
         .note = [file, ticket, paper](const auto& change) { return changeNote(file, ticket, paper, change); },
         .forget = [file, ticket, paper] { forgetPrinted(file, ticket, paper); },
         .again = [ticket, paper](Till& till) { handToPrinter(till, ticket, paper, report::PrintedAs::Copy); },
         .handedBefore = paper.sent ? paper.job : QString()});
}

/// Prints the vouchers of a remembered confirmation and then its papers, each forgotten once it is printed, and the
/// confirmation with the last: a till that stops before then prints the rest at its next login. A document signed here
/// is printed as it was read to be signed, now with the stamp of its confirmation, unless it must be read again as
/// stored; any other is read again, as its date may be the confirmation's. Those in `copies` are printed as copies,
/// and so is each paper that `copy` says so of. The customer never holds two originals of one document, nor only a
/// copy of one whose original never came out. The vouchers held before, as the till could not note them, go first:
/// it has just written its file.
void printAll(Till& till, const DocumentKey& ticket, const std::vector<DocumentKey>& vouchers,
              const std::vector<DocumentKey>& copies, const std::vector<PaperToPrint>& papers,
              const std::function<report::PrintedAs(const PaperToPrint&)>& copy, std::vector<Signing> signings = {},
              const QDateTime& stamp = {}, const HandedBefore& handedBefore = {}) {
    printHeldVouchers(till);
    if (vouchers.empty() && papers.empty())
        forgetConfirmation(confirmationsFile(till), ticket);
    for (const DocumentKey& key : vouchers) {
        const report::PrintedAs printed =
            std::ranges::find(copies, key) != copies.end() ? report::PrintedAs::Copy : report::PrintedAs::Original;
        const auto signedHere = std::ranges::find(signings, key, &Signing::key);
        FiscalDocument* document =
            signedHere != signings.end() && signedHere->document ? &*signedHere->document : nullptr;
        if (document) {
            document->header.status = SaleStatus::Confirmed;
            document->header.stamp = stamp;
        }
        const auto before = std::ranges::find(handedBefore, key, &std::pair<DocumentKey, QString>::first);
        handToPrinter(till, ticket, key, printed, document, before != handedBefore.end() ? before->second : QString());
    }
    for (const PaperToPrint& paper : papers)
        handToPrinter(till, ticket, paper, copy(paper));
}

void print(Till& till, const DocumentKey& ticket, const Confirmed& confirmed, std::vector<Signing> signings,
           Printing printing, const std::vector<PaperToPrint>& papers) {
    const std::vector<DocumentKey> vouchers = vouchersOf(confirmed, signings, printing);
    printAll(
        till, ticket, vouchers, {}, papers, [](const PaperToPrint&) { return report::PrintedAs::Original; },
        std::move(signings), confirmed.stamp);
}

/// What the technician needs of a lost connection, beneath what the cashier reads.
QString forTheTechnician(const db::Error& error) {
    return QString("\n\nPara el técnico: error %1 de la base de datos\n%2").arg(error.number(), error.text());
}

/// What is said of a kept sale's vouchers that are printed now, when it is not said what became of them.
const QString vouchersPrinted = QStringLiteral("Se imprimen sus comprobantes.");

/// What the cashier is told of the sale, and what to do next; of a kept sale, `printed` says what is printed of it.
QString whatBecameOf(Context& context, const DocumentKey& ticket, Fate fate, const QString& printed = vouchersPrinted) {
    const QString sale = saleName(ticket);
    switch (fate) {
    case Fate::Kept:
        return sale + " quedó confirmada y cobrada: no la cobre otra vez." +
               (printed.isEmpty() ? QString() : ' ' + printed);
    case Fate::PaidLater: return sale + " no quedó confirmada entonces, pero se cobró después: no la cobre otra vez.";
    case Fate::Unknown:
        return sale + " está cobrada: no la cobre otra vez. Lo que el programa anotó de ella quedó cortado, y no se "
                      "sabe si sus comprobantes se imprimieron: se imprimen copias de los que se firmaron.";
    case Fate::Unproved:
        return sale + " está cobrada: no la cobre otra vez. Nada de lo que el programa anotó de ella prueba que sus "
                      "comprobantes no se imprimieron: se imprimen copias.";
    case Fate::Pending: {
        const bool paidInPart = context.db.from(KPAGO).key(ticket.type, ticket.number).exists();
        return sale + (paidInPart
                           ? " no quedó confirmada: queda pendiente con los pagos ya tomados. Levántela con F7 y "
                             "termine de cobrarla."
                           : " no quedó confirmada: queda pendiente, sin ningún pago guardado. Levántela con "
                             "F7 y cóbrela.");
    }
    case Fate::Gone:
        return sale + " no quedó confirmada, y ya no está pendiente: si el cliente no la pagó, pase sus artículos de "
                      "nuevo.";
    }
    return {};
}

/// Tells the cashier, beneath `heading`, what became of the sale: as news when it was paid, as an error when it was
/// not, since then the customer has not paid it.
void tell(Till& till, const QString& heading, const DocumentKey& ticket, Fate fate, const QString& technical = {},
          const QString& printed = vouchersPrinted) {
    const QString text = heading + "\n\n" + whatBecameOf(till, ticket, fate, printed) + technical;
    if (fate == Fate::Kept || fate == Fate::PaidLater || fate == Fate::Unknown || fate == Fate::Unproved)
        till.person.tell(text);
    else
        till.person.error(text);
}

/// The connection was lost while the ticket was being confirmed, perhaps once its commit had reached the server: a new
/// connection finds out whether `attempted` was kept, and the cashier is told which. Empty when it was not, and the
/// ticket stays as it was found. When no new connection can be had, the loss goes on up, saying what is known: a
/// ticket whose commit went unanswered is remembered, for the next start to find out.
std::optional<Confirmed> confirmationAfterLoss(Till& till, const DocumentKey& ticket, db::ConnectionLost& lost,
                                               const Confirmed& attempted, const std::vector<Signing>& signings,
                                               Printing printing, const std::vector<PaperToPrint>& papers) {
    const bool unanswered = dynamic_cast<const db::CommitUnanswered*>(&lost) != nullptr;
    const RememberedConfirmation remembered{ticket, attempted.stamp,
                                            toPrint(vouchersOf(attempted, signings, printing), signings), papers};
    std::optional<Fate> fate;
    try {
        till.db.reconnect();
        rememberServerProcess(till);
        fate = fateOf(till, remembered);
        // What this run remembers is its own, and no file that another could have written: a confirmation that signed
        // nothing was kept as it stands.
        if (fate == Fate::Unproved)
            fate = Fate::Kept;
    } catch (const db::ConnectionError&) {
    } catch (const db::ConnectionLost&) { // the new one was lost too
    }
    if (!fate) {
        // Remembered as it was before its commit, the confirmation is found out by its signatures, if it stored any.
        if (!unanswered) {
            lost.tellAftermath(whatBecameOf(till, ticket, Fate::Pending));
        } else if (rememberConfirmation(confirmationsFile(till), remembered)) {
            lost.tellAftermath(saleName(ticket) + " quizás quedó confirmada: sin conexión no se puede saber. No la "
                                                  "cobre otra vez: al volver, en cuanto alguien ingrese, el programa "
                                                  "averigua si quedó confirmada, lo dice e imprime sus comprobantes.");
        } else {
            lost.tellAftermath(saleName(ticket) + " quizás quedó confirmada, sin imprimir sus comprobantes: no la "
                                                  "cobre otra vez sin buscarla antes con F7. Si no está pendiente, "
                                                  "quedó confirmada y cobrada.");
        }
        throw lost;
    }
    const QString lostConnection = "Se perdió la conexión con la base de datos al confirmar la venta";
    if (*fate != Fate::Kept) {
        tell(till, lostConnection + '.', ticket, *fate, forTheTechnician(lost));
        return std::nullopt;
    }
    tell(till, lostConnection + ", y se ha restablecido.", ticket, *fate, forTheTechnician(lost));
    return attempted;
}

/// Remembers the confirmation that is to store these signatures and print those papers, and notes in the signings
/// that it is remembered.
bool rememberSignings(const Context& context, const DocumentKey& ticket, Signings& signings,
                      const std::vector<PaperToPrint>& papers = {}) {
    signings.remembered = rememberConfirmation(
        confirmationsFile(context), {ticket, {}, toPrint(keysOf(signings.documents), signings.documents), papers});
    return signings.remembered;
}

/// Does with a pending ticket what its payment came to. False when it did nothing.
bool conclude(Till& till, const DocumentKey& ticket, const QString& session, PaymentResult result, Printing printing,
              std::optional<Signings> signedAhead) {
    if (result == PaymentResult::Void) {
        const std::optional<int> supervisor = std::exchange(till.voidAllowedBy, {});
        return voidWholeSale(till, ticket, session, VoidStage::Payment,
                             supervisor ? std::optional(voidAllowedAtPayment(ticket, *supervisor)) : std::nullopt);
    }
    // The confirmation prints the collection receipts too, after the vouchers.
    return result != PaymentResult::LeftPending && confirmTicket(till, ticket, printing, std::move(signedAhead));
}

} // namespace

void printHeldVouchers(Till& till) {
    // Not while the file still takes no write: they would only be held again, and told again.
    if (till.heldVouchers->empty() || !rememberAgain(confirmationsFile(till)))
        return;
    for (const HeldVoucher& held : std::exchange(*till.heldVouchers, {}))
        handToPrinter(till, held.ticket, held.voucher,
                      held.copy ? report::PrintedAs::Copy : report::PrintedAs::Original, nullptr);
}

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
            signing.failure = signAndStoreCfe(till, signing.key);
        } else if (signing.document->digest.isEmpty()) {
            std::variant<SignedCfe, CfeFailure> cfe =
                signCfe(till, *signing.document, statesWhatIsPrinted(*signing.document));
            if (auto* signedCfe = std::get_if<SignedCfe>(&cfe))
                signing.cfe = std::move(*signedCfe);
            else
                signing.failure = std::get<CfeFailure>(std::move(cfe));
        }
        till.person.showStatus({});
        if (signing.failure && signing.failure->code == CfeFailure::Code::Disagrees)
            break; // the ticket stays pending, and none more is signed
    }
    return signings;
}

bool confirmTicket(Till& till, const DocumentKey& ticket, Printing printing, std::optional<Signings> signedAhead) {
    // A CFE states values of the day on which it is signed, such as the threshold above which a buyer is named.
    Signings signings = signedAhead && signedAhead->day == till.clock.today() ? *std::move(signedAhead)
                                                                              : signFiscalDocuments(till, ticket);
    const StateFile file = confirmationsFile(till);
    const auto forgotten = [&] {
        forgetConfirmation(file, ticket);
        return false;
    };
    if (!tellFailures(till, signings))
        return forgotten();
    // On the disk before the commit, for a till that stops before it has printed what the commit kept, its papers
    // too. Not written down, the confirmation does not go ahead: the ticket stays pending with its payments, and the
    // till ends as on a full disk of the database, saying so.
    const std::vector<PaperToPrint> papers = papersOf(till, ticket, printing);
    if ((!signings.remembered || !papers.empty()) && !rememberSignings(till, ticket, signings, papers))
        file.refuseUnwritten();
    // The signatures are stored in the commit that confirms their documents: a commit waits for the disk on a
    // server, and on SQLite each write may have to wait for the daemon's batch to end.
    // Filled in before the commit, so that a commit left unanswered knows what it was to confirm.
    Confirmed confirmed;
    try {
        till.db.transact([&] { confirmed = confirmHeaders(till, ticket, signings.documents); });
    } catch (const db::Abandoned& abandoned) {
        // Given up by the cashier, the confirmation was taken back whole: the sale stays as it was, with its payments.
        // Told over the screen that the till goes on to, which waits for the next customer, once it waits for a key.
        till.person.showWhenIdle({QString("Se dejó de esperar: %1.\n\n%2")
                                      .arg(abandoned.wait().described(), whatBecameOf(till, ticket, Fate::Pending)),
                                  {},
                                  Message::Tone::Warning});
        return forgotten();
    } catch (db::ConnectionLost& lost) {
        if (!confirmationAfterLoss(till, ticket, lost, confirmed, signings.documents, printing, papers))
            return forgotten();
        // Read again as stored: what was signed here may not be what the commit kept.
        for (Signing& signing : signings.documents)
            signing.document.reset();
    }
    if (confirmed.ticketWasVoided) {
        till.person.warn(notPending);
        return forgotten();
    }
    // What the file names is what the vouchers will forget, one by one. It named the documents signed here.
    if (const std::vector<DocumentKey> vouchers = vouchersOf(confirmed, signings.documents, printing);
        vouchers != keysOf(signings.documents))
        std::ignore = rememberConfirmation(file, {ticket, {}, toPrint(vouchers, signings.documents), papers});
    // The cashier sees the sale end before its vouchers are made up: it is stored by now, and the printer is a queue
    // that the till does not wait for.
    till.person.afterPainting([&till, ticket, confirmed, printing, papers, documents = std::move(signings.documents)] {
        print(till, ticket, confirmed, documents, printing, papers);
    });
    return true;
}

/// What the printer told, asked once at the login, of each job under which a remembered voucher was handed over.
using Outcomes = std::map<QString, report::Printer::Outcome>;

/// What the database holds of a ticket's fiscal documents that are confirmed: each one's key and the digest of its
/// stored CFE, blank when it has none.
std::vector<std::pair<DocumentKey, QString>> confirmedDocumentsOf(Till& till, const DocumentKey& ticket) {
    std::vector<std::pair<DocumentKey, QString>> documents;
    for (const db::Row& row : fiscalDocumentsQuery(till, ticket).all()) {
        const SaleStatus status = row[KVENTA.kvenstatus];
        if (status == SaleStatus::Confirmed || status == SaleStatus::Posted)
            documents.emplace_back(saleHeaderFrom(row).key, row[KVENTA.KvenDigest]);
    }
    return documents;
}

/// What a remembered confirmation prints again, held against what the database says of its ticket.
struct Reprint {
    std::vector<DocumentKey> vouchers;
    std::vector<DocumentKey> copies;  ///< of them, those printed as copies
    HandedBefore handedBefore;        ///< of them, the jobs under which the originals may have gone out
    std::vector<DocumentKey> foreign; ///< named by the file, and no confirmed document of its ticket: never printed
    /// The file holds, as the database stores it, the digest of a CFE that the confirmation signed, which only the
    /// till that signed it knew: it wrote the file. Or it names no voucher, all printed, and only papers are left.
    bool proved = false;
};

/// The vouchers to print of a remembered confirmation that was kept, or may have been. Each that the file names must be
/// one of the ticket's documents, confirmed, or it is not printed at all. One is printed as the original only when the
/// file holds the digest of the CFE that the database stores for it, in a folder that only the program's user may
/// write, and the printer does not say that it may have come out; else as a copy: each that was handed to the printer,
/// unless the printer says that it did not come out, each whose signature the file does not hold, and, when what the
/// till wrote was cut short, each that it did not name, which may have been printed by another confirmation, or all of
/// them, when it is not known whose they are.
Reprint toPrintAgain(Till& till, const StateFile& file, const RememberedConfirmation& remembered, Fate fate,
                     const Outcomes& outcomes) {
    const std::vector<std::pair<DocumentKey, QString>> documents = confirmedDocumentsOf(till, remembered.ticket);
    const bool provesNothing = file.provesNothing();
    Reprint reprint;
    for (const VoucherToPrint& voucher : remembered.vouchers) {
        const auto stored = std::ranges::find(documents, voucher.document, &std::pair<DocumentKey, QString>::first);
        if (stored == documents.end()) {
            reprint.foreign.push_back(voucher.document);
            continue;
        }
        reprint.vouchers.push_back(voucher.document);
        const bool signedAsStored = isSignedAsStored(voucher, stored->second);
        reprint.proved = reprint.proved || (signedAsStored && !provesNothing);
        // When what the till wrote was cut short, whose vouchers were handed over is not known either.
        std::optional<report::Printer::Outcome> handedOver;
        if (fate != Fate::Kept || provesNothing || !signedAsStored) {
            handedOver = report::Printer::Outcome::Unknown;
        } else if (voucher.sent) {
            const auto told = outcomes.find(voucher.job);
            handedOver = told != outcomes.end() ? told->second : report::Printer::Outcome::Unknown;
        }
        if (report::printedAgainAs(handedOver) == report::PrintedAs::Copy)
            reprint.copies.push_back(voucher.document);
        else if (voucher.sent)
            reprint.handedBefore.emplace_back(voucher.document, voucher.job);
    }
    reprint.proved = (reprint.proved || (remembered.vouchers.empty() && !provesNothing)) && fate == Fate::Kept;
    if (remembered.whole)
        return reprint;
    for (const auto& [key, digest] : documents) {
        if (digest.trimmed().isEmpty() || std::ranges::find(reprint.vouchers, key) != reprint.vouchers.end())
            continue;
        reprint.vouchers.push_back(key);
        reprint.copies.push_back(key);
    }
    return reprint;
}

namespace {

/// Tells what became of one remembered confirmation, and prints what it kept.
/// What a start says it prints of the vouchers: copies of those that may have come out.
QString printedAgainOf(const Reprint& reprint) {
    if (reprint.vouchers.empty())
        return {};
    std::vector<report::PrintedAs> printed;
    for (const DocumentKey& key : reprint.vouchers)
        printed.push_back(std::ranges::find(reprint.copies, key) != reprint.copies.end() ? report::PrintedAs::Copy
                                                                                         : report::PrintedAs::Original);
    return printedAgainSaid(printed, "comprobante", static_cast<int>(reprint.vouchers.size()));
}

/// Why the till left a remembered confirmation, as a start heads what it tells of it: of one sale, or of `count`.
QString headingOf(const RememberedConfirmation& remembered, int count) {
    if (remembered.wentUnanswered())
        return count == 1 ? QString("El programa terminó sin saber si una venta quedó confirmada, porque se había "
                                    "perdido la conexión con la base de datos.")
                          : QString("El programa terminó sin saber si %1 ventas quedaron confirmadas, porque se había "
                                    "perdido la conexión con la base de datos.")
                                .arg(count);
    if (remembered.printerFailed)
        return count == 1 ? QString("La impresora no pudo imprimir los comprobantes de una venta.")
                          : QString("La impresora no pudo imprimir los comprobantes de %1 ventas.").arg(count);
    return count == 1 ? QString("El programa se cerró sin terminar una venta.")
                      : QString("El programa se cerró sin terminar %1 ventas.").arg(count);
}

/// What a start says it prints of a confirmation's other papers, after what it said of its vouchers, if it prints any:
/// "Se imprime también su conforme.", or as copies those that may have come out.
QString papersPrintedAgain(const std::vector<PaperToPrint>& papers,
                           const std::function<report::PrintedAs(const PaperToPrint&)>& printedAs, bool afterVouchers) {
    QString said;
    for (const PaperToPrint::Kind kind : {PaperToPrint::Kind::Acknowledgment, PaperToPrint::Kind::CollectionReceipts}) {
        const auto ofKind = [kind](const PaperToPrint& paper) { return paper.kind == kind; };
        const auto count = std::ranges::count_if(papers, ofKind);
        if (count == 0)
            continue;
        const auto copies = std::ranges::count_if(papers, [&](const PaperToPrint& paper) {
            return ofKind(paper) && printedAs(paper) == report::PrintedAs::Copy;
        });
        const bool receipts = kind == PaperToPrint::Kind::CollectionReceipts;
        const QString also = said.isEmpty() && !afterVouchers ? QString() : QString(" también");
        said += receipts ? " Se imprimen" + also + " sus recibos" : " Se imprime" + also + " su conforme";
        if (copies == 0)
            said += '.';
        else if (copies == count)
            said +=
                receipts ? ", como copias, pues pudieron haberse impreso." : ", como copia, pues pudo haberse impreso.";
        else
            said += receipts ? ": como copias los que pudieron haberse impreso."
                             : ": como copia el que pudo haberse impreso.";
    }
    return said;
}

/// What a start tells of the sales that the till remembers. What the cashier must act on is told at once, a box each;
/// what stands is gathered, to be read in one box once every sale has been seen to, those of one heading under it.
class StartTelling {
public:
    explicit StartTelling(Till& till) : till_(till) {}
    StartTelling(const StartTelling&) = delete;
    StartTelling& operator=(const StartTelling&) = delete;

    void tell(const RememberedConfirmation& remembered, Fate fate, const QString& printed = vouchersPrinted) {
        const QString text = whatBecameOf(till_, remembered.ticket, fate, printed);
        if (fate != Fate::Kept && fate != Fate::PaidLater && fate != Fate::Unknown && fate != Fate::Unproved)
            return error(headingOf(remembered, 1) + "\n\n" + text);
        const QString heading = headingOf(remembered, 1);
        auto group = std::ranges::find(groups_, heading, &Group::heading);
        if (group == groups_.end())
            group = groups_.insert(groups_.end(), Group{heading, remembered, {}});
        group->texts << text;
    }

    /// Tells at once what the cashier must act on, after what was gathered before it.
    void error(const QString& text) {
        finish();
        till_.person.error(text);
    }

    /// Shows what was gathered.
    void finish() {
        QStringList paragraphs;
        for (const Group& group : groups_)
            paragraphs << headingOf(group.first, static_cast<int>(group.texts.size())) << group.texts;
        groups_.clear();
        if (!paragraphs.isEmpty())
            till_.person.tell(paragraphs.join("\n\n"));
    }

private:
    struct Group {
        QString heading;
        RememberedConfirmation first; ///< by which the heading is said of them all
        QStringList texts;
    };
    Till& till_;
    std::vector<Group> groups_;
};

/// Tells the documents that a note of the ticket named and are not its own, confirmed, and forgets them unprinted.
void refuseForeign(const StateFile& file, const DocumentKey& ticket, const std::vector<DocumentKey>& foreign,
                   StartTelling& telling) {
    if (foreign.empty())
        return;
    QStringList named;
    for (const DocumentKey& key : foreign)
        named += documentName(key);
    telling.error(QString("Lo que el programa anotó de la venta %1 nombra comprobantes que no son suyos o no "
                          "están confirmados (%2): no se imprimen. Alguien pudo escribir en la carpeta donde la "
                          "caja anota lo que debe recordar; avise al técnico.")
                      .arg(documentName(ticket), named.join(", ")));
    for (const DocumentKey& key : foreign)
        forgetPrinted(file, ticket, key);
}

void tellRemembered(Till& till, const StateFile& file, const RememberedConfirmation& remembered,
                    const Outcomes& outcomes, StartTelling& telling) {
    const Fate fate = fateOf(till, remembered);
    const bool printsAgain = fate == Fate::Kept || fate == Fate::Unknown || fate == Fate::Unproved;
    if (!printsAgain) {
        telling.tell(remembered, fate);
        forgetConfirmation(file, remembered.ticket);
        return;
    }
    const Reprint reprint = toPrintAgain(till, file, remembered, fate, outcomes);
    const std::vector<DocumentKey>& vouchers = reprint.vouchers;
    // A file cut short may have lost the lines of the papers, and one of an earlier version wrote none: they are those
    // that the sale calls for. Each of a file cut short may have come out; those of an earlier version's were printed
    // after its vouchers, which are not all printed yet.
    std::vector<PaperToPrint> papers = remembered.papers;
    if (!remembered.whole || !remembered.papersNoted)
        papers = papersOf(till, remembered.ticket, Printing::VouchersAndAcknowledgment);
    // Written again whole, each voucher and paper as one that may have come out, as what is printed is forgotten one
    // at a time; still as one read cut short, which a second stop tells as such.
    if (!remembered.whole) {
        RememberedConfirmation rewritten{.ticket = remembered.ticket, .stamp = remembered.stamp, .whole = false};
        for (const DocumentKey& key : vouchers)
            rewritten.vouchers.push_back({key, {}, true});
        for (PaperToPrint& paper : papers)
            rewritten.papers.push_back(paper = {.kind = paper.kind, .copy = paper.copy, .sent = true});
        std::ignore = rememberConfirmation(file, rewritten);
    } else if (!remembered.papersNoted) {
        // Noted as this version notes them, for each to be forgotten as it is printed.
        RememberedConfirmation rewritten = remembered;
        rewritten.papers = papers;
        rewritten.papersNoted = true;
        std::erase_if(rewritten.vouchers, [&](const VoucherToPrint& voucher) {
            return std::ranges::find(reprint.foreign, voucher.document) != reprint.foreign.end();
        });
        std::ignore = rememberConfirmation(file, rewritten);
    }
    // A paper is the original only of a confirmation that the file shows it kept, as its vouchers are.
    const auto printedAs = [&outcomes, proved = reprint.proved](const PaperToPrint& paper) {
        std::optional<report::Printer::Outcome> handedOver;
        if (!proved || paper.sent) {
            const auto told = outcomes.find(paper.job);
            handedOver =
                told != outcomes.end() && paper.sent && proved ? told->second : report::Printer::Outcome::Unknown;
        }
        return report::printedAgainAs(handedOver);
    };
    const QString vouchersSaid = printedAgainOf(reprint);
    telling.tell(remembered, fate,
                 (vouchersSaid + papersPrintedAgain(papers, printedAs, !vouchersSaid.isEmpty())).trimmed());
    refuseForeign(file, remembered.ticket, reprint.foreign, telling);
    printAll(till, remembered.ticket, vouchers, reprint.copies, papers, printedAs, {}, {}, reprint.handedBefore);
}

/// The ticket of a confirmation whose name was cut short, as far as it can be told: the last that this workstation
/// confirmed with a document that it signed, among those whose name begins as what was written of it. A ticket
/// stamped later than its confirmation could have stamped it by now is no sale of the last run, whatever its stamp
/// says: a history stamped ahead, or confirmed while the clock ran ahead. When there is none, the cashier is told that
/// it is not known which sale it was, and it is forgotten.
std::optional<DocumentKey> nameCutShort(Till& till, const StateFile& file, const RememberedConfirmation& remembered) {
    constexpr int lastOnes = 50;
    const QDateTime latestStamp = till.clock.now().addSecs(ticketDelaySeconds);
    const std::vector<db::Row> confirmed =
        till.db.from(KVENTA)
            .where(KVENTA.LogiWkSt == till.workstation && KVENTA.kvenstatus >= SaleStatus::Confirmed &&
                   KVENTA.kvenTimeSt <= latestStamp && schema::ofKind(KVENTA.kventip, {{DocumentKind::Ticket}}))
            .orderBy(db::descending(KVENTA.kvenTimeSt), db::descending(KVENTA.kvennro))
            .limit(lastOnes)
            .all();
    // A confirmation that the till remembers signed what it was to print, so one that signed nothing is not it.
    const db::Condition signedRows = KVENTA.KvenDigest != QString();
    for (const db::Row& row : confirmed) {
        const DocumentKey ticket = saleHeaderFrom(row).key;
        if (documentName(ticket).startsWith(remembered.nameBegun) &&
            fiscalDocumentsQuery(till, ticket).where(signedRows).first())
            return ticket;
    }
    QString begun;
    if (!remembered.nameBegun.isEmpty())
        begun = " (su número empezaba por " + remembered.nameBegun + ')';
    till.person.error("El programa se cerró sin terminar una venta, y lo que anotó de ella quedó cortado: no se sabe "
                      "cuál era" +
                      begun +
                      ".\n\nSi el cliente pagó una venta que no aparece cobrada, búsquela con F7 antes de cobrarla "
                      "otra vez.");
    forgetConfirmation(file, remembered.ticket);
    return std::nullopt;
}

/// Asks the printer, once, what became of every voucher that the remembered confirmations handed over, and tells the
/// cashier when it is stopped, as whatever it is given waits in its queue.
Outcomes askPrinterAbout(Till& till, const std::vector<RememberedConfirmation>& remembered) {
    std::vector<QString> jobs;
    const auto asks = [&jobs](bool sent, const QString& job) {
        if (sent && !job.isEmpty())
            jobs.push_back(job);
    };
    for (const RememberedConfirmation& confirmation : remembered) {
        for (const VoucherToPrint& voucher : confirmation.vouchers)
            asks(voucher.sent, voucher.job);
        for (const PaperToPrint& paper : confirmation.papers)
            asks(paper.sent, paper.job);
    }
    const report::Printer::Account account = askPrinter(till, jobs);
    tellIfStopped(till, account);
    Outcomes outcomes;
    for (std::size_t n = 0; n < jobs.size() && n < account.outcomes.size(); ++n)
        outcomes.emplace(jobs[n], account.outcomes[n]);
    return outcomes;
}

} // namespace

/// The sale that the login was finding out about when the database failed stays remembered, for the next start.
void tellRememberedConfirmations(Till& till) {
    const StateFile file = confirmationsFile(till);
    std::vector<RememberedConfirmation> remembered = recallConfirmations(file);
    const Outcomes outcomes = askPrinterAbout(till, remembered);
    // One whose name was cut short goes first: writing down what became of any other would drop it.
    std::stable_partition(remembered.begin(), remembered.end(),
                          [](const RememberedConfirmation& each) { return !each.isNamed(); });
    StartTelling telling(till);
    for (RememberedConfirmation& each : remembered) {
        try {
            if (!each.isNamed()) {
                const std::optional<DocumentKey> ticket = nameCutShort(till, file, each);
                if (!ticket)
                    continue;
                each.ticket = *ticket;
            }
            tellRemembered(till, file, each, outcomes, telling);
        } catch (db::Error& error) {
            telling.finish();
            error.tellAftermath((each.isNamed() ? saleName(each.ticket) : QString("Una venta")) +
                                ", que el programa dejó sin terminar la última vez, sigue anotada: cuando se inicie de "
                                "nuevo dirá qué fue de ella.");
            throw;
        }
    }
    telling.finish();
}

void tellLeftPending(Till& till, const DocumentKey& ticket) {
    const std::vector<RememberedConfirmation> remembered = recallConfirmations(confirmationsFile(till));
    if (std::ranges::find(remembered, ticket, &RememberedConfirmation::ticket) != remembered.end())
        return; // told with its confirmation
    const std::optional<db::Row> header = till.db.find(KVENTA, ticket.type, ticket.number);
    if (header && (*header)[KVENTA.kvenstatus] == SaleStatus::Pending)
        tell(till, "El programa se cerró sin terminar una venta.", ticket, Fate::Pending);
}

PaymentResult settlePayment(Till& till, const DocumentKey& ticket, const QString& session, Printing printing,
                            const std::function<PaymentResult(const std::function<void()>& meanwhile)>& pay) {
    std::optional<db::Reservation> hold = till.db.reserve(KVENTA, {ticket.type, ticket.number});
    if (!hold) {
        till.person.warn("La venta se está cobrando en otro puesto");
        return PaymentResult::LeftPending;
    }
    // The documents are final once the ticket is, and signing them takes a dozen reads and an RSA signature: done
    // while the cashier counts the money, it no longer stands between the key that pays and the thanks.
    // Remembered once signed, before the key that pays, in the cashier's time as well: should the till stop after
    // the confirmation's commit, its next login finds out what became of the sale and prints its vouchers.
    std::optional<Signings> signedAhead;
    const PaymentResult result = pay([&] {
        if (!signedAhead) {
            signedAhead = signFiscalDocuments(till, ticket);
            // Should it not be written now, the confirmation tries again, and does not go ahead without it.
            std::ignore = rememberSignings(till, ticket, *signedAhead);
        }
    });
    if (result != PaymentResult::Paid && signedAhead && signedAhead->remembered)
        forgetConfirmation(confirmationsFile(till), ticket);
    const bool concluded = conclude(till, ticket, session, result, printing, std::move(signedAhead));
    // Let go once the screen that follows is painted, as on a server that is one more round trip before it: by then
    // every commit is made, and another workstation finds the ticket as this one left it.
    till.person.afterPainting(
        [held = std::make_shared<std::optional<db::Reservation>>(std::move(hold))] { held->reset(); });
    return concluded ? result : PaymentResult::LeftPending;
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

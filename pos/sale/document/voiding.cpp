/*
 * Voids sales at the stage where they were abandoned and undoes what they had taken: collection
 * orders, payments, prizes and fiscal documents. voidWholeSale picks the path from the stage,
 * while voidLeftUnfinished and recordUnusedNumber settle what a till left behind when it stopped.
 * The helpers that change rows rely on the transaction that the exported voids open around them,
 * so a failure midway leaves the sale as it was. Several steps read what a later one overwrites,
 * so their order matters.
 */
#include "pos/sale/document/voiding.hpp"

#include "ground/db/database.hpp"
#include "pos/sale/document/order_claim.hpp"
#include "pos/sale/document/sale_header.hpp"
#include "pos/sale/document/sale_line.hpp"
#include "pos/till/audit.hpp"
#include "pos/till/wording.hpp"
#include "schema/promotions.hpp"
#include "shop/company/identity.hpp"
#include "shop/sales/status.hpp"

#include <algorithm>

namespace pos {
namespace {

// Finds the orders by the kind of the line, so it works only while the lines still carry their
// original kind.
void reopenCollectedOrders(Context& context, const DocumentKey& sale) {
    for (const SaleLine& line : linesOf(context, sale)) {
        if (line.kind == LineKind::OrderCollection)
            giveOrderBack(context, line.source);
    }
}

void voidAllLines(Context& context, const DocumentKey& sale) {
    // Has to run before the update, which overwrites every kind with Voided: an OrderCollection
    // line would no longer be recognised and its order would stay taken.
    reopenCollectedOrders(context, sale);
    linesQuery(context, sale).update({{KVENTA1.kvenflag, LineKind::Voided}});
}

void removePayments(Context& context, const DocumentKey& sale) {
    // The payments are visited one by one, not removed in a single statement, because each may
    // name a collection order in its instrument number.
    for (const db::Row& payment : context.db.from(KPAGO).key(sale.type, sale.number).orderByKey().forUpdate().all()) {
        reopenOrderOfInstrument(context, payment[KPAGO.kOpFiNro]);
        context.db.remove(payment);
    }
}

// Only for a sale without a header: storeHeader leaves an existing one as it is, so its status
// would not change. The lines keep their kind; the header alone marks the sale as voided.
void recordVoid(Context& context, const DocumentKey& sale, const QString& session) {
    storeHeader(context, {.key = sale,
                          .status = SaleStatus::Voided,
                          .session = session,
                          .workstation = context.workstation,
                          .branch = company::currentBranch(context),
                          .observation = "ANULADO"});
    reopenCollectedOrders(context, sale);
    removePayments(context, sale);
}

void givePrizesBack(Context& context, const DocumentKey& ticket) {
    const auto awards = context.db.from(PRAPOS)
                            .where(PRAPOS.PromDTip == ticket.type && PRAPOS.PromDNro == ticket.number)
                            .orderByKey()
                            .all();
    for (const db::Row& award : awards) {
        // A coupon's award names no prize line, and goes with the rest. Coupons and accruals never came out of the
        // stock.
        std::optional<db::Row> prize = context.db.findForUpdate(PREPOS, award[PRAPOS.PromNro], award[PRAPOS.PromLin]);
        const PrizeKind kind = context.db.from(PROPOS).key(award[PRAPOS.PromNro]).value(PROPOS.PromTipo);
        if (prize && kind != PrizeKind::Coupons && kind != PrizeKind::Accrual) {
            // The count goes down by what was awarded and stops at 0: 5 less 2 leaves 3, and 1
            // less 2 leaves 0, not -1.
            prize->set(PREPOS.PromLiAsig, std::max(0, (*prize)[PREPOS.PromLiAsig] - award[PRAPOS.PromLiCant]));
            context.db.update(*prize);
        }
        context.db.remove(award);
    }
}

/// A ticket recorded and never finished has no fiscal document, prize or payment yet: its lines are voided, the
/// collection orders that they took given back, and it is voided as a pending ticket's void leaves one.
void voidRecordedTicket(Context& context, const DocumentKey& ticket) {
    removePayments(context, ticket);
    voidAllLines(context, ticket);
    // The caller has locked the header and found it Recorded, the status that this move starts
    // from.
    sales::moveStatus(context.db.from(KVENTA).key(ticket.type, ticket.number),
                      {SaleStatus::Recorded, SaleStatus::Voided}, {{KVENTA.kvenTimeSt, QDateTime()}});
}

// A signed document counts as issued whatever its status. The second test relies on the order of
// the SaleStatus values: one placed after Confirmed counts as issued too.
bool isIssued(const db::Row& document) {
    return document[KVENTA.kvenStatDG] == SigningState::Signed || document[KVENTA.kvenstatus] >= SaleStatus::Confirmed;
}

TicketVoid voidTicket(Context& context, const DocumentKey& ticket, const QString& session,
                      const std::optional<VoidCause>& cause) {
    // The row is locked before its status is read, so that the status checked here still holds
    // when the changes below are made. A ticket of another session is refused as not pending.
    std::optional<db::Row> row = context.db.findForUpdate(KVENTA, ticket.type, ticket.number);
    if (!row || (*row)[KVENTA.kvenstatus] != SaleStatus::Pending || (*row)[KVENTA.ksescod] != session)
        return TicketVoid::NotPending;
    // One issued document is enough to refuse the whole void. Nothing has been written up to here,
    // so both refusals leave the data untouched.
    const std::vector<db::Row> documents = fiscalDocumentsQuery(context, ticket).forUpdate().all();
    if (std::ranges::any_of(documents, isIssued))
        return TicketVoid::AlreadyIssued;

    // Before the numbers that the void gives up, which it explains.
    if (cause)
        addAuditLine(context, cause->user, cause->text);
    givePrizesBack(context, ticket);
    removePayments(context, ticket);
    voidAllLines(context, ticket);
    // A ticket made to collect one collection order makes it collectable again, as a re-opened one is.
    giveOrderBack(context, saleHeaderFrom(*row).owner);
    // The ticket stays as a voided row, but its fiscal documents are deleted with their lines; the
    // audit line is what still ties each number to the ticket.
    for (const db::Row& document : documents) {
        const DocumentKey key = saleHeaderFrom(document).key;
        linesQuery(context, key).remove();
        context.db.remove(document);
        addAuditLine(context, 0, givenUpNumber(key, ticket));
    }
    sales::moveStatus(context.db.from(KVENTA).key(ticket.type, ticket.number),
                      {SaleStatus::Pending, SaleStatus::Voided}, {{KVENTA.kvenTimeSt, QDateTime()}});
    return TicketVoid::Done;
}

bool voidTicketOrExplain(Context& context, const DocumentKey& ticket, const QString& session,
                         const std::optional<VoidCause>& cause) {
    // The transaction has ended by the time this returns, so it is not held open while the cashier
    // reads a warning.
    const TicketVoid outcome = voidPendingTicket(context, ticket, session, cause);
    if (outcome == TicketVoid::NotPending)
        context.person.warn(notPending);
    if (outcome == TicketVoid::AlreadyIssued)
        context.person.warn("No se puede anular: la venta ya tiene comprobantes emitidos. Queda pendiente de pago.");
    return outcome == TicketVoid::Done;
}

} // namespace

bool voidWholeSale(Context& context, const DocumentKey& sale, const QString& session, VoidStage stage,
                   const std::optional<VoidCause>& cause) {
    // Without a number no line was ever stored, so there is nothing to void and that counts as
    // success.
    if (!sale.isNumbered())
        return true;
    // Only Payment can fail or uses the cause. Entry adds a voided header and leaves the lines'
    // kinds alone; Terms does the reverse.
    switch (stage) {
    case VoidStage::Entry: context.db.transact([&] { recordVoid(context, sale, session); }); break;
    case VoidStage::Terms: context.db.transact([&] { voidAllLines(context, sale); }); break;
    case VoidStage::Payment: return voidTicketOrExplain(context, sale, session, cause);
    }
    return true;
}

bool voidLeftUnfinished(Context& context, const DocumentKey& sale, const QString& session) {
    bool voided = false;
    context.db.transact([&] {
        const std::optional<db::Row> header = context.db.findForUpdate(KVENTA, sale.type, sale.number);
        const bool recorded = header && sale.isTicket() && (*header)[KVENTA.kvenstatus] == SaleStatus::Recorded;
        // With a header, only a ticket still Recorded qualifies. Without one, a single line that
        // is not voided is enough: Voided and Sale give true, two Voided give false. No lines at
        // all also give false, since all_of holds for an empty list, and takeBackUnfinished then
        // turns to recordUnusedNumber.
        voided = header ? recorded : !std::ranges::all_of(linesOf(context, sale), &SaleLine::isVoided);
        if (!voided)
            return;
        // Nobody chose it: the till stopped while the lines were entered, or before the sale that it had recorded was
        // finished, and its login voids what it left.
        addAuditLine(context, 0, "Ingreso anula inconclusa " + auditedDocument(sale));
        // A recorded ticket needs its existing header moved to Voided, which recordVoid could not
        // do; a sale without a header needs one stored.
        if (recorded)
            voidRecordedTicket(context, sale);
        else
            recordVoid(context, sale, session);
    });
    return voided;
}

bool recordUnusedNumber(Context& context, const DocumentKey& sale) {
    bool unused = false;
    context.db.transact([&] {
        // Any line under the number, even a voided one, means that it was used.
        unused = !context.db.find(KVENTA, sale.type, sale.number) && !linesQuery(context, sale).exists();
        if (unused)
            addAuditLine(context, 0, "Ingreso nro. sin usar " + auditedDocument(sale));
    });
    return unused;
}

TicketVoid voidPendingTicket(Context& context, const DocumentKey& ticket, const QString& session,
                             const std::optional<VoidCause>& cause) {
    TicketVoid outcome{};
    // A refusal is an ordinary return, not an exception: voidTicket makes its checks before it
    // writes, so there is nothing to roll back.
    context.db.transact([&] { outcome = voidTicket(context, ticket, session, cause); });
    return outcome;
}

VoidCause voidAllowedAtPayment(const DocumentKey& ticket, int supervisor) {
    // The column's width pads the number, so that short and long ones line up in the trail.
    return {supervisor, "Anula venta " + alignedName(ticket, KVENTA.kvennro.width())};
}

VoidCause voidForWantOfNumbers(const DocumentKey& ticket) {
    // User 0 puts the entry under the workstation's user, as no supervisor decided this void.
    return {0, "Falla de numerador " + auditedDocument(ticket)};
}

// Opens no transaction of its own; removePayments calls it within the void's, for each payment
// that it removes.
void reopenOrderOfInstrument(Context& context, const QString& instrumentNumber) {
    giveOrderBack(context, orderNamedIn(instrumentNumber));
}

} // namespace pos

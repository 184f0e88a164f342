/*
 * Turns a ticket's payments into instrument rows (OPFI) and the numbered movements (OFMOV) that
 * tie them to a collection or refund, and returns what the journal needs to post them. An
 * instrument row carries the number and status of its last movement, so it is inserted or advanced
 * first and its movement is built from it afterwards. A collection creates an instrument, while a
 * refund first looks for one to give back and creates one when it finds none. Numbers already in
 * use get a marker after an eleven-character stem, and lookups among a collection's movements
 * compare stems for that reason. Cancelling a collection replays its movements under the refund
 * with their original accounts.
 */
#include "daemon/settlement/instruments.hpp"

#include "daemon/batch/document_text.hpp"
#include "daemon/batch/refusal.hpp"
#include "ground/db/database.hpp"
#include "schema/customers.hpp"
#include "schema/payments.hpp"
#include "schema/stock.hpp"

#include <QSet>

namespace noctar {
namespace {

constexpr int stemWidth = 11; ///< of an instrument's number; a marker follows when the number is repeated
constexpr QStringView couponPrefix = u"MK";

QString stemOf(const QString& number) {
    return text::leftAligned(number, stemWidth);
}

/// "!" to "~", then "!!" and onwards.
QString marker(int ordinal) {
    // There are 94 symbols, from 33 to 126.
    constexpr int symbols = '~' - '!' + 1;
    QString text;
    // Counts in base 94 without a zero digit, hence the `- 1` in both places. Ordinal 94 gives
    // "~"; for 95, 94 % 94 picks "!" and 94 / 94 leaves 1, which puts another "!" in front, so
    // "!!". Ordinal 0 would give an empty marker, that is, the bare stem.
    for (; ordinal > 0; ordinal = (ordinal - 1) / symbols)
        text.prepend(QChar('!' + (ordinal - 1) % symbols));
    return text;
}

// Gives the stem with the first marker that no instrument of the same type and issuer holds; gaps
// are filled, so with "!" and "#" taken the result ends in '"'. The rows are read without a lock,
// so the number may be gone by the time it is inserted, and the caller has to be ready to ask
// again.
QString freeVariant(Context& context, const Payment& payment) {
    const QString stem = stemOf(payment.number);
    const std::vector<QString> numbers =
        context.db.from(OPFI)
            .key(payment.type)
            .where(db::between(OPFI.OpFiNro, stem + '!', stem + "~~~") && OPFI.OpFiEmitNr == payment.issuer)
            .values(OPFI.OpFiNro);
    const QSet<QString> taken(numbers.begin(), numbers.end());
    int ordinal = 1;
    while (taken.contains(stem + marker(ordinal)))
        ++ordinal;
    return stem + marker(ordinal);
}

/// The journal posts an instrument's own amount, so only an equal sum can move under it.
bool isSameSum(const db::Row& instrument, const Payment& payment) {
    // Instrument rows hold their amount without a sign, so the payment's sign is dropped before
    // comparing.
    return instrument[OPFI.OpFiImport] == payment.amount.abs() && instrument[OPFI.Cod_moneda] == payment.currency;
}

db::Query movementsOf(Context& context, const DocumentKey& document) {
    return context.db.from(OFMOV).where(OFMOV.OpFiAsocTi == document.type && OFMOV.OpFiAsocNr == movementKey(document));
}

// A movement that does not go in stops the settlement: unlike an instrument, it has no other
// number to go in under.
void recordMovement(Context& context, db::Row movement) {
    if (!context.db.insert(movement))
        throw Refusal("Clave duplicada en OFMOV");
}

std::optional<db::Row> lockedInstrument(Context& context, const db::Row& movement) {
    return context.db.findForUpdate(OPFI, movement[OFMOV.OpFiTipo], movement[OFMOV.OpFiNro],
                                    movement[OFMOV.OpFiEmitNr]);
}

// Must run before movementRow(), which copies the movement's number and status from the two fields
// changed here. An instrument whose last movement is 1 moves to 2, and 2 becomes the key of the
// next movement.
void advance(Context& context, db::Row& instrument, InstrumentStatus status) {
    context.db.update(instrument.add(OPFI.OpfiUltMov, 1).set(OPFI.OpfiUltSta, status));
}

// Prefers an instrument that the paying collection took in, then falls back to one with exactly
// the payment's number. If that one holds another sum, say 80 for a refund of 50, nothing is
// returned; recordInstrument() then creates a new row, which finds the number taken and goes in
// under a variant.
std::optional<db::Row> instrumentGivenBack(BatchMemory& memory, const Payment& payment, const DocumentKey& paidBy) {
    if (std::optional<db::Row> collected = collectedInstrument(memory, paidBy, payment))
        return collected;
    std::optional<db::Row> namesake =
        memory.context.db.from(OPFI).key(payment.type, payment.number, payment.issuer).forUpdate().first();
    return namesake && isSameSum(*namesake, payment) ? namesake : std::nullopt;
}

// Cash is tested first, so it keeps one status in collections and refunds alike; the direction of
// the document matters only for other paper.
InstrumentStatus statusOf(const Payment& payment, const DocumentKey& document) {
    if (payment.type.startsWith(paper::cash))
        return InstrumentStatus::Cash;
    return document.isRefund() ? InstrumentStatus::PaidBack : InstrumentStatus::TakenIn;
}

db::Row instrumentRow(BatchMemory& memory, const Ticket& ticket, const Payment& payment, InstrumentStatus status) {
    Context& context = memory.context;
    // The settlement goes on to move the customer's balance, and the batch has locked the row for that.
    const db::Row* customer = memory.lockedCustomer(ticket.customer);
    // The movement counter starts at 1 because the instrument is followed by its first movement,
    // which takes that number. A customer that is not found leaves the drawer's name blank, and
    // cash gets no bank name.
    return db::Row(OPFI,
                   {{OPFI.OpFiTipo, payment.type},
                    {OPFI.OpFiNro, payment.number},
                    {OPFI.OpFiEmitNr, payment.issuer},
                    {OPFI.OpFiEmitNo, status == InstrumentStatus::Cash ? QString() : bankName(context, payment.issuer)},
                    {OPFI.OpFiImport, payment.amount.abs()},
                    {OPFI.Cod_moneda, payment.currency},
                    {OPFI.OpFiLibrad, customer ? (*customer)[DEUDOR.Nom_deudor] : QString()},
                    {OPFI.OpFiLibrFe, ticket.date},
                    {OPFI.OpFiVencFe, payment.dueDate},
                    {OPFI.OpfiUltMov, 1},
                    {OPFI.OpfiUltSta, status}});
}

/// An instrument whose number was taken goes in under the first free variant of it.
void insertUnderFreeVariant(Context& context, db::Row& instrument, const Payment& payment) {
    // A failed insert means that the variant was taken after freeVariant() looked, so the search
    // is repeated on fresh data. The row keeps the number it finally went in under, and its
    // movement must be built after this.
    do
        instrument.set(OPFI.OpFiNro, freeVariant(context, payment));
    while (!context.db.insert(instrument));
}

/// The row for an instrument's last movement.
db::Row movementRow(const db::Row& instrument, const DocumentKey& document) {
    return db::Row(OFMOV, {{OFMOV.OpFiTipo, instrument[OPFI.OpFiTipo]},
                           {OFMOV.OpFiNro, instrument[OPFI.OpFiNro]},
                           {OFMOV.OpFiEmitNr, instrument[OPFI.OpFiEmitNr]},
                           {OFMOV.OpFiMovimi, instrument[OPFI.OpfiUltMov]},
                           {OFMOV.OpFiStatus, instrument[OPFI.OpfiUltSta]},
                           {OFMOV.OpFiAsocTi, document.type},
                           {OFMOV.OpFiAsocNr, movementKey(document)}});
}

/// The movement that ties an instrument to a ticket's document, on the account of its status.
db::Row movementOf(BatchMemory& memory, const Ticket& ticket, const Payment& payment, const DocumentKey& document,
                   const db::Row& instrument, InstrumentStatus status) {
    return movementRow(instrument, document)
        .set({{OFMOV.OpFiMoviFe, ticket.date},
              {OFMOV.SisCod, systems::sales},
              {OFMOV.OpFiAsocEm, ticket.customer},
              {OFMOV.Cod_imputa, instrumentAccount(memory, status, payment.type, payment.currency, payment.issuer)}});
}

/// An instrument recorded with its movement, as the document's journal posts it.
MovedInstrument recorded(BatchMemory& memory, const Ticket& ticket, const Payment& payment, const db::Row& instrument,
                         const db::Row& movement) {
    // Coupons are marked here because both ways of recording, through moved() or from rows already
    // written with the collection's header, end in this function.
    if (const QString number = instrument[OPFI.OpFiNro]; number.startsWith(couponPrefix))
        markCouponsUsed(memory.context, number, payment.amount.abs(), ticket);
    return {.type = instrument[OPFI.OpFiTipo],
            .number = instrument[OPFI.OpFiNro],
            .issuer = instrument[OPFI.OpFiEmitNr],
            .amount = instrument[OPFI.OpFiImport],
            .currency = instrument[OPFI.Cod_moneda],
            .account = movement[OFMOV.Cod_imputa]};
}

/// Ties an instrument as recorded to its document.
MovedInstrument moved(BatchMemory& memory, const Ticket& ticket, const Payment& payment, const DocumentKey& document,
                      const db::Row& instrument, InstrumentStatus status) {
    db::Row movement = movementOf(memory, ticket, payment, document, instrument, status);
    recordMovement(memory.context, movement);
    return recorded(memory, ticket, payment, instrument, movement);
}

} // namespace

// Only a refund searches for an existing instrument; a collection's payment is inserted as a new
// one even when its number is known, and then gets a variant.
MovedInstrument recordInstrument(BatchMemory& memory, const Ticket& ticket, const Payment& payment,
                                 const DocumentKey& document, const DocumentKey& paidBy) {
    const InstrumentStatus status = statusOf(payment, document);
    std::optional<db::Row> instrument;
    if (document.isRefund())
        instrument = instrumentGivenBack(memory, payment, paidBy);
    if (instrument) {
        advance(memory.context, *instrument, status);
    } else {
        instrument = instrumentRow(memory, ticket, payment, status);
        memory.noteInstrument(*instrument);
        // The payment's own number is tried first; a marker is added only when that key is taken.
        if (!memory.context.db.insert(*instrument))
            insertUnderFreeVariant(memory.context, *instrument, payment);
    }
    return moved(memory, ticket, payment, document, *instrument, status);
}

// Writes nothing. Both rows carry the payment's number as given and movement 1, so they hold only
// if that number turns out to be free.
NewInstrument newInstrument(BatchMemory& memory, const Ticket& ticket, const Payment& payment,
                            const DocumentKey& collection) {
    const InstrumentStatus status = statusOf(payment, collection);
    db::Row instrument = instrumentRow(memory, ticket, payment, status);
    // Built before the instrument is moved into the result, as it reads the instrument's fields.
    db::Row movement = movementOf(memory, ticket, payment, collection, instrument, status);
    return {
        .instrument = std::move(instrument), .movement = std::move(movement), .numberWasFree = payment.numberIsFree};
}

// `written` needs two entries, the instrument's count and then the movement's. Both in: only the
// result and the coupons remain. Instrument alone: its movement's key was taken, which is refused.
// Instrument not in: any movement written is removed and both are recorded anew under a variant.
MovedInstrument recordInstrument(BatchMemory& memory, const Ticket& ticket, const Payment& payment,
                                 const DocumentKey& collection, NewInstrument offered, std::span<const int> written) {
    const bool instrumentWritten = written[0] > 0;
    const bool movementWritten = written[1] > 0;
    if (instrumentWritten && movementWritten)
        return recorded(memory, ticket, payment, offered.instrument, offered.movement);
    if (instrumentWritten)
        throw Refusal("Clave duplicada en OFMOV");
    // The number was taken. Its first movement was too, unless the instrument that has it has none: the one written
    // then names that instrument, and goes.
    if (movementWritten)
        memory.context.db.remove(offered.movement);
    insertUnderFreeVariant(memory.context, offered.instrument, payment);
    // The offered movement names the old number, so moved() builds another from the renamed
    // instrument.
    return moved(memory, ticket, payment, collection, offered.instrument, statusOf(payment, collection));
}

void reverseMovements(BatchMemory& memory, const DocumentKey& collection, const DocumentKey& refund) {
    Context& context = memory.context;
    for (const db::Row& movement : movementsOf(context, collection).orderByKey().all()) {
        std::optional<db::Row> instrument = lockedInstrument(context, movement);
        // A movement whose instrument no longer exists gets no reverse.
        if (!instrument)
            continue;
        // The instrument ends in the Cash status whatever its paper was.
        advance(context, *instrument, InstrumentStatus::Cash);
        // Number and status come from the instrument just advanced, the rest from the movement
        // being reversed. The account is copied rather than looked up, since instrumentAccount()
        // depends on the status, which has changed, and could give another account than the one
        // first posted to.
        recordMovement(context, movementRow(*instrument, refund)
                                    .set({{OFMOV.OpFiMoviFe, movement[OFMOV.OpFiMoviFe]},
                                          {OFMOV.SisCod, movement[OFMOV.SisCod]},
                                          {OFMOV.OpFiAsocEm, movement[OFMOV.OpFiAsocEm]},
                                          {OFMOV.Cod_imputa, movement[OFMOV.Cod_imputa]},
                                          {OFMOV.OFMvImport, movement[OFMOV.OFMvImport]}}));
    }
}

std::optional<db::Row> collectedInstrument(BatchMemory& memory, const DocumentKey& collection, const Payment& payment) {
    if (!collection.isNumbered())
        return std::nullopt;
    Context& context = memory.context;
    for (const db::Row& movement : movementsOf(context, collection).orderByKey().all()) {
        // The collection may have stored the instrument under a variant, so a payment that gives
        // the plain number still matches the one with "!" after its stem.
        if (movement[OFMOV.OpFiTipo] != payment.type || stemOf(movement[OFMOV.OpFiNro]) != stemOf(payment.number))
            continue;
        // The stem alone can match several instruments, so one with a different sum or currency is
        // passed over and the search goes on.
        if (std::optional<db::Row> instrument = lockedInstrument(context, movement);
            instrument && isSameSum(*instrument, payment))
            return instrument;
    }
    return std::nullopt;
}

QString bankName(Context& context, int bank) {
    return context.db.from(DBBANC).key(bank).value(DBBANC.Bco_des);
}

// The accounts of the instruments are reference rows that no posting writes.
Decimal instrumentAccount(BatchMemory& memory, InstrumentStatus status, const QString& type, int currency, int bank,
                          const QString& bankAccount) {
    // The bank's own account is looked for only when a bank or a bank account is given. A row
    // whose account is 0 counts as none, and the type's account is used instead.
    if (bank != 0 || !text::isBlank(bankAccount)) {
        const std::optional<db::Row>& own = memory.find(BANTSI, bank, bankAccount, type.left(4), status);
        if (own && (*own)[BANTSI.ImpuCHEQ] != 0)
            return (*own)[BANTSI.ImpuCHEQ];
    }
    const std::optional<db::Row>& byType = memory.find(OFSTIM, status, type, currency);
    return byType ? (*byType)[OFSTIM.OFSt_imput] : Decimal();
}

void markCouponsUsed(Context& context, const QString& number, Decimal paid, const Ticket& ticket) {
    for (db::Row& coupon : context.db.from(CUPONES)
                               .where(CUPONES.CupNro == number && CUPONES.CupStat == CouponStatus::Available)
                               .forUpdate()
                               .all()) {
        // Both sides are rounded: a coupon of 100 matches a payment of 99.60 but not one of 99.40.
        // Each available coupon that matches is marked, and when none does, nothing changes and no
        // error is raised.
        if (coupon[CUPONES.CupkImp].rounded() != paid.rounded())
            continue;
        context.db.update(coupon.set({{CUPONES.CupStat, CouponStatus::Used},
                                      {CUPONES.CupCajero, ticket.cashier},
                                      {CUPONES.CupStamp2, ticket.stamp},
                                      {CUPONES.CupkFch2, ticket.stamp.date()},
                                      {CUPONES.CupkTip2, ticket.key.type},
                                      {CUPONES.CupkNro2, ticket.key.number}}));
    }
}

} // namespace noctar

/*
 * Writes a document's lines to KVENTA1 and reads them back. Callers hand in an OpenDocument, whose
 * key and lastLine move forward as lines are counted, and its first line is what draws its number.
 * A document with whenNumbered set draws through numberBeforeItsLines, in a transaction of its
 * own; any other draws in the transaction that stores its first line. Readers share linesQuery and
 * saleLineFrom, which takes back the columns that insertLastLine wrote.
 */
#include "pos/sale/document/sale_line.hpp"

#include "ground/db/database.hpp"
#include "pos/sale/document/numbering.hpp"

#include <stdexcept>

namespace pos {
namespace {

// The row is numbered from document.lastLine and line.number is ignored, so the line must already
// have been counted.
void insertLastLine(Context& context, const OpenDocument& document, const SaleLine& line) {
    context.db.insert(KVENTA1, {{KVENTA1.kventip, document.key.type},
                                {KVENTA1.kvennro, document.key.number},
                                {KVENTA1.kvennrolin, document.lastLine},
                                {KVENTA1.kvensuculi, document.branch},
                                {KVENTA1.kvenflag, line.kind},
                                {KVENTA1.Cod_prod, line.product},
                                {KVENTA1.kvencantid, line.quantity},
                                {KVENTA1.klinmoneda, line.currency},
                                {KVENTA1.kvenprecio, line.price},
                                {KVENTA1.kPor_iva, line.vatRate},
                                {KVENTA1.kvenbonili, line.bonus},
                                {KVENTA1.kvenplazo, line.profile},
                                {KVENTA1.kvendtolin, line.discount},
                                {KVENTA1.kvenreclin, line.surcharge},
                                {KVENTA1.kPrxFlag, line.promotable ? "S" : "N"},
                                {KVENTA1.kvenlista, line.priceList},
                                {KVENTA1.kvenusuali, line.vendor},
                                {KVENTA1.kvenasotip, line.source.type},
                                {KVENTA1.kvenasonro, line.source.number},
                                {KVENTA1.MediCod, line.service.doctor},
                                {KVENTA1.kvenPacien, line.service.patient},
                                {KVENTA1.MozoCod, line.service.waiter},
                                {KVENTA1.MesaCod, line.service.table},
                                {KVENTA1.kvenminuta, line.service.slipNumber},
                                {KVENTA1.klinRef, line.reference}});
}

} // namespace

std::function<void()> nextLineInsert(Context& context, OpenDocument& document, const SaleLine& line) {
    // Room is tested before any draw, so a full document fails without using up a number. A
    // remembered document leaves this test numbered, which means that the block below draws only
    // for one that is not remembered.
    if (!KVENTA1.kvennrolin.holds(document.lastLine + 1) || !numberBeforeItsLines(context, document))
        return {};
    if (!document.key.isNumbered()) {
        // The caller's transaction stores the first line with it, durably.
        const std::optional<DocumentKey> drawn =
            drawNumber(context, document.key.type, document.branch, db::Durability::Durable);
        if (!drawn)
            return {};
        document.key = *drawn;
        document.lastLine = 0;
    }
    // Counting starts from the 0 set at the draw, so the first line is number 1.
    ++document.lastLine;
    // The document and the line are captured by copy: the insert keeps this line's number even if
    // the caller counts another line before running it. The context is captured by reference and
    // must outlive the function.
    return [&context, document, line] { insertLastLine(context, document, line); };
}

bool numberBeforeItsLines(Context& context, OpenDocument& document) {
    // A second call does nothing, which lets nextLineInsert repeat the call that appendLine has
    // already made.
    if (document.key.isNumbered() || !document.whenNumbered)
        return true;
    if (context.db.inTransaction())
        throw std::logic_error("a remembered document is numbered outside a transaction, which would take it back");
    // On the disk before anything names it: a number that a cut of the server's power gave back to the range, another
    // till could draw, and this one's next login would void that till's sale as its own.
    const std::optional<DocumentKey> drawn =
        drawNumber(context, document.key.type, document.branch, db::Durability::Durable, document.whenDrawing);
    if (!drawn)
        return false;
    document.key = *drawn;
    document.lastLine = 0;
    document.whenNumbered(document.key);
    return true;
}

bool appendLine(Context& context, OpenDocument& document, const SaleLine& line) {
    // Must come before the transaction below, since numbering a remembered document inside one
    // throws.
    if (!numberBeforeItsLines(context, document))
        return false;
    OpenDocument extended;
    bool stored = false;
    const auto store = [&] {
        // All counting is done on a copy. With lastLine at 4, the copy goes to 5 while the
        // caller's document stays at 4 should the insert throw or the transaction fail.
        extended = document;
        const std::function<void()> insert = nextLineInsert(context, extended, line);
        if (insert)
            insert();
        stored = static_cast<bool>(insert);
    };
    // The line of a numbered sale is a single insert, which commits as surely on its own: around it, a transaction
    // would cost a server two more round trips at every scan.
    if (document.key.isNumbered())
        store();
    else
        context.db.transact(store);
    // Reached only once the insert, and the transaction if there was one, ended without an
    // exception.
    if (stored)
        document = extended;
    return stored;
}

db::Query linesQuery(Context& context, const DocumentKey& document) {
    // Sets no order; linesOf adds it, while the voids update or remove through the same query.
    return context.db.from(KVENTA1).key(document.type, document.number);
}

SaleLines linesOf(Context& context, const DocumentKey& document) {
    SaleLines lines;
    for (const db::Row& row : linesQuery(context, document).orderByKey().all())
        lines.push_back(saleLineFrom(row));
    return lines;
}

SaleLine saleLineFrom(const db::Row& row) {
    // These initializers must keep the order in which SaleLine declares its members, or they do
    // not compile. For kPrxFlag, whatever is not "N" reads as promotable, a blank included,
    // although insertLastLine writes just "S" or "N".
    return {.number = row[KVENTA1.kvennrolin],
            .kind = row[KVENTA1.kvenflag],
            .product = row[KVENTA1.Cod_prod],
            .quantity = row[KVENTA1.kvencantid],
            .currency = row[KVENTA1.klinmoneda],
            .price = row[KVENTA1.kvenprecio],
            .vatRate = row[KVENTA1.kPor_iva],
            .bonus = row[KVENTA1.kvenbonili],
            .profile = row[KVENTA1.kvenplazo],
            .discount = row[KVENTA1.kvendtolin],
            .surcharge = row[KVENTA1.kvenreclin],
            .promotable = row[KVENTA1.kPrxFlag] != u"N",
            .priceList = row[KVENTA1.kvenlista],
            .vendor = row[KVENTA1.kvenusuali],
            .source = {row[KVENTA1.kvenasotip], row[KVENTA1.kvenasonro]},
            .service = {.doctor = row[KVENTA1.MediCod],
                        .patient = row[KVENTA1.kvenPacien],
                        .waiter = row[KVENTA1.MozoCod],
                        .table = row[KVENTA1.MesaCod],
                        .slipNumber = row[KVENTA1.kvenminuta]},
            .reference = row[KVENTA1.klinRef]};
}

} // namespace pos

/*
 * Stores the close of a cash session as a document and reads it back. storeClose() ends the
 * session, sets the expected holdings against the declaration and inserts a header and its KPAGO
 * rows in one transaction. The other functions find that document through the same recordKey(). In
 * each row kOpFiImpor is the computed amount and kOpfiCobro the declared one: recallClose() takes
 * only the declared, addStoredClose() only the computed.
 */
#include "pos/cash/close_record.hpp"

#include "ground/db/database.hpp"
#include "pos/sale/document/sale_header.hpp"
#include "shop/company/identity.hpp"

#include <algorithm>

namespace pos {
namespace {

/// The session's key without its century, split after the day.
DocumentKey recordKey(const QString& session) {
    // Session "2024031512" gives type "240315" and number 12. Closes already stored are found by
    // this split alone, so changing it would lose them.
    return {session.mid(2, 6), session.mid(8).toInt()};
}

std::vector<db::Row> recordRows(Context& context, const QString& session) {
    const DocumentKey key = recordKey(session);
    // Callers use the currency of each row as an index into the tally's amounts, so rows of other
    // currencies are kept out here.
    return context.db.from(KPAGO)
        .key(key.type, key.number)
        .where(db::between(KPAGO.kCod_moned, nationalCurrency, dollarCurrency))
        .orderByKey()
        .all();
}

void insertRecord(Context& context, const SessionFigures& figures) {
    const DocumentKey key = recordKey(figures.session);
    const int branch = company::currentIdentity(context).branch;
    storeHeader(context, {.key = key,
                          .status = SaleStatus::Confirmed,
                          .session = figures.session,
                          .workstation = context.workstation,
                          .branch = branch,
                          .observation = "CIERRE DE CAJA"});
    for (const PaperTotal& paper : figures.tally.papers) {
        for (const int currency : tillCurrencies) {
            // A row is left out only when both amounts are zero: 0 computed against 50 declared is
            // stored, or the difference would vanish.
            if (paper.computed[currency].isZero() && paper.declared[currency].isZero())
                continue;
            // The number names the currency, which tells apart the rows of one paper held in both.
            context.db.insert(KPAGO, {{KPAGO.kventip, key.type},
                                      {KPAGO.kvennro, key.number},
                                      {KPAGO.OpFiTipo, paper.code},
                                      {KPAGO.kOpFiNro, QString("MONEDA %1").arg(currency)},
                                      {KPAGO.kCod_moned, currency},
                                      {KPAGO.kOpFiImpor, paper.computed[currency]},
                                      {KPAGO.kOpfiCobro, paper.declared[currency]},
                                      {KPAGO.kOpFiSucu, branch}});
        }
    }
}

/// The figures that the close of a session stores: what it should hold now, against what was declared.
SessionFigures declaredFigures(Context& context, const QString& session, const Declaration& declaration) {
    SessionFigures figures = expectedHoldings(context, session);
    // Assigns instead of adding: of two entries for the same paper and currency, the last one
    // counts.
    for (const Declared& declared : declaration)
        figures.tally.paper(declared.paper).declared[declared.currency] = declared.amount;
    return figures;
}

} // namespace

// Tests each amount against the column where insertRecord() puts it, so the two have to change
// together.
bool closeFits(Context& context, const QString& session, const Declaration& declaration) {
    const SessionFigures figures = declaredFigures(context, session, declaration);
    return std::ranges::all_of(figures.tally.papers, [](const PaperTotal& paper) {
        return std::ranges::all_of(tillCurrencies, [&](int currency) {
            return KPAGO.kOpFiImpor.holds(paper.computed[currency]) && KPAGO.kOpfiCobro.holds(paper.declared[currency]);
        });
    });
}

void endSession(Context& context, const QString& session, const QDateTime& end) {
    context.db.from(KSESION).key(session).update({{KSESION.ksesfin, end}});
}

SessionFigures storeClose(Context& context, const QString& session, const Declaration& declaration) {
    SessionFigures figures;
    // If an insert fails, the end of the session is undone too, so no session is left ended here
    // without its record.
    context.db.transact([&] {
        endSession(context, session, context.clock.now());
        figures = declaredFigures(context, session, declaration);
        insertRecord(context, figures);
    });
    return figures;
}

bool closeIsStored(Context& context, const QString& session) {
    const DocumentKey key = recordKey(session);
    // The header is enough: a close whose amounts are all zero has no rows in KPAGO, yet it is
    // stored.
    return context.db.from(KVENTA).key(key.type, key.number).exists();
}

SessionFigures recallClose(Context& context, const QString& session) {
    // Computed amounts are worked out afresh, and those in the stored rows are not used.
    SessionFigures figures = expectedHoldings(context, session);
    for (const db::Row& row : recordRows(context, session))
        figures.tally.paper(row[KPAGO.OpFiTipo]).declared[row[KPAGO.kCod_moned]] = row[KPAGO.kOpfiCobro];
    return figures;
}

void addStoredClose(Context& context, const QString& session, Tally& tally) {
    // Adds to what the tally holds, so one tally can gather several sessions: 100 and then 250
    // give 350.
    for (const db::Row& row : recordRows(context, session))
        tally.paper(row[KPAGO.OpFiTipo]).computed[row[KPAGO.kCod_moned]] += row[KPAGO.kOpFiImpor];
}

} // namespace pos

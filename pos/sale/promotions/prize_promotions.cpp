/*
 * Holds the queries on prize promotions that the draw and the console share: which promotions a
 * branch has, what their ranges admit, how much stock remains and what was awarded. Several
 * functions return a query not yet run, so that the caller can add a limit or read all the rows.
 */
#include "pos/sale/promotions/prize_promotions.hpp"

#include "ground/db/database.hpp"

namespace pos {
namespace {

db::Query promotionsOf(Context& context, int branch, PromotionSwitch position) {
    return context.db.from(PROPOS)
        .where(PROPOS.SucuCod == branch && PROPOS.PromActiva == position)
        .orderBy(PROPOS.PromFchFin)
        .orderByKey();
}

} // namespace

db::Query promotionsInForce(Context& context, int branch, QDate day) {
    // Both ends are included: a promotion from the 1st to the 10th still runs on the 10th.
    return promotionsOf(context, branch, PromotionSwitch::On)
        .where(PROPOS.PromFchIni <= day && PROPOS.PromFchFin >= day);
}

db::Query promotionsSwitchedOff(Context& context, int branch) {
    return promotionsOf(context, branch, PromotionSwitch::Off);
}

ValueRange namedRange(Context& context, const QString& code, Value::Type type) {
    // A blank code needs no lookup in RANGOS.
    const QString values = code.isEmpty() ? QString() : context.db.from(RANGOS).key(code).value(RANGOS.RangValor);
    return ValueRange::parseRange(code, type, values);
}

QString prizeKindName(PrizeKind kind) {
    switch (kind) {
    case PrizeKind::Discount: return "Descuento";
    case PrizeKind::Direct: return "Directo";
    case PrizeKind::Amount: return "Importe";
    case PrizeKind::Coupons: return "Cupón";
    // Accrual has no case above, so it gets this name too.
    default: return "Desconocido";
    }
}

PrizeTotals prizeTotalsOf(Context& context, int promotion) {
    // The two sums are kept in variables because they serve both to select the columns and to read
    // them back from the row.
    const auto prizes = db::sum(PREPOS.PromLiTot);
    const auto awarded = db::sum(PREPOS.PromLiAsig);
    const std::optional<db::Row> sums = context.db.from(PREPOS).key(promotion).select(prizes, awarded).first();
    return sums ? PrizeTotals{(*sums)[prizes], (*sums)[awarded]} : PrizeTotals{};
}

db::Query awardsOf(Context& context, int promotion, const DocumentKey& document) {
    db::Query awards = context.db.from(PRAPOS)
                           .leftJoin(PREPOS, PREPOS.PromNro == PRAPOS.PromNro && PREPOS.PromLin == PRAPOS.PromLin)
                           .where(PRAPOS.PromNro == promotion)
                           .orderByKey();
    // A type without a number does not narrow the list.
    if (document.isNumbered())
        awards.where(PRAPOS.PromDTip == document.type && PRAPOS.PromDNro == document.number);
    return awards;
}

} // namespace pos

/*
 * Turns one line of a document into a row of STKMOV, with its cost and its place in the order of
 * movements, and carries out what hangs on it: last purchase date, lots and lent crates. post()
 * passes over products that are neither stocked nor costed, unless they are boxes to restate as
 * units. Corrections take their cost and order key from the earlier document. The side effects are
 * written at once, but the row waits in rows_, so a caller must finish with store() or taken().
 */
#include "daemon/stock/movement.hpp"

#include "daemon/stock/lots.hpp"
#include "daemon/stock/movement_cost.hpp"
#include "daemon/stock/transfer.hpp"
#include "ground/core/dates.hpp"
#include "ground/core/text.hpp"
#include "ground/db/database.hpp"
#include "schema/creditors.hpp"
#include "schema/documents.hpp"
#include "schema/products.hpp"
#include "shop/costs/movement_kinds.hpp"

namespace noctar {
namespace {

/// Places a movement among those of its date.
enum class Rank {
    // The numeric values end up in stored rows, through sequenceNumber() and the order key.
    // Inserting or reordering entries would make new rows sort wrongly against those already
    // written.
    Unstocked,
    InventoryGain,
    InventoryLoss,
    Other,
    Sale,
    StockIssue,
    DepotMove,
    StockEntry,
    PurchaseReturn,
    Purchase,
};

/// The earlier document that a credit note or a stock document corrects.
struct Affected {
    // Without a number when the movement corrects nothing.
    DocumentKey document;
    QDate date;
};

/// The incoming leg of a move between depots is filed under this account.
constexpr int incomingLegAccount = 1;

bool isDepotMove(const StockMovement& movement) {
    return movement.document.type.startsWith(costs::depotMoveType);
}

Rank rankOf(const StockMovement& movement) {
    const int sign = movement.quantity.sign();
    if (movement.system == systems::purchases)
        return sign > 0 ? Rank::Purchase : Rank::PurchaseReturn;
    if (movement.system == systems::stock && isDepotMove(movement))
        return Rank::DepotMove;
    if (movement.system == systems::stock)
        return sign > 0 ? Rank::StockEntry : Rank::StockIssue;
    if (movement.system == systems::sales && sign < 0)
        return Rank::Sale;
    if (movement.system == systems::inventory && sign != 0)
        return sign > 0 ? Rank::InventoryGain : Rank::InventoryLoss;
    return Rank::Other;
}

/// Higher for a higher rank, then for a lower document number, then for a lower line.
Decimal sequenceNumber(const StockMovement& movement, Rank rank) {
    return static_cast<int>(rank) * 1'000'000 + (999'999 - movement.document.number) +
           Decimal(999 - movement.line) / 1000;
}

/// The part of an order key that the lines of a document share.
QString orderKeyStem(QDate date, Rank rank, int number) {
    return dates::compactDate(date) + text::number(static_cast<int>(rank), 2) + text::number(number, 7);
}
// Two characters for the rank, seven for the number and the remaining eight for the date. It must
// change with orderKeyStem(), since followAffected() cuts stored keys at this length.
constexpr int orderKeyStemLength = 17;

/// Restates the movement of a box in the units that it holds. A package count, when given, is the number of units.
void openMultiple(StockMovement& movement, const Product& multiple) {
    // Amount times quantity is kept. With no package count, 3 boxes at 24 and a factor of 12
    // become 36 units at 2. With one, -2 boxes at 24 and -24 packages become -24 units at 2, so
    // the count has to carry the sign of the quantity.
    const bool counted = movement.packages != 0;
    const Decimal boxes = counted ? movement.quantity : 1;
    const Decimal units = counted ? movement.packages : multiple.factor;
    movement.product = multiple.multipleOf;
    movement.unitAmount = movement.unitAmount * boxes / units;
    movement.cost = movement.cost * boxes / units;
    movement.quantity = counted ? units : movement.quantity * units;
}

Affected affectedBy(db::Database& db, const StockMovement& movement) {
    const auto& [type, number] = movement.document;
    // A stock document names what it corrects but not its date, which is looked up in the
    // corrected document's own row; the notes below carry the date themselves.
    if (movement.system == systems::stock) {
        const db::Row row = db.findOrBlank(TRASIE, type, number);
        const DocumentKey affected{row[TRASIE.RasiAfcTip], row[TRASIE.RasiAfcNro]};
        return {affected, db.from(TRASIE).key(affected.type, affected.number).value(TRASIE.RasiFch)};
    }
    const bool isNote = type.startsWith(u'N');
    if (isNote && movement.system == systems::sales) {
        const db::Row row = db.findOrBlank(DOCUME, type, number);
        return {{row[DOCUME.DocuAfcTip], row[DOCUME.DocuAfcNro]}, row[DOCUME.DocuAfcFch]};
    }
    if (isNote && movement.system == systems::purchases) {
        const db::Row row = db.findOrBlank(CDOCUM, type, number, movement.account);
        return {{row[CDOCUM.CDocuAfcTi], row[CDOCUM.CDocuAfcNr]}, row[CDOCUM.CDocuAfcFc]};
    }
    return {};
}

/// A correction takes the costs of what it corrects. Gives the order key that sorts it right after that document.
QString followAffected(db::Database& db, StockMovement& movement, Rank rank, const Affected& affected) {
    // Stands when no stored row of the affected document has an order key.
    QString orderKey = orderKeyStem(affected.date, rank, affected.document.number) + "99";
    for (const db::Row& row :
         db.from(STKMOV)
             .key(movement.system, affected.document.type, affected.document.number, movement.account)
             .orderByKey()
             .all()) {
        if (row[STKMOV.Cod_prod] == movement.product) {
            // Cleared so that completedCost() does not convert the correction's own price for a
            // figure that the row lacks. When the product is on several lines, the last one's cost
            // stays.
            movement.unitAmount = 0;
            movement.cost = costs::costOf(row);
        }
        if (!row[STKMOV.StkmOrden].isEmpty())
            orderKey = row[STKMOV.StkmOrden].left(orderKeyStemLength) + "999";
    }
    return orderKey;
}

costs::UnitCost completedCost(BatchMemory& memory, const StockMovement& movement, int ownCurrency) {
    const auto givenOrConverted = [&](Decimal given, int currency) -> Decimal {
        if (given > 0)
            return given;
        return movement.unitAmount > 0 ? memory.convert(movement.unitAmount, movement.currency, currency, movement.date)
                                       : 0;
    };
    costs::UnitCost cost{.national = givenOrConverted(movement.cost.national, nationalCurrency),
                         .dollars = givenOrConverted(movement.cost.dollars, dollarCurrency)};
    // An own currency that is one of the two above reuses its figure, so that a given national or
    // dollar cost also serves as the own cost.
    if (movement.cost.own <= 0 && ownCurrency == nationalCurrency)
        cost.own = cost.national;
    else if (movement.cost.own <= 0 && ownCurrency == dollarCurrency)
        cost.own = cost.dollars;
    else
        cost.own = givenOrConverted(movement.cost.own, ownCurrency);
    return cost;
}

db::Row rowOf(const StockMovement& movement, Rank rank, const QString& orderKey) {
    // Both legs of a move have the same document and line; the account is what keeps their rows
    // apart.
    const bool incomingLeg = isDepotMove(movement) && movement.quantity > 0;
    return db::Row(STKMOV, {{STKMOV.SisCod, movement.system},
                            {STKMOV.StkMTipo, movement.document.type},
                            {STKMOV.StkMNro, movement.document.number},
                            {STKMOV.StkMCuen, incomingLeg ? incomingLegAccount : movement.account},
                            {STKMOV.StkMLin, movement.line},
                            {STKMOV.Cod_deposi, movement.depot},
                            {STKMOV.StkMFech, movement.date},
                            {STKMOV.Cod_prod, movement.product},
                            {STKMOV.StkMLogCan, movement.quantity},
                            {STKMOV.StkMBltCan, movement.packages},
                            {STKMOV.StkMPrec, movement.unitAmount},
                            {STKMOV.StkMMon, movement.currency},
                            {STKMOV.StkMCMNUCo, movement.cost.national},
                            {STKMOV.StkMCMOUCo, movement.cost.own},
                            {STKMOV.StkMCUSUCo, movement.cost.dollars},
                            {STKMOV.StkMOriCan, sequenceNumber(movement, rank)},
                            {STKMOV.StkmOrden, orderKey}});
}

void noteLastPurchase(db::Database& db, const StockMovement& movement) {
    const bool bought =
        movement.system == systems::purchases || movement.document.type.startsWith(costs::goodsEntryType);
    // The date only moves forward: a purchase posted late, with an earlier date, leaves it as it
    // is.
    if (bought && movement.quantity > 0)
        db.from(PRODUC)
            .key(movement.product)
            .where(PRODUC.ProdUCOMFe < movement.date)
            .update({{PRODUC.ProdUCOMFe, movement.date}});
}

} // namespace

void DocumentMovements::post(StockMovement movement) {
    db::Database& db = memory_.context.db;
    const Product& named = memory_.product(movement.product);
    const Subfamily& switches = named.subfamily;
    const bool isMultiple = !switches.stocked && switches.traded && named.multipleOf != 0 && !named.factor.isZero();
    if (!switches.stocked && !switches.costed && !isMultiple)
        return;

    // Read before followAffected() clears the unit amount, or every correction of a product at a
    // price would pass for a free one and lend crates.
    const bool free = movement.unitAmount.isZero();
    const Rank rank = switches.stocked ? rankOf(movement) : Rank::Unstocked;
    if (isMultiple)
        openMultiple(movement, named);
    // For a box, this is the unit that it was restated in, and its subfamily decides on lots and
    // crates. The switches still belong to the product named on the line, so that reference must
    // outlive this second lookup.
    const Product& moved = memory_.product(movement.product);
    if (!moved.exists)
        return;

    db::Transaction transaction(db);
    const Affected affected = affectedBy(db, movement);
    const bool corrects = affected.document.isNumbered();
    const QString orderKey = corrects ? followAffected(db, movement, rank, affected)
                                      : stemOfLines(movement.date, static_cast<int>(rank), movement.document.number) +
                                            text::number(movement.line, 3);
    movement.cost = completedCost(memory_, movement, memory_.imputationCurrency(switches.stockAccount));
    // Rounded to the column's scale before the row is built, so that the lots and crates below
    // work with the quantity that is stored.
    movement.quantity = movement.quantity.rounded(STKMOV.StkMLogCan.scale());
    rows_.push_back(rowOf(movement, rank, orderKey));
    // An earlier search that found no cost for this product may now find one, so its remembered
    // failure must go.
    if (costs::canGiveCost(rows_.back()))
        memory_.forgetSearchesWithoutCost(movement.product);

    if (!corrects)
        noteLastPurchase(db, movement);
    if (moved.subfamily.byLots)
        applyLotAllocations(memory_.context, movement);
    if (free && moved.subfamily.isReturnableCrate())
        lendCrates(memory_.context, movement);
    transaction.commit();
}

const QString& DocumentMovements::stemOfLines(QDate date, int rank, int number) {
    // The initial rank of -1 matches no Rank, so the first call always builds the text. The
    // returned reference keeps its value only until a call for another date, rank or number.
    if (date != stem_.date || rank != stem_.rank || number != stem_.number)
        stem_ = {.date = date, .rank = rank, .number = number, .text = orderKeyStem(date, Rank(rank), number)};
    return stem_.text;
}

void DocumentMovements::store() {
    memory_.context.db.insert(rows_);
    rows_.clear();
}

void postStockMovement(BatchMemory& memory, StockMovement movement) {
    // Spans both the side effects of post() and the insert in store(), so that lots or crates are
    // not kept without their stock row.
    db::Transaction transaction(memory.context.db);
    DocumentMovements movements(memory);
    movements.post(std::move(movement));
    movements.store();
    transaction.commit();
}

} // namespace noctar

#pragma once
#include "daemon/batch/batch_memory.hpp"
#include "schema/document_key.hpp"
#include "schema/stock.hpp"
#include "shop/costs/unit_cost.hpp"

namespace noctar {

/// One line of a document entering or leaving a depot.
struct StockMovement {
    QString system = systems::sales;
    DocumentKey document;
    int line = 0;
    int account = 0; ///< the customer of a sale, the creditor of a purchase
    QDate date;
    int depot = 0;
    qint64 product = 0;
    Decimal quantity; ///< negative leaves the depot
    int packages = 0;
    Decimal unitAmount;
    int currency = 0;     ///< of the unit amount
    costs::UnitCost cost; ///< each figure above 0 is used instead of converting the unit amount
};

/// The movements of a document's lines. Each is posted as its subfamily asks, with its lots, pallets and returnable
/// crates, and the stock rows of them all are written together at the end, in one statement: nothing that posts a
/// line reads back the stock rows of its own document.
class DocumentMovements {
public:
    explicit DocumentMovements(BatchMemory& memory) : memory_(memory) {}

    void post(StockMovement movement);
    /// Writes the stock rows posted so far.
    void store();
    /// The stock rows posted so far, for a caller that writes them with others.
    std::vector<db::Row> taken() { return std::exchange(rows_, {}); }

private:
    /// The part of an order key that a document's lines share, kept for the next line: Qt's date formatter reads its
    /// pattern anew at every call, and with the two numbers' texts the part took some 1,700 instructions a line.
    const QString& stemOfLines(QDate date, int rank, int number);

    struct Stem {
        QDate date;
        int rank = -1;
        int number = 0;
        QString text;
    };

    BatchMemory& memory_;
    std::vector<db::Row> rows_;
    Stem stem_;
};

/// Posts the movement of one line as its subfamily asks, with its lots, pallets and returnable crates.
void postStockMovement(BatchMemory& memory, StockMovement movement);

} // namespace noctar

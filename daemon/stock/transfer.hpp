#pragma once
#include "daemon/stock/movement.hpp"

namespace noctar {

struct Holder {
    HolderKind kind = HolderKind::None;
    int number = 0;
};

/// Goods that pass from one holder to another. A side may be left out.
struct Transfer {
    DocumentKey document;
    int line = 0;
    qint64 product = 0;
    QDate date;
    Decimal quantity;
    Holder origin;
    Holder destination;
};

/// Writes a movement for each side, on consecutive lines. Only a depot's side changes stock; a customer's or a
/// provider's counts packages alone.
void writeTransfer(Context& context, const Transfer& transfer);

/// Crates that change hands for nothing are on loan: the crates of a sale's or a purchase's movement are counted
/// against its customer or provider.
void lendCrates(Context& context, const StockMovement& movement);

} // namespace noctar

#pragma once
#include "ground/db/database.hpp"
#include "ground/db/query.hpp"
#include "ground/db/row.hpp"
#include "schema/sales.hpp"

#include <vector>

namespace sales {

/// Moves the status of the sale documents that `documents` selects from `from` to `to`, writing `also` beside it, on
/// those alone whose status still is `from`: one that another till or the daemon moved first stays as it found it.
/// Gives how many moved. Throws std::logic_error for a move that `saleStatusMoves` does not allow.
int moveStatus(db::Query documents, StatusMove move, std::vector<db::Assignment> also = {});

/// The same from whichever of several statuses each document is in, as a collection order is taken from any that is
/// open.
int moveStatus(db::Query documents, const std::vector<SaleStatus>& from, SaleStatus to,
               std::vector<db::Assignment> also = {});

/// The whole write of one move, `also` beside it, for a caller that writes it together with others: its condition
/// holds the status moved from, and its first assignment the status moved to.
db::Database::Update movingStatus(db::Query documents, StatusMove move, std::vector<db::Assignment> also = {});

/// The same move on a sale document's row in memory, written by whichever write then takes the row with its other
/// changes, and only where the status still is the one that it moved from (db::Row::writeOnlyWhileStored()).
void moveStatus(db::Row& document, SaleStatus to);

} // namespace sales

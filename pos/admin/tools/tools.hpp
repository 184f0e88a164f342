#pragma once
#include "ground/db/database.hpp"
#include "ground/export/listing.hpp"

namespace pos {

struct Till;

/// The audit trail of the tills, from a day and a time of day on, by workstation and text.
void browseAuditTrail(Till& till);

/// Runs the statements that a supervisor types, each committed at once on a connection of its own, and shows or
/// exports the rows of those that select.
void runStatements(Till& till);

/// Shows every row of a table that the database has, read-only.
void askTableToBrowse(Till& till);

/// The rows of a typed statement under typed columns, each as wide as its longest value.
listing::Listing listingOf(const db::RawResult& result);

} // namespace pos

#pragma once
#include "ground/export/format.hpp"
#include "ground/export/listing.hpp"

struct Context;

namespace listing {

/// Sends a listing to a file, the printer, the screen or the spreadsheet application. `fields` chooses and orders the
/// columns for all but the last. False when the operator gave up, or after a message when it failed.
bool sendListing(Context& context, const Listing& listing, const Destination& destination,
                 const QStringList& fields = {});

} // namespace listing

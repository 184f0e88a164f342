#pragma once

namespace pos {

struct Till;

/// Lists the collection orders, collects one with a ticket of the till's session, and shows how one was paid.
void listCollectionOrders(Till& till);

} // namespace pos

#pragma once
#include <QString>

namespace pos {

struct Till;

/// Lists the pending tickets of a session, to be picked up. True when it closed by itself because none is left.
bool listPendingTickets(Till& till, const QString& session);

} // namespace pos

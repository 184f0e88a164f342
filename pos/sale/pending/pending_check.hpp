#pragma once
#include <QString>

namespace pos {

struct Till;

enum class PendingCheck {
    PickUp,        ///< resumes the only pending ticket, or lists them once
    BeforeClosing, ///< keeps listing them until each has been paid or voided
};

/// Deals with the pending tickets of a cash session. True when none is left: only then may the session be closed.
bool dealWithPendingTickets(Till& till, const QString& session, PendingCheck check);

} // namespace pos

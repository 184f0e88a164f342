#pragma once
#include "shared/core/context.hpp"

#include <QDateTime>

#include <optional>

namespace company {

inline constexpr int currentUser = 0;

/// The events that one writer records in the audit trail of the daemon and the back office. The millisecond is the
/// trail's key, and a writer that records several events in one millisecond would find its own last key taken and pay
/// a statement for each look past it: it remembers the last key that it wrote and takes the next one.
class AuditTrail {
public:
    explicit AuditTrail(Context& context) : context_(context) {}

    void paudit(int user, const QString& text);

private:
    Context& context_;
    QDateTime lastWritten_;
    std::optional<int> currentUser_; ///< read once: what binds a user to a workstation is not the trail's to change
};

/// Records an event in the audit trail of the daemon and the back office.
void paudit(Context& context, int user, const QString& text);

} // namespace company

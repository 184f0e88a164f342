#pragma once
#include "ground/core/context.hpp"
#include "schema/users.hpp"

#include <vector>

namespace pos {

struct MannedTill {
    QString workstation;
    QString user;
    /// The first mode that the user has a right to. The one actually logged in to is recorded nowhere.
    TillMode kind = TillMode::None;
};

/// The workstations of a branch at which a supervisor, a cashier, a vendor or a container clerk is logged in.
std::vector<MannedTill> mannedTills(Context& context, int branch);

/// The earliest open session, of yesterday or today, of the user at a workstation. Blank when there is none.
QString earliestOpenSession(Context& context, const QString& workstation);

} // namespace pos

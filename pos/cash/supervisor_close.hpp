#pragma once
#include "pos/cash/period.hpp"
#include "pos/cash/session_figures.hpp"
#include "pos/sale/document/sale_header.hpp"
#include "shop/company/identity.hpp"

#include <functional>

namespace pos {

struct Till;

struct SessionInCharge {
    QString key;
    QString cashier;
};

/// What a supervisor must hold after taking over the day of the branch's other users.
struct SupervisorClose {
    company::Identity supervisor;
    QString session; ///< the supervisor's own
    QDateTime issued;
    Period period; ///< as the reports name it
    Decimal ownFloat{};
    std::vector<SessionInCharge> sessions{};
    Tally tally{};

    /// With a central cash the tally has every payment as an item, and the next two stay at 0.
    bool central = false;
    CashMovements ofTills{};
    Amounts cashInTills{}; ///< as the cashiers' closes computed it

    /// The day's collection orders that were not collected; absent unless `infoExtra` asks for them.
    std::optional<std::vector<SaleHeader>> pendingOrders{};
};

/// What a supervisor's close was asked, which counts it again as it was made.
struct SupervisorCloseAsked {
    int supervisor = 0;
    bool central = false; ///< taken into a central cash, of the day on which `period` starts
    Period period;        ///< of the closes summed
    QDateTime issued;

    /// Whether it ends the sessions of its day: a central cash's close of the day on which it is made.
    [[nodiscard]] bool endsSessions() const { return central && period.start.date() == issued.date(); }

    friend bool operator==(const SupervisorCloseAsked&, const SupervisorCloseAsked&) = default;
};

/// Counts again, writing nothing, a supervisor's close that was made, as its report showed it. Empty when the
/// supervisor has no session that day.
std::optional<SupervisorClose> countAgain(Till& till, const SupervisorCloseAsked& asked);

/// Sums the stored closes of the sessions that ended within a period, and writes nothing.
/// Empty when the supervisor has no session then, and has been told so.
std::optional<SupervisorClose> sumCashierCloses(Till& till, const Period& period, const QDateTime& issued);

/// Has a session's pending tickets paid or voided. False when some are left.
using SettlePending = std::function<bool(const QString& session)>;

/// Takes the payments of a day's sessions into a central cash. When the day is that of `issued`, it ends each session
/// and at last the supervisor's. Empty when the supervisor has no session then, or leaves a ticket pending.
std::optional<SupervisorClose> closeCentralCash(Till& till, QDate day, const QDateTime& issued,
                                                const SettlePending& settle);

} // namespace pos

#pragma once
#include "pos/cash/supervisor_close.hpp"

/// What a supervisor's close says, once for its two layouts: which blocks, in which order, with which figures.
namespace pos {

/// A figure that the cash in a supervisor's hands is made of. Its label is in title case, as the pages print it.
struct CashFigure {
    QString label;
    Decimal amount;
};

/// What the supervisor holds of a paper in one currency; of cash, also what that amount is made of.
struct Holding {
    int currency = nationalCurrency;
    Decimal amount;
    std::vector<CashFigure> makeUp{};
};

/// A paper of which the supervisor holds something, with a line for each currency that is not zero, and both for cash.
struct HeldPaper {
    QString description;
    std::vector<Holding> amounts;
};

/// The blocks of the report, which describe() hands over in their order. Each layout words and places them its own
/// way.
class SupervisorLayout {
public:
    virtual ~SupervisorLayout() = default;

    /// The title, who closes the day where, when, and the period whose sessions are taken in charge.
    virtual void header() = 0;
    virtual void session(const SessionInCharge& session) = 0;
    virtual void noSession() = 0;
    /// With a central cash, the payments of one paper in use: each of them unless it is cash, then its subtotals.
    virtual void payments(const PaperTotal& paper, bool listsItems) = 0;
    /// Otherwise what is held of each paper.
    virtual void holdings(const std::vector<HeldPaper>& papers) = 0;
    virtual void totals(const Amounts& total) = 0;
    /// Only when the report is to tell the day's collection orders that were not collected.
    virtual void pendingOrders(const std::vector<SaleHeader>& orders) = 0;
};

void describe(const SupervisorClose& close, SupervisorLayout& layout);

} // namespace pos

/*
 * Walks through a supervisor's close once and hands its blocks to a SupervisorLayout in a fixed
 * order, so that each layout says the same things. With a central cash it passes on the payments
 * of each paper in use; otherwise it first works out what the supervisor holds of each paper, and
 * of what the cash is made up.
 */
#include "pos/cash/reports/supervisor_layout.hpp"

namespace pos {
namespace {

/// The supervisor's cash of a currency is the cashiers' cash with their withdrawals back, less their floats, plus the
/// supervisor's own float; floats are in pesos alone.
std::vector<CashFigure> cashMakeUp(const SupervisorClose& close, int currency) {
    std::vector<CashFigure> figures;
    // With an own float of 500, cashiers' floats of 300, 200 withdrawn and 400 in the tills, the
    // cash is 500 - 300 + 200 + 400 = 800. The floats to subtract go in unsigned: their label
    // carries the minus.
    if (currency == nationalCurrency) {
        figures.push_back({"Fondo Inicial", close.ownFloat});
        figures.push_back({"Fondo de Cajas (-)", close.ofTills.openingFloat});
    }
    figures.push_back({"Retiro de Cajas", close.ofTills.withdrawn[currency]});
    figures.push_back({"Monto en Cajas", close.cashInTills[currency]});
    return figures;
}

std::vector<HeldPaper> heldPapers(const SupervisorClose& close) {
    std::vector<HeldPaper> papers;
    for (const PaperTotal& paper : close.tally.papers) {
        HeldPaper held{paper.description, {}};
        for (const int currency : tillCurrencies) {
            // Cash is listed even at zero, with its make-up; another paper only in currencies that
            // are not zero. A paper left with no amounts is dropped.
            if (paper.isCash())
                held.amounts.push_back({currency, paper.computed[currency], cashMakeUp(close, currency)});
            else if (!paper.computed[currency].isZero())
                held.amounts.push_back({currency, paper.computed[currency]});
        }
        if (!held.amounts.empty())
            papers.push_back(std::move(held));
    }
    return papers;
}

} // namespace

void describe(const SupervisorClose& close, SupervisorLayout& layout) {
    layout.header();
    for (const SessionInCharge& session : close.sessions)
        layout.session(session);
    if (close.sessions.empty())
        layout.noSession();
    if (close.central) {
        for (const PaperTotal& paper : close.tally.papersInUse())
            layout.payments(paper, !paper.isCash());
    } else {
        layout.holdings(heldPapers(close));
    }
    layout.totals(close.tally.computed());
    if (close.pendingOrders)
        layout.pendingOrders(*close.pendingOrders);
}

} // namespace pos

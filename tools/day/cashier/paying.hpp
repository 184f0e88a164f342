#pragma once
#include "tools/day/cashier/visit.hpp"
#include "tools/harness/operator/scripted_operator.hpp"

#include <map>

namespace day {

inline const QString paymentScreen = QStringLiteral("Pago en caja");

/// A cashier at the payment screen, who counts for himself what goes into the drawer and what comes out.
class Paying {
public:
    explicit Paying(ScriptedOperator& person);

    /// Goes by what the screen says is missing, so it also finishes a payment that somebody else began.
    void take(const Tender& tender);
    /// Gives the change, if any, and leaves the screen.
    void finish();

    /// The screen still asks for money.
    bool isOwed() const;
    /// "TICKAA 12", as the status line names the sale; blank when it never did while he was at the screen.
    const QString& ticket() const { return ticket_; }
    /// "TICKAA 12,EFEC,1,65.50" for each paper and currency. Nothing when he did not see all of the payment.
    QStringList takings() const;

private:
    /// Notes the sale's name where the status line names it.
    void readsTheSale();
    bool isOpen() const;
    bool shows(const QString& text) const;
    void takeCash(Decimal amount, int currency);
    void takePaper(const Tender& tender, Decimal amount);

    ScriptedOperator& person_;
    QString ticket_;
    /// What the status line said instead, where it never named the sale: the audit tells it as the sale named.
    QString shown_;
    bool sawItAll_;
    std::map<std::pair<QString, int>, Decimal> drawer_;
};

} // namespace day

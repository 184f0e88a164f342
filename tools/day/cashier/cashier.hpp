#pragma once
#include "tools/day/cashier/visit.hpp"
#include "tools/harness/counter/counter.hpp"

#include <functional>
#include <set>

namespace day {

/// Works one till through its screens, and knows only what they show. Any screen or box that a cashier would not
/// expect there is a ScriptError.
class Cashier {
public:
    /// `onAQueue`: the till prints on a print queue, whose printer may stop, hold its jobs or not answer.
    /// `settlingPending` is told each time that he sets about settling what the till has pending, before he does.
    Cashier(Counter& counter, int till, bool onAQueue = false, std::function<void()> settlingPending = {});

    /// Starts the program, logs in and settles whatever a crash left pending.
    void open();
    void serve(const Visit& visit);
    /// Settles what is pending, closes the session and ends the program.
    void close();
    /// Starts the program the morning after the day, logs in, reads what it tells and ends it.
    void lookIn();

    /// What he has counted into the drawer, for sales that he saw through to the end, since he was last asked.
    QStringList takings() { return std::exchange(takings_, {}); }
    /// The sales that a login told him it had voided as unfinished, "TICKAA 7", since he was last asked.
    QStringList voidedAtLogin() { return std::exchange(voidedAtLogin_, {}); }

private:
    /// `cash` is what he puts in the drawer when the login opens his session: none when blank.
    void logIn(const QString& name, ui::Key mode, const QString& cash = "3000");
    void noteVoidedSale();
    void leaveOrder(const Visit& visit);
    void pickUpOrder();
    void ringUp(const std::vector<Item>& items);
    void voidFirstLine();
    void voidSale();
    void agreeTerms(const Visit& visit);
    void identifyLargeBuyer();
    void charge(const Visit& visit);
    void pay(const std::vector<Tender>& tenders);
    void settlePending(const std::vector<Tender>& tenders);
    /// Reads what the till found out of a confirmation whose connection was lost, and settles the sale if it was not
    /// kept.
    void meetLostConfirmation(const std::vector<Tender>& tenders);
    void collectOrder(const std::vector<Tender>& tenders);
    void withdraw();
    void seeCustomerOff();
    ScriptedOperator& authorise(pos::Permission permission, Step step = {});

    Counter& counter_;
    ScriptedOperator& person_;
    int till_;
    QStringList takings_;
    /// The sales whose money he has counted. One may come back to the payment screen, as a confirmation whose
    /// connection was lost leaves it pending with its payments: then he hands over no money again.
    std::set<QString> counted_;
    QStringList voidedAtLogin_;
    std::function<void()> settlingPending_;
};

} // namespace day

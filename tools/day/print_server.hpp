#pragma once
#include "tools/day/plan.hpp"
#include "tools/print_queue/print_queue.hpp"

#include <QDir>

#include <map>

namespace day {

/// The shop's print server, a private queue whose printer puts each job out into a folder as the PDF file that it was
/// given, and the faults that it meets. The tills reach it through a relay, which can lose its answers, and which holds
/// them back while the day changes the queue behind their backs.
class PrintServer {
public:
    /// As a shop's server keeps them by default, its finished ones too, letting go of the oldest.
    static constexpr int keptJobs = 500;

    /// Throws when the machine cannot run one.
    PrintServer(const QDir& folder, const QString& printsInto);

    /// Where the tills find it, as CUPS_SERVER names it.
    [[nodiscard]] QString socket() const;
    /// Strikes it with the fault, and mends it once the fault has lasted.
    void suffers(const PrinterFault& fault);
    /// Returns once every job has come out, every fault mended by then: false when they had not after a few minutes.
    [[nodiscard]] bool finish() const;

    /// Of each kind, by its name.
    [[nodiscard]] const std::map<QString, int>& faults() const { return faults_; }
    [[nodiscard]] int answersLost() const { return relay_->answersLost(); }
    /// Restarts without the history that kept it all the same, as a job in it was still to print.
    [[nodiscard]] int historiesKept() const { return historiesKept_; }
    /// Each moment at which it took its history away: started again without it, or the printer made again.
    [[nodiscard]] const std::vector<QDateTime>& historiesTaken() const { return historiesTaken_; }

private:
    /// Runs `change` while nothing reaches the server, once every job that it took has come out, however long that
    /// takes: what a job that it had still to print would lose is the server's loss, not a till's. A fault that held
    /// the jobs for seconds on a day of many tills leaves a backlog that takes longer than that to print. Throws when
    /// they have not come out after a few minutes.
    void behindTheTillsBacks(const std::function<void()>& change);

    QString relaySocket_;
    tools::PrivatePrintQueue queue_;
    std::optional<tools::PrintServerRelay> relay_;
    std::map<QString, int> faults_;
    int historiesKept_ = 0;
    std::vector<QDateTime> historiesTaken_;
};

} // namespace day

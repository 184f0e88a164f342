#include "tools/day/plan.hpp"

#include "ground/core/random.hpp"

#include <algorithm>

namespace day {
namespace {

// About what they take. A restart after a kill that left a ticket pending takes as much as a sale.
constexpr int statementsOfSale = 200;
constexpr int statementsOfOpeningOrClosing = 40;
constexpr int millisecondsPerJob = 100;

Kill drawKill(Random& random, const Job& job) {
    if (random.between(1, 4) == 1)
        return {.millisecond = random.between(0, millisecondsPerJob)};
    return {.statement =
                random.between(1, job.kind == Job::Kind::Serve ? statementsOfSale : statementsOfOpeningOrClosing)};
}

/// Drawn apart from the other faults, so that those of a seed stay where they were. A server that stands still is given
/// more than the till's deadline for an exchange, and up to two of its tries again.
std::vector<PrinterFault> printerFaultsOf(const Plan& plan) {
    constexpr int shortest = 2000;
    constexpr int longest = 8000;
    constexpr int longestFreeze = 12'000;
    constexpr int kinds = static_cast<int>(PrinterFault::Kind::AnswersLost) + 1;
    Random random(plan.seed ^ 0x9121e7e5U);
    std::vector<PrinterFault> faults;
    for (int fault = 0; fault < plan.printerFaults; ++fault) {
        const int due = random.between(1, plan.sales);
        const auto kind = static_cast<PrinterFault::Kind>(random.between(0, kinds - 1));
        const int length = kind == PrinterFault::Kind::Frozen ? random.between(shortest + 1000, longestFreeze)
                                                              : random.between(shortest, longest);
        faults.push_back({.due = due, .kind = kind, .length = std::chrono::milliseconds(length)});
    }
    std::ranges::stable_sort(faults, {}, &PrinterFault::due);
    return faults;
}

} // namespace

Schedule scheduleOf(const Plan& plan) {
    Schedule schedule;
    schedule.tills.resize(plan.tills, {{Job::Kind::Open}});
    for (int customer = 0; customer < plan.sales; ++customer)
        schedule.tills[customer % plan.tills].push_back({Job::Kind::Serve, customer + 1});
    for (std::vector<Job>& jobs : schedule.tills)
        jobs.push_back({Job::Kind::Close});

    Random random(plan.seed);
    Job* last = nullptr;
    for (int kill = 1; kill <= plan.kills; ++kill) {
        if (kill % 4 == 0) {
            schedule.daemonKills.push_back(random.between(1, plan.sales));
            continue;
        }
        // Now and then a till dies again while it recovers, or as it closes.
        std::vector<Job>& jobs = schedule.tills[random.between(0, plan.tills - 1)];
        const int turn = random.between(1, 10);
        if (turn == 1 && jobs.back().kills.size() < 3) // each may cost one of a cashier's ten sessions of the day
            last = &jobs.back();
        else if (turn > 3 || !last || last->kind == Job::Kind::Close)
            last = &jobs[random.between(0, static_cast<int>(jobs.size()) - 1)];
        last->kills.push_back(drawKill(random, *last));
    }
    std::ranges::sort(schedule.daemonKills);
    // Drawn apart, so that a seed's kills fall where they fell before there were cuts.
    Random cuts(plan.seed ^ 0x5eedc0deU);
    for (int cut = 0; cut < plan.cuts; ++cut)
        schedule.cuts.push_back(cuts.between(1, plan.sales));
    std::ranges::sort(schedule.cuts);
    // Apart again, so that the kills and the cuts of a seed stay where they were.
    constexpr int shortestFullDisk = 2000;
    constexpr int longestFullDisk = 6000;
    Random faults(plan.seed ^ 0xd15cf011U);
    for (int drop = 0; drop < plan.drops; ++drop) {
        // One in four drops the daemon's, as one kill in four kills it.
        const int due = faults.between(1, plan.sales);
        const int till = faults.between(1, 4) == 1 ? 0 : faults.between(1, plan.tills);
        schedule.drops.push_back({.due = due, .till = till});
    }
    for (int full = 0; full < plan.fullDisks; ++full) {
        schedule.fullDisks.push_back(
            {.due = faults.between(1, plan.sales),
             .length = std::chrono::milliseconds(faults.between(shortestFullDisk, longestFullDisk))});
    }
    for (std::vector<Fault>* kind : {&schedule.drops, &schedule.fullDisks})
        std::ranges::stable_sort(*kind, {}, &Fault::due);
    schedule.printerFaults = printerFaultsOf(plan);
    return schedule;
}

QString nameOf(PrinterFault::Kind kind) {
    using enum PrinterFault::Kind;
    switch (kind) {
    case Stopped: return "a stopped printer";
    case Held: return "held jobs";
    case Frozen: return "a frozen print server";
    case Restarted: return "a print server restarted with its history";
    case RestartedAfresh: return "a print server restarted without its history";
    case Remade: return "a printer deleted and made again";
    case AnswersLost: return "lost answers of the print server";
    }
    return {};
}

} // namespace day

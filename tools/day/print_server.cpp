#include "tools/day/print_server.hpp"

#include <QDeadlineTimer>
#include <QThread>

#include <stdexcept>
#include <thread>

namespace day {
namespace {

/// The longest that the day waits for the jobs that the queue took to come out, far longer than any fault lasts.
constexpr std::chrono::minutes longestBacklog{3};
/// A round of a till's tries at a server that answers again: it tries every 5 seconds, an attempt under way taking 8
/// at most.
constexpr std::chrono::seconds tillsRound{15};

} // namespace

PrintServer::PrintServer(const QDir& folder, const QString& printsInto)
    // At the server's own default of jobs kept, 500, as a shop's server is: the day's tills, which sell every few
    // milliseconds, fill it in the seconds that its printer is stopped, and a full queue lets go of its finished jobs
    // to make room. What proves that a voucher never came out is then the till's to find, as in a shop.
    : relaySocket_(folder.filePath("relay.sock")),
      queue_(folder.path(), {.keptJobs = keptJobs, .printsInto = printsInto}) {
    if (queue_.unavailable())
        throw std::runtime_error("no print queue: " + queue_.unavailable()->toStdString());
    relay_.emplace(relaySocket_, queue_.socket());
}

QString PrintServer::socket() const {
    return relaySocket_;
}

void PrintServer::suffers(const PrinterFault& fault) {
    using enum PrinterFault::Kind;
    const auto lasts = [&] { std::this_thread::sleep_for(fault.length); };
    switch (fault.kind) {
    case Stopped:
        queue_.stops("Sin papel");
        lasts();
        queue_.starts();
        break;
    case Held:
        queue_.holdsJobs();
        lasts();
        queue_.releases();
        break;
    case Frozen:
        queue_.hangs();
        lasts();
        queue_.answers();
        break;
    case Restarted: queue_.restarts(true); break;
    case RestartedAfresh:
        behindTheTillsBacks([this] {
            if (!queue_.restarts(false))
                ++historiesKept_;
            else
                historiesTaken_.push_back(QDateTime::currentDateTime());
        });
        break;
    case Remade:
        // The printer's jobs go with it, the finished ones too.
        behindTheTillsBacks([this] {
            queue_.remakes("caja");
            historiesTaken_.push_back(QDateTime::currentDateTime());
        });
        break;
    case AnswersLost:
        relay_->losesAnswers(true);
        lasts();
        relay_->losesAnswers(false);
        break;
    }
    if (queue_.unavailable())
        throw std::runtime_error("the print server did not start again: " + queue_.unavailable()->toStdString());
    ++faults_[nameOf(fault.kind)];
}

bool PrintServer::finish() const {
    return queue_.waitUntilFinished("caja", longestBacklog);
}

void PrintServer::behindTheTillsBacks(const std::function<void()>& change) {
    // A till that handed a job over without hearing the answer, as to a server that froze, asks the queue at its next
    // attempt whether it has the job: a round of tries passes first, with the server answering, so that the history
    // that tells is still there. Lost meanwhile, it would leave the till rightly in doubt, printing a copy of what may
    // never have come out, for the server's loss.
    std::this_thread::sleep_for(tillsRound);
    // What a till is handing over goes on to its end first: a job cut off on its way is lost to the server, and the
    // till, which cannot tell then, prints a copy of what never came out.
    relay_->takesNoNewConnections(true);
    const QDeadlineTimer exchangesEnd(std::chrono::seconds(30));
    while (relay_->openConnections() > 0 && !exchangesEnd.hasExpired())
        QThread::msleep(10);
    relay_->holds(true);
    if (!queue_.waitUntilFinished("caja", longestBacklog)) {
        relay_->holds(false);
        relay_->takesNoNewConnections(false);
        throw std::runtime_error("the print queue had not printed what it took after three minutes");
    }
    change();
    relay_->holds(false);
    relay_->takesNoNewConnections(false);
}

} // namespace day

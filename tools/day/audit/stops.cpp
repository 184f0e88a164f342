#include "tools/day/audit/stops.hpp"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>
#include <limits>
#include <optional>

namespace audit {
namespace {

/// Whether a stop of its till, a kill, a cut or a fault, explains a printout that is missing. A till stamps what it
/// confirms with the moment that its job began, to the second, so a stop from a second before that to the end of the
/// stop does. A till also prints in the order in which it confirms, each while its job may have gone on to the next
/// sales: a stop later still does too, if the till printed nothing of the kind of what it confirmed later (a second
/// later at least) before the stop.
bool wasInterrupted(const Interruption* stop, const std::vector<QDateTime>& printedByTill, const QDateTime& confirmed) {
    if (stop == nullptr)
        return false;
    if (confirmed >= stop->from.addSecs(-1))
        return true;
    const auto later = std::ranges::upper_bound(printedByTill, confirmed);
    return later == printedByTill.end() || *later > stop->to;
}

/// Whether the till of `user` was started again after a stop that ended at or after `confirmed`: its next login then
/// printed what the stop left unprinted.
bool startedAgainAfter(const std::vector<Interruption>& interruptions, int user, const QDateTime& confirmed) {
    return std::ranges::any_of(interruptions, [&](const Interruption& stop) {
        return stop.user == user && stop.startedAgain && stop.to >= confirmed;
    });
}

} // namespace

QDateTime momentOf(const QString& stored) {
    return QDateTime::fromString(QString(stored).replace(' ', 'T').left(19), Qt::ISODate);
}

const Interruption* nextStopOf(const std::vector<Interruption>& interruptions, int user, const QDateTime& confirmed) {
    const Interruption* next = nullptr;
    for (const Interruption& stop : interruptions) {
        if ((stop.user == 0 || stop.user == user) && stop.to >= confirmed && (!next || stop.to < next->to))
            next = &stop;
    }
    return next;
}

bool excusedByStop(const std::vector<Interruption>& interruptions, int user,
                   const std::vector<QDateTime>& printedByTill, const QDateTime& confirmed) {
    return wasInterrupted(nextStopOf(interruptions, user, confirmed), printedByTill, confirmed) &&
           !startedAgainAfter(interruptions, user, confirmed);
}

namespace {

struct Job {
    int generation = 0;
    int number = 0;
};

std::optional<Job> jobOf(const QString& fileName) {
    static const QRegularExpression named(R"(^(?:g(\d+)-)?(\d+)-)");
    const QRegularExpressionMatch match = named.match(fileName);
    if (!match.hasMatch())
        return std::nullopt;
    return Job{match.captured(1).toInt(), match.captured(2).toInt()};
}

} // namespace

PrintHistory::PrintHistory(const QString& pdfFolder, const Witnessed& witnessed) : witnessed_(witnessed) {
    if (witnessed.printerKeptJobs == 0)
        return;
    for (const QFileInfo& file : QDir(pdfFolder).entryInfoList({"*.pdf"}, QDir::Files)) {
        if (const std::optional<Job> job = jobOf(file.fileName()))
            outByGeneration_[job->generation].emplace_back(file.lastModified(), job->number);
    }
    for (auto& [generation, out] : outByGeneration_) {
        std::ranges::sort(out);
        for (std::size_t at = 1; at < out.size(); ++at)
            out[at].second = std::max(out[at].second, out[at - 1].second);
    }
}

bool PrintHistory::witnessGone(const QDateTime& confirmed, const QFileInfo& copy) const {
    // A till's clock runs ahead of the world's by its cashier's pauses, a few seconds at most.
    constexpr int tillsClockAhead = 10;
    if (std::ranges::any_of(witnessed_.printerHistoriesTaken, [&](const QDateTime& taken) {
            return taken >= confirmed.addSecs(-tillsClockAhead) && taken <= copy.lastModified();
        }))
        return true;
    const std::optional<Job> copied = jobOf(copy.fileName());
    const auto out = outByGeneration_.find(copied ? copied->generation : 0);
    if (!copied || out == outByGeneration_.end())
        return false;
    // The newest job out by the sale, by the till's clock, which is ahead: a job at least as new as any that the
    // server held then, or nearly so. The copy's job was made once the server had let go of it, and of all before it.
    const auto atSale = std::ranges::upper_bound(out->second, std::pair(confirmed, std::numeric_limits<int>::max()));
    if (atSale == out->second.begin())
        return false;
    return copied->number - std::prev(atSale)->second > witnessed_.printerKeptJobs;
}

QString nextStopAfter(const std::vector<Interruption>& interruptions, int user, const QDateTime& confirmed) {
    const Interruption* stop = nextStopOf(interruptions, user, confirmed);
    const auto time = [](const QDateTime& moment) { return moment.toString("HH:mm:ss.zzz"); };
    return stop ? QString("; its till was next stopped from %1 to %2").arg(time(stop->from), time(stop->to))
                : QString();
}

} // namespace audit

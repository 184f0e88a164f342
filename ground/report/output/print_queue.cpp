#include "ground/report/output/print_queue.hpp"

#include <QRandomGenerator>

#include <cups/cups.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace report {
namespace {

constexpr QChar part = '/';

/// Long enough that no two jobs of the shop's queues share one, short enough to read in the queue's list.
QString token() {
    static constexpr std::string_view letters = "23456789ABCDEFGHJKLMNPQRSTUVWXYZ";
    constexpr int length = 8;
    // The system's own source: a shop's chance may be seeded alike on two tills, and their jobs must still differ.
    QRandomGenerator& random = *QRandomGenerator::system();
    QString text;
    for (int n = 0; n < length; ++n)
        text += QChar::fromLatin1(letters[random.bounded(static_cast<quint32>(letters.size()))]);
    return text;
}

/// A job that the queue has done with, and may let go of when its history is full or old.
bool isFinished(const cups_job_t& job) {
    return job.state >= IPP_JSTATE_CANCELED;
}

/// Whether the queue kept every job handed over since the moment: it still holds one that had finished by then, and
/// it lets jobs go in the order in which they finish; or it never let one go, its jobs numbered from the first without
/// a gap.
bool keepsEverythingSince(std::span<const cups_job_t> jobs, const QDateTime& moment) {
    const qint64 noted = moment.toSecsSinceEpoch();
    // A second stamped as the moment's may have ended after it.
    if (std::ranges::any_of(jobs, [noted](const cups_job_t& job) {
            return isFinished(job) && job.completed_time > 0 && job.completed_time < noted;
        }))
        return true;
    if (jobs.empty())
        return false; // a queue that was never used and one that forgets every job at once look alike
    std::vector<int> numbers;
    for (const cups_job_t& job : jobs)
        numbers.push_back(job.id);
    std::ranges::sort(numbers);
    return numbers.front() == 1 && numbers.back() == static_cast<int>(numbers.size());
}

/// A job whose name the queue does not say: it keeps a job's name from anyone but its owner unless told otherwise, and
/// says "untitled" in its place, as of one handed over with none.
bool nameIsHidden(const cups_job_t& job) {
    const QString title = QString::fromUtf8(job.title);
    return title.isEmpty() || title.compare("untitled", Qt::CaseInsensitive) == 0;
}

Printer::Outcome outcomeAmong(std::span<const cups_job_t> jobs, const QueuedJob& wanted) {
    std::optional<Printer::Outcome> found;
    bool namesHidden = false;
    for (const cups_job_t& job : jobs) {
        namesHidden = namesHidden || nameIsHidden(job);
        if (QString::fromUtf8(job.title) != wanted.name || QString::fromUtf8(job.dest) != wanted.queue)
            continue;
        // Waiting, held or printing, it comes out in its turn.
        if (job.state != IPP_JSTATE_CANCELED && job.state != IPP_JSTATE_ABORTED)
            return Printer::Outcome::Printed;
        found = Printer::Outcome::NotPrinted;
    }
    if (found)
        return *found;
    // Among jobs whose names it does not say, the job may be one of them: as the program of another user of the
    // system, or of another run, may have handed it over.
    if (namesHidden)
        return Printer::Outcome::Unknown;
    return keepsEverythingSince(jobs, wanted.noted) ? Printer::Outcome::NotPrinted : Printer::Outcome::Unknown;
}

} // namespace

QueuedJob QueuedJob::named(const QString& printer, const QString& title) {
    return {.queue = printer.section(part, 0, 0),
            .name = (title.simplified() + ' ' + token()).trimmed(),
            .noted = QDateTime::currentDateTimeUtc()};
}

std::optional<QueuedJob> QueuedJob::read(const QString& text) {
    QueuedJob job{.queue = text.section(part, 0, 0),
                  .name = text.section(part, 2),
                  .noted = QDateTime::fromString(text.section(part, 1, 1), Qt::ISODate)};
    if (job.queue.isEmpty() || job.name.isEmpty() || !job.noted.isValid())
        return std::nullopt;
    return job;
}

QString QueuedJob::text() const {
    return queue + part + noted.toUTC().toString(Qt::ISODate) + part + name;
}

Printer::Outcome outcomeInQueue(const QueuedJob& job) {
    // Not the library's own half a minute: a login that asks waits for the answer.
    constexpr int patience = 5000;
    const std::unique_ptr<http_t, decltype(&httpClose)> server(
        httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, patience, nullptr), &httpClose);
    if (!server)
        return Printer::Outcome::Unknown;
    cups_job_t* jobs = nullptr;
    // Every queue's, finished ones too: the numbers and the history are the server's.
    const int count = cupsGetJobs2(server.get(), &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
    if (count < 0)
        return Printer::Outcome::Unknown;
    const std::unique_ptr<cups_job_t, std::function<void(cups_job_t*)>> held(
        jobs, [count](cups_job_t* each) { cupsFreeJobs(count, each); });
    return outcomeAmong(std::span(jobs, static_cast<std::size_t>(count)), job);
}

} // namespace report

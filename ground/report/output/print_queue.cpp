#include "ground/report/output/print_queue.hpp"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <cups/cups.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace report {
namespace {

constexpr QChar part = '/';
constexpr QChar witnessPart = '-';
const QString noWitness = QStringLiteral("-");

/// Long enough for a server that answers, short enough for a login that waits: the connection and every wait for an
/// answer are bound by it, not by the library's own minute, which a server that hangs takes in full, and more than
/// once.
constexpr int patienceMs = 2000;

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

using Server = std::unique_ptr<http_t, decltype(&httpClose)>;

Server connectToServer() {
    Server server(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, patienceMs, nullptr),
                  &httpClose);
    if (server)
        httpSetTimeout(server.get(), patienceMs / 1000.0, nullptr, nullptr);
    return server;
}

/// Every queue's jobs, finished ones too: the numbers and the history are the server's. Empty when it did not answer.
class ListedJobs {
public:
    explicit ListedJobs(http_t* server) : count_(cupsGetJobs2(server, &jobs_, nullptr, 0, CUPS_WHICHJOBS_ALL)) {}
    ListedJobs(const ListedJobs&) = delete;
    ListedJobs& operator=(const ListedJobs&) = delete;
    ~ListedJobs() { cupsFreeJobs(std::max(count_, 0), jobs_); }

    [[nodiscard]] bool answered() const { return count_ >= 0; }
    [[nodiscard]] std::span<const cups_job_t> jobs() const {
        return {jobs_, static_cast<std::size_t>(std::max(count_, 0))};
    }

private:
    cups_job_t* jobs_ = nullptr;
    int count_;
};

/// A job that the server has done with, and may let go of when its history is full or old.
bool isFinished(const cups_job_t& job) {
    return job.state >= IPP_JSTATE_CANCELED;
}

QueuedJob::Witness witnessOf(const cups_job_t& job) {
    return {.number = job.id, .created = static_cast<qint64>(job.creation_time)};
}

/// The job that the server finished last, which it lets go of after every job that finishes later.
std::optional<QueuedJob::Witness> newestFinished(std::span<const cups_job_t> jobs) {
    const cups_job_t* newest = nullptr;
    for (const cups_job_t& job : jobs) {
        if (isFinished(job) &&
            (!newest || std::pair(job.completed_time, job.id) > std::pair(newest->completed_time, newest->id)))
            newest = &job;
    }
    return newest ? std::optional(witnessOf(*newest)) : std::nullopt;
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
    bool witnessKept = false;
    for (const cups_job_t& job : jobs) {
        namesHidden = namesHidden || nameIsHidden(job);
        witnessKept = witnessKept || (wanted.witness && witnessOf(job) == *wanted.witness);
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
    if (namesHidden || !witnessKept)
        return Printer::Outcome::Unknown;
    return Printer::Outcome::NotPrinted;
}

std::optional<QString> stoppedAt(http_t* server, const QString& queue) {
    const std::unique_ptr<cups_dest_t, std::function<void(cups_dest_t*)>> destination(
        cupsGetNamedDest(server, queue.isEmpty() ? nullptr : queue.toUtf8().constData(), nullptr),
        [](cups_dest_t* each) { cupsFreeDests(1, each); });
    if (!destination)
        return std::nullopt;
    const auto option = [&](const char* name) {
        return QString::fromUtf8(cupsGetOption(name, destination->num_options, destination->options));
    };
    if (option("printer-state").toInt() != IPP_PSTATE_STOPPED)
        return std::nullopt;
    const QString said = option("printer-state-message").trimmed();
    return "la impresora " + QString::fromUtf8(destination->name) + " está detenida" +
           (said.isEmpty() ? QString() : " (" + said + ')');
}

} // namespace

QueuedJob QueuedJob::named(const QString& printer, const QString& title) {
    QueuedJob job{.queue = printer.section(part, 0, 0),
                  .name = (title.simplified() + ' ' + token()).trimmed(),
                  .noted = QDateTime::currentDateTimeUtc()};
    if (const Server server = connectToServer()) {
        if (const ListedJobs listed(server.get()); listed.answered())
            job.witness = newestFinished(listed.jobs());
    }
    return job;
}

std::optional<QueuedJob> QueuedJob::read(const QString& text) {
    // Noted before there were witnesses, a job had none: "queue/moment/name".
    static const QRegularExpression witness(R"(^(-|(\d+)-(\d+))$)");
    const QRegularExpressionMatch match = witness.match(text.section(part, 2, 2));
    QueuedJob job{.queue = text.section(part, 0, 0),
                  .name = text.section(part, match.hasMatch() ? 3 : 2),
                  .noted = QDateTime::fromString(text.section(part, 1, 1), Qt::ISODate)};
    if (match.hasMatch() && match.hasCaptured(2))
        job.witness = Witness{.number = match.captured(2).toInt(), .created = match.captured(3).toLongLong()};
    if (job.queue.isEmpty() || job.name.isEmpty() || !job.noted.isValid())
        return std::nullopt;
    return job;
}

QString QueuedJob::text() const {
    const QString witnessed =
        witness ? QString::number(witness->number) + witnessPart + QString::number(witness->created) : noWitness;
    return queue + part + noted.toUTC().toString(Qt::ISODate) + part + witnessed + part + name;
}

Printer::Account accountOfServer(std::span<const QueuedJob> jobs, const std::optional<QString>& queue) {
    Printer::Account account{.outcomes = std::vector(jobs.size(), Printer::Outcome::Unknown)};
    const Server server = connectToServer();
    if (!server)
        return account;
    // A server that did not answer one question in time is asked no other.
    if (!jobs.empty()) {
        const ListedJobs listed(server.get());
        if (!listed.answered())
            return account;
        std::ranges::transform(jobs, account.outcomes.begin(),
                               [&listed](const QueuedJob& job) { return outcomeAmong(listed.jobs(), job); });
    }
    if (queue)
        account.stopped = stoppedAt(server.get(), *queue);
    return account;
}

std::optional<QString> stoppedQueue(const QString& queue) {
    return accountOfServer({}, queue).stopped;
}

} // namespace report

#include "ground/report/output/print_queue.hpp"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <cups/cups.h>

#include <algorithm>
#include <condition_variable>
#include <csignal>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

namespace report {
namespace {

using Moment = std::chrono::steady_clock::time_point;

constexpr QChar part = '/';
constexpr QChar witnessPart = '-';
const QString noWitness = QStringLiteral("-");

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

/// One exchange with the print server, every question of which ends by one deadline, whatever the server does.
///
/// The library asks a callback after each silence of a moment whether to go on waiting, which ends a server that says
/// nothing, in the handshake of an encrypted connection too; one that answers a byte at a time is never silent for
/// long, so at the deadline a watch of its own shuts the connection for reading, which ends any wait for an answer at
/// once. Writes go into the socket's buffer, and a server that takes none is silent. A server that closes the
/// connection as the program writes would end the program with SIGPIPE: the exchange keeps it from its thread, and
/// takes it away, while it lasts.
class Exchange {
public:
    explicit Exchange(Moment until) : until_(until) {
        blockBrokenPipes();
        // A question to the person on the terminal, which the library would ask of a server that wants a password, is
        // one that no till can answer.
        cupsSetPasswordCB2([](const char*, http_t*, const char*, const char*, void*) -> const char* { return nullptr; },
                           nullptr);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until_ - now());
        if (left <= std::chrono::milliseconds::zero())
            return;
        // Made unconnected, so that the watch on silences is set before the connection and its encryption's
        // handshake, which a server that takes the connection and never speaks would otherwise hold a minute.
        server_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 0, nullptr);
        if (!server_)
            return;
        constexpr double silence = 0.1;
        httpSetTimeout(server_, silence, &Exchange::goesOn, this);
        if (httpReconnect2(server_, static_cast<int>(left.count()), nullptr) != 0) {
            httpClose(std::exchange(server_, nullptr));
            return;
        }
        watched_ = ::dup(httpGetFd(server_));
        watch_ = std::thread([this] { shutAtTheDeadline(); });
    }

    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;

    ~Exchange() {
        if (watch_.joinable()) {
            {
                const std::scoped_lock lock(mutex_);
                ended_ = true;
            }
            ended.notify_all();
            watch_.join();
        }
        if (watched_ >= 0)
            ::close(watched_);
        if (server_)
            httpClose(server_);
        restoreBrokenPipes();
    }

    /// The connection, while there is time left on it; null when no server was reached in time.
    [[nodiscard]] http_t* server() const { return expired() ? nullptr : server_; }
    /// Whether the deadline has passed: what was asked then went unanswered, and nothing more is asked.
    [[nodiscard]] bool expired() const { return now() >= until_; }

private:
    static Moment now() { return std::chrono::steady_clock::now(); }

    static int goesOn(http_t*, void* exchange) { return static_cast<Exchange*>(exchange)->expired() ? 0 : 1; }

    void shutAtTheDeadline() {
        std::unique_lock lock(mutex_);
        if (!ended.wait_until(lock, until_, [this] { return ended_; }))
            ::shutdown(watched_, SHUT_RD);
    }

    void blockBrokenPipes() {
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        pipePending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe, &previousMask_);
    }

    void restoreBrokenPipes() {
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        if (!pipePending_) {
            const timespec none{};
            while (sigtimedwait(&pipe, nullptr, &none) == SIGPIPE) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
    }

    Moment until_;
    http_t* server_ = nullptr;
    int watched_ = -1; ///< the connection's socket, under a descriptor of the watch's own, which nothing else reuses
    std::thread watch_;
    std::mutex mutex_;
    std::condition_variable ended;
    bool ended_ = false;
    sigset_t previousMask_{};
    bool pipePending_ = false;
};

/// A queue's jobs, finished ones too: the numbers and the history are the server's. Empty when it did not answer in
/// time, or has no such queue. The library lists so many jobs at most, the oldest first, however many the server keeps:
/// a list that long may lack the newest.
class ListedJobs {
public:
    ListedJobs(const Exchange& exchange, const QString& queue) {
        if (http_t* server = exchange.server())
            count_ = cupsGetJobs2(server, &jobs_, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
        answered_ = count_ >= 0 && !exchange.expired();
    }

    /// Whether it holds every job of the queue: the library's list stops at 500.
    [[nodiscard]] bool isWhole() const { return count_ < 500; }
    ListedJobs(const ListedJobs&) = delete;
    ListedJobs& operator=(const ListedJobs&) = delete;
    ~ListedJobs() { cupsFreeJobs(std::max(count_, 0), jobs_); }

    [[nodiscard]] bool answered() const { return answered_; }
    [[nodiscard]] std::span<const cups_job_t> jobs() const {
        return {jobs_, static_cast<std::size_t>(std::max(count_, 0))};
    }

private:
    cups_job_t* jobs_ = nullptr;
    int count_ = -1;
    bool answered_ = false;
};

/// A job that the server has done with, and may let go of when its queue's history is full or old.
bool isFinished(const cups_job_t& job) {
    return job.state >= IPP_JSTATE_CANCELED;
}

QueuedJob::Witness witnessOf(const cups_job_t& job) {
    return {.number = job.id, .created = static_cast<qint64>(job.creation_time)};
}

/// The job that the queue finished last, which it lets go of after every job that finishes later.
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

/// Among a queue's jobs: `whole` when they are every job that it keeps.
Printer::Outcome outcomeAmong(std::span<const cups_job_t> jobs, bool whole, const QueuedJob& wanted) {
    std::optional<Printer::Outcome> found;
    bool namesHidden = false;
    bool witnessKept = false;
    for (const cups_job_t& job : jobs) {
        namesHidden = namesHidden || nameIsHidden(job);
        witnessKept = witnessKept || (wanted.witness && witnessOf(job) == *wanted.witness);
        if (QString::fromUtf8(job.title) != wanted.name)
            continue;
        // Waiting, held or printing, it comes out in its turn.
        if (job.state != IPP_JSTATE_CANCELED && job.state != IPP_JSTATE_ABORTED)
            return Printer::Outcome::Printed;
        found = Printer::Outcome::NotPrinted;
    }
    if (found)
        return *found;
    // Among jobs whose names it does not say, the job may be one of them: as the program of another user of the
    // system, or of another run, may have handed it over. A list cut short may have left it out.
    if (namesHidden || !witnessKept || !whole)
        return Printer::Outcome::Unknown;
    return Printer::Outcome::NotPrinted;
}

QByteArray uriOf(const QString& queue) {
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                     queue.toUtf8().constData());
    return uri;
}

using Response = std::unique_ptr<ipp_t, decltype(&ippDelete)>;

bool succeeded(const Response& response) {
    return response && ippGetStatusCode(response.get()) <= IPP_STATUS_OK_CONFLICTING;
}

QString stringOf(ipp_t* response, const char* name) {
    ipp_attribute_t* attribute = ippFindAttribute(response, name, IPP_TAG_ZERO);
    return attribute ? QString::fromUtf8(ippGetString(attribute, 0, nullptr)).trimmed() : QString();
}

/// What the server says the usual queue is: the one that the user's own options name, else the server's. Blank when
/// it has none, and nothing when it did not answer.
std::optional<QString> usualQueue(const Exchange& exchange) {
    http_t* server = exchange.server();
    if (!server)
        return std::nullopt;
    const std::unique_ptr<cups_dest_t, void (*)(cups_dest_t*)> destination(
        cupsGetNamedDest(server, nullptr, nullptr), [](cups_dest_t* each) { cupsFreeDests(1, each); });
    if (destination)
        return QString::fromUtf8(destination->name);
    if (exchange.expired() || cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND)
        return std::nullopt;
    return QString();
}

Printer::Delay unansweredAt(const QString& queue) {
    return {.cause = Printer::Delay::Cause::Unanswered,
            .said = queue.isEmpty() ? QString("la impresora no responde") : "la impresora " + queue + " no responde"};
}

/// What the cashier must be told of a queue that is stopped, or whose server did not answer in time; nothing of one
/// that prints.
std::optional<Printer::Delay> stoppedAt(const Exchange& exchange, const QString& queue) {
    http_t* server = exchange.server();
    if (!server)
        return unansweredAt(queue);
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uriOf(queue).constData());
    static const char* const wanted[] = {"printer-state", "printer-state-message"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", std::size(wanted), nullptr,
                  wanted);
    const Response response(cupsDoRequest(server, request, "/"), &ippDelete);
    if (exchange.expired() || (!response && httpError(server) != 0))
        return unansweredAt(queue);
    if (!succeeded(response))
        return std::nullopt;
    ipp_attribute_t* state = ippFindAttribute(response.get(), "printer-state", IPP_TAG_ENUM);
    if (!state || ippGetInteger(state, 0) != IPP_PSTATE_STOPPED)
        return std::nullopt;
    const QString said = stringOf(response.get(), "printer-state-message");
    return Printer::Delay{.cause = Printer::Delay::Cause::Stopped,
                          .said = "la impresora " + queue + " está detenida" +
                                  (said.isEmpty() ? QString() : " (" + said + ')')};
}

Handover unanswered(const PaperJob& job) {
    Printer::Delay delay = unansweredAt(job.queue);
    // What an earlier attempt handed over may have reached the server before it fell silent.
    delay.mayHaveArrived = job.noted.has_value();
    return {.result = Handover::Result::Unanswered, .delay = delay};
}

Handover failed(const QString& failure) {
    return {.result = Handover::Result::Failed, .failure = failure};
}

/// The queue takes the document as the named job. Nothing when the server did not answer in time.
std::optional<Handover> submit(const Exchange& exchange, const PaperJob& job) {
    http_t* server = exchange.server();
    if (!server)
        return std::nullopt;
    ipp_t* request = ippNewRequest(IPP_OP_PRINT_JOB);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uriOf(job.queue).constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, job.name.toUtf8().constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, CUPS_FORMAT_PDF);
    const QByteArray resource = "/printers/" + job.queue.toUtf8();
    // The library reads what it sends from a file, which this one is, in memory.
    const int document = memfd_create("document", MFD_CLOEXEC);
    if (document < 0 || ::write(document, job.pdf.constData(), static_cast<size_t>(job.pdf.size())) != job.pdf.size() ||
        ::lseek(document, 0, SEEK_SET) != 0) {
        ippDelete(request);
        if (document >= 0)
            ::close(document);
        return failed("no se pudo preparar el documento para la impresora");
    }
    const Response response(cupsDoIORequest(server, request, resource.constData(), document, -1), &ippDelete);
    ::close(document);
    if (exchange.expired() || (!response && httpError(server) != 0))
        return std::nullopt;
    if (!succeeded(response)) {
        const QString said = QString::fromUtf8(cupsLastErrorString()).trimmed();
        return Handover{.result = Handover::Result::Failed,
                        .failure = "la impresora " + job.queue + " no tomó el documento" +
                                   (said.isEmpty() ? QString() : " (" + said + ')')};
    }
    Handover queued{.result = Handover::Result::Queued};
    if (ipp_attribute_t* state = ippFindAttribute(response.get(), "job-state", IPP_TAG_ENUM);
        state && ippGetInteger(state, 0) == IPP_JSTATE_HELD)
        queued.delay =
            Printer::Delay{.cause = Printer::Delay::Cause::Held,
                           .said = "la impresora " + job.queue + " retiene el trabajo hasta que se lo libere"};
    return queued;
}

/// Whether a job that may have reached the server at an earlier attempt is in its queue: nothing when the queue cannot
/// tell.
std::optional<bool> hasArrived(const ListedJobs& listed, const QueuedJob& noted) {
    switch (outcomeAmong(listed.jobs(), listed.isWhole(), noted)) {
    case Printer::Outcome::Printed: return true;
    case Printer::Outcome::NotPrinted: return false;
    case Printer::Outcome::Unknown: return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

QString QueuedJob::nameFor(const QString& title) {
    return (title.simplified() + ' ' + token()).trimmed();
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

Handover handToServer(PaperJob& job, const std::function<std::optional<QString>(const QString&)>& handing,
                      bool asksIfWaiting, Moment until) {
    const Exchange exchange(until);
    if (job.queue.isEmpty()) {
        const std::optional<QString> usual = usualQueue(exchange);
        if (!usual)
            return unanswered(job);
        if (usual->isEmpty())
            return failed("no hay una impresora predeterminada");
        job.queue = *usual;
    }
    const ListedJobs listed(exchange, job.queue);
    if (!listed.answered()) {
        // A connection that fails on the way is a server that does not answer, as one that the library cannot reach.
        if (!exchange.server() || cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE ||
            cupsLastError() == IPP_STATUS_ERROR_INTERNAL)
            return unanswered(job);
        const QString refusal = cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND
                                    ? "no existe la impresora " + job.queue
                                    : "la impresora " + job.queue + " no tomó el documento (" +
                                          QString::fromUtf8(cupsLastErrorString()).trimmed() + ')';
        // What an earlier attempt handed over may have come out, whatever has become of its queue since: deleted,
        // renamed or refusing, it can no longer say.
        if (job.noted)
            return {.result = Handover::Result::Uncertain, .failure = refusal};
        return failed(refusal);
    }
    if (job.noted) {
        const std::optional<bool> arrived = hasArrived(listed, *job.noted);
        if (!arrived)
            return {.result = Handover::Result::Uncertain,
                    .failure = "la impresora " + job.queue + " ya no puede decir si lo recibió"};
        if (*arrived)
            return {.result = Handover::Result::Queued};
    }
    QueuedJob noted{.queue = job.queue,
                    .name = job.name,
                    .noted = QDateTime::currentDateTimeUtc(),
                    .witness = newestFinished(listed.jobs())};
    if (handing) {
        if (const std::optional<QString> refused = handing(noted.text()))
            return failed(*refused);
    }
    job.noted = std::move(noted);
    std::optional<Handover> handed = submit(exchange, job);
    if (!handed)
        return unanswered(job);
    // The queue has the job: a server that does not answer after that is no reason that it waits.
    if (handed->result == Handover::Result::Queued && !handed->delay && asksIfWaiting) {
        if (std::optional<Printer::Delay> stopped = stoppedAt(exchange, job.queue);
            stopped && stopped->cause == Printer::Delay::Cause::Stopped)
            handed->delay = std::move(stopped);
    }
    return *handed;
}

Printer::Account accountOfServer(std::span<const QueuedJob> jobs, const std::optional<QString>& queue) {
    Printer::Account account{.outcomes = std::vector(jobs.size(), Printer::Outcome::Unknown)};
    const Exchange exchange(std::chrono::steady_clock::now() + printServerPatience);
    // A server that did not answer one question in time is asked no other: the exchange has ended.
    std::vector<QString> queues;
    for (const QueuedJob& job : jobs) {
        if (std::ranges::find(queues, job.queue) == queues.end())
            queues.push_back(job.queue);
    }
    for (const QString& each : queues) {
        const ListedJobs listed(exchange, each);
        if (!listed.answered())
            continue;
        for (std::size_t n = 0; n < jobs.size(); ++n) {
            if (jobs[n].queue == each)
                account.outcomes[n] = outcomeAmong(listed.jobs(), listed.isWhole(), jobs[n]);
        }
    }
    if (queue) {
        const std::optional<QString> named = queue->isEmpty() ? usualQueue(exchange) : queue;
        if (!named)
            account.stopped = unansweredAt({});
        else if (!named->isEmpty())
            account.stopped = stoppedAt(exchange, *named);
    }
    return account;
}

QStringList queueNames() {
    const Exchange exchange(std::chrono::steady_clock::now() + printServerPatience);
    http_t* server = exchange.server();
    if (!server)
        return {};
    cups_dest_t* destinations = nullptr;
    const int count = cupsGetDests2(server, &destinations);
    QStringList names;
    for (int n = 0; n < count && !exchange.expired(); ++n) {
        if (!names.contains(QString::fromUtf8(destinations[n].name)))
            names << QString::fromUtf8(destinations[n].name);
    }
    cupsFreeDests(count, destinations);
    return names;
}

} // namespace report

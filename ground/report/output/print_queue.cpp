#include "ground/report/output/print_queue.hpp"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <cups/cups.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>

#include <netinet/in.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/un.h>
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

/// Whether the socket is connected to that address: a descriptor's number that the library let go of may be another's
/// by now.
bool isConnectedTo(int socket, const http_addr_t* address) {
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    if (!address || ::getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &length) != 0)
        return false;
    const auto& to = reinterpret_cast<const sockaddr_storage&>(*address);
    if (peer.ss_family != to.ss_family)
        return false;
    switch (peer.ss_family) {
    case AF_INET: {
        const auto& one = reinterpret_cast<const sockaddr_in&>(peer);
        const auto& other = reinterpret_cast<const sockaddr_in&>(to);
        return one.sin_port == other.sin_port && one.sin_addr.s_addr == other.sin_addr.s_addr;
    }
    case AF_INET6: {
        const auto& one = reinterpret_cast<const sockaddr_in6&>(peer);
        const auto& other = reinterpret_cast<const sockaddr_in6&>(to);
        return one.sin6_port == other.sin6_port &&
               std::memcmp(&one.sin6_addr, &other.sin6_addr, sizeof one.sin6_addr) == 0;
    }
    case AF_UNIX:
        return std::strncmp(reinterpret_cast<const sockaddr_un&>(peer).sun_path,
                            reinterpret_cast<const sockaddr_un&>(to).sun_path, sizeof(sockaddr_un::sun_path)) == 0;
    default: return false;
    }
}

/// One exchange with the print server, every question of which ends by one deadline, whatever the server does and
/// whatever phase the library is in: the connection, its encryption's handshake or its upgrade, a question or an
/// answer.
///
/// A watch of its own keeps the deadline from outside, from before the connection is asked for: then it cancels the
/// connection that the library may still be making, and shuts the one that it has, for reading and writing, which ends
/// any wait on it at once; and it shuts again any connection that the library makes afresh after that, until the
/// exchange ends. The library's own callback after each silence of a moment says the same, to a server that says
/// nothing; one that answers a byte at a time is never silent for long, and only the watch ends it. A server that
/// closes the connection as the program writes would end the program with SIGPIPE: the exchange keeps it from its
/// thread, and takes it away, while it lasts.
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
        // Made unconnected, so that the watch stands before the connection and its handshake begin.
        server_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 0, nullptr);
        if (!server_)
            return;
        constexpr double silence = 0.1;
        httpSetTimeout(server_, silence, &Exchange::goesOn, this);
        watch_ = std::thread([this] { shutFromTheDeadline(); });
        if (httpReconnect2(server_, static_cast<int>(left.count()), &cancelled_) != 0)
            connected_ = false;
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
        if (server_)
            httpClose(server_);
        restoreBrokenPipes();
    }

    /// The connection, while there is time left on it; null when no server was reached in time.
    [[nodiscard]] http_t* server() const { return expired() || !connected_ ? nullptr : server_; }
    /// Connects again to a server that closed the connection as it was asked, as one that goes down to restart does,
    /// trying every few milliseconds while time is left: whether it is connected.
    bool reconnects() const {
        constexpr std::chrono::milliseconds between{50};
        connected_ = false;
        for (auto left = timeLeft(); left > std::chrono::milliseconds::zero(); left = timeLeft()) {
            if (httpReconnect2(server_, static_cast<int>(left.count()), &cancelled_) == 0)
                return connected_ = true;
            std::this_thread::sleep_for(std::min(between, timeLeft()));
        }
        return false;
    }
    /// Whether the deadline has passed: what was asked then went unanswered, and nothing more is asked.
    [[nodiscard]] bool expired() const { return now() >= until_; }

private:
    static Moment now() { return std::chrono::steady_clock::now(); }
    [[nodiscard]] std::chrono::milliseconds timeLeft() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(until_ - now());
    }

    static int goesOn(http_t*, void* exchange) { return static_cast<Exchange*>(exchange)->expired() ? 0 : 1; }

    void shutFromTheDeadline() {
        // How often a connection that the library makes afresh once the deadline has passed is shut again.
        constexpr std::chrono::milliseconds again{20};
        std::unique_lock lock(mutex_);
        for (Moment next = until_; !ended.wait_until(lock, next, [this] { return ended_; }); next = now() + again) {
            std::atomic_ref(cancelled_).store(1);
            if (const int socket = httpGetFd(server_); socket >= 0 && isConnectedTo(socket, httpGetAddress(server_)))
                ::shutdown(socket, SHUT_RDWR);
        }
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
    mutable bool connected_ = true;
    mutable int cancelled_ = 0; ///< which the library reads as it connects, and the watch sets at the deadline
    std::thread watch_;
    std::mutex mutex_;
    std::condition_variable ended;
    bool ended_ = false;
    sigset_t previousMask_{};
    bool pipePending_ = false;
};

/// A queue's address; the server's own, of every queue at once, for none.
QByteArray uriOf(const std::optional<QString>& queue) {
    char uri[HTTP_MAX_URI];
    if (queue)
        httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                         queue->toUtf8().constData());
    else
        httpAssembleURI(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/");
    return uri;
}

using Response = std::unique_ptr<ipp_t, decltype(&ippDelete)>;

bool succeeded(const Response& response) {
    return response && ippGetStatusCode(response.get()) <= IPP_STATUS_OK_CONFLICTING;
}

/// A job as its queue lists it: what tells what became of it.
struct ListedJob {
    int number = 0;
    QString name;
    int state = IPP_JSTATE_PENDING;
    qint64 created = 0;   ///< in seconds since the epoch, as the server stamped it
    qint64 completed = 0; ///< the same, once it is finished
};

/// The jobs in an answer to Get-Jobs, in its order.
std::vector<ListedJob> jobsIn(ipp_t* answer) {
    std::vector<ListedJob> jobs;
    ListedJob job;
    const auto keep = [&] {
        if (job.number > 0)
            jobs.push_back(std::exchange(job, {}));
    };
    for (ipp_attribute_t* each = ippFirstAttribute(answer); each; each = ippNextAttribute(answer)) {
        const std::string_view name = ippGetName(each) ? ippGetName(each) : "";
        if (name.empty() || ippGetGroupTag(each) != IPP_TAG_JOB)
            keep();
        else if (name == "job-id")
            job.number = ippGetInteger(each, 0);
        else if (name == "job-name")
            job.name = QString::fromUtf8(ippGetString(each, 0, nullptr));
        else if (name == "job-state")
            job.state = ippGetInteger(each, 0);
        else if (name == "time-at-creation")
            job.created = ippGetInteger(each, 0);
        else if (name == "time-at-completed" && ippGetValueTag(each) == IPP_TAG_INTEGER)
            job.completed = ippGetInteger(each, 0);
    }
    keep();
    return jobs;
}

/// One question for a queue's jobs, or for every queue's when none is named, `which` "all", "completed" or
/// "not-completed", bounded by the integer attributes given: where the list begins, how long it may be. Nothing when
/// the server did not answer in time or refused, as `cupsLastError` says.
std::optional<std::vector<ListedJob>> askForJobs(const Exchange& exchange, const std::optional<QString>& queue,
                                                 const char* which,
                                                 std::initializer_list<std::pair<const char*, int>> bounds) {
    const auto question = [&] {
        ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uriOf(queue).constData());
        // The names of this user's own jobs are told him.
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, which);
        for (const auto& [bound, value] : bounds)
            ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, bound, value);
        // Asked as the print library asks: a moment after a job finishes, the server keeps in memory only its number
        // and state, and answers a question of no more than those and its name and times without its name. Its
        // priority has the server read the job back from its spool.
        static const char* const wanted[] = {"job-id",    "job-name",         "job-priority",
                                             "job-state", "time-at-creation", "time-at-completed"};
        ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", std::size(wanted), nullptr,
                      wanted);
        return request;
    };
    for (;;) {
        http_t* server = exchange.server();
        if (!server)
            return std::nullopt;
        const Response response(cupsDoRequest(server, question(), "/"), &ippDelete);
        if (exchange.expired())
            return std::nullopt;
        if (succeeded(response))
            return jobsIn(response.get());
        // A question changes nothing: one that the server went away from, as a server that restarts does, is asked
        // again while the exchange lasts.
        if (response || httpError(server) == 0 || !exchange.reconnects())
            return std::nullopt;
    }
}

/// The server's jobs from the one numbered `first` on, finished ones too, of every queue: a job that a technician moved
/// from the queue that it was handed to is still the same job, by the same number, and comes out where it went. The
/// numbers and the history are the server's. The server is asked with no cap, as the print library's own question has
/// one (500), and asked again past the last job that it listed, until it lists none: so a server that lists only so
/// many at a time still tells every job that it keeps. Empty when it did not answer in time.
class ListedJobs {
public:
    ListedJobs(const Exchange& exchange, int first) {
        for (int from = first;;) {
            std::optional<std::vector<ListedJob>> page =
                askForJobs(exchange, std::nullopt, "all", {{"first-job-id", from}});
            if (!page)
                return;
            if (page->empty()) {
                answered_ = whole_ = true;
                return;
            }
            // A server that does not know where a list begins lists its first jobs again, and cannot say how many
            // more it has.
            std::erase_if(*page, [from](const ListedJob& job) { return job.number < from; });
            if (page->empty()) {
                answered_ = true;
                return;
            }
            jobs_.insert(jobs_.end(), page->begin(), page->end());
            // No job is numbered past the largest number that a job may have.
            const int last = std::ranges::max(*page, {}, &ListedJob::number).number;
            if (last == std::numeric_limits<int>::max()) {
                answered_ = whole_ = true;
                return;
            }
            from = last + 1;
        }
    }

    /// Whether the server answered every question in time: else it did not, as `cupsLastError` says.
    [[nodiscard]] bool answered() const { return answered_; }
    /// Whether it holds every job that the queue keeps from the first one asked for on.
    [[nodiscard]] bool isWhole() const { return whole_; }
    [[nodiscard]] std::span<const ListedJob> jobs() const { return jobs_; }

private:
    std::vector<ListedJob> jobs_;
    bool answered_ = false;
    bool whole_ = false;
};

/// A job that the server has done with, and may let go of when its queue's history is full or old.
bool isFinished(const ListedJob& job) {
    return job.state >= IPP_JSTATE_CANCELED;
}

QueuedJob::Witness witnessOf(const ListedJob& job) {
    return {.number = job.number, .created = job.created};
}

/// The job by which the queue's history is known to be the same one when it is asked about a document noted now: the
/// job that it finished last, the newest of those that finished in the same second. Any job finished before a document
/// was noted witnesses it, since the document's job is numbered after it and finishes after it, and a server lets
/// finished jobs go in the order of their numbers, or of their ends: the newest is let go of last. A queue that keeps
/// no finished job, as a full one that let them all go to make room, is witnessed by the newest job that it holds, as
/// numbers only grow and its turn comes before the document's. None when the queue holds no job at all; nothing when
/// it did not answer in time, or refused, as `cupsLastError` says.
std::optional<std::optional<QueuedJob::Witness>> witnessIn(const Exchange& exchange, const QString& queue) {
    // A server lists its finished jobs by when they finished, to the second, the last second first, and cupsd lists
    // those of one second by their numbers, the oldest first: a busy queue finishes hundreds in a second, of which the
    // first listed is the oldest. The queue's jobs from that one on hold every job that it finished since.
    const std::optional<std::vector<ListedJob>> last = askForJobs(exchange, queue, "completed", {{"limit", 1}});
    if (!last)
        return std::nullopt;
    if (!last->empty() && isFinished(last->front())) {
        std::optional<std::vector<ListedJob>> since =
            askForJobs(exchange, queue, "all", {{"first-job-id", last->front().number}});
        if (!since)
            return std::nullopt;
        std::erase_if(*since, [](const ListedJob& job) { return !isFinished(job); });
        since->push_back(last->front());
        const auto endsLater = [](const ListedJob& one, const ListedJob& other) {
            return std::pair(one.completed, one.number) < std::pair(other.completed, other.number);
        };
        return std::optional(witnessOf(*std::ranges::max_element(*since, endsLater)));
    }
    const std::optional<std::vector<ListedJob>> held = askForJobs(exchange, queue, "not-completed", {});
    if (!held)
        return std::nullopt;
    if (held->empty())
        return std::optional<QueuedJob::Witness>();
    return std::optional(witnessOf(std::ranges::max(*held, {}, &ListedJob::number)));
}

/// Where the server's list must begin to hold what became of the job: the job is numbered after its witness, which the
/// list must hold too, and a job with no witness may be any.
int firstToList(const QueuedJob& job) {
    return job.witness ? job.witness->number : 1;
}

/// A job whose name the queue does not say: it keeps a job's name from anyone but its owner unless told otherwise, and
/// says "untitled" in its place, as of one handed over with none.
bool nameIsHidden(const ListedJob& job) {
    return job.name.isEmpty() || job.name.compare("untitled", Qt::CaseInsensitive) == 0;
}

/// Among a queue's jobs from `firstToList(wanted)` on: `whole` when they are every job that it keeps from there.
Printer::Outcome outcomeAmong(std::span<const ListedJob> jobs, bool whole, const QueuedJob& wanted) {
    std::optional<Printer::Outcome> found;
    bool namesHidden = false;
    bool witnessKept = false;
    for (const ListedJob& job : jobs) {
        witnessKept = witnessKept || (wanted.witness && witnessOf(job) == *wanted.witness);
        // Handed over after its witness finished, the job is numbered after it.
        if (wanted.witness && job.number <= wanted.witness->number)
            continue;
        namesHidden = namesHidden || nameIsHidden(job);
        if (job.name != wanted.name)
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
    // The library says that there is none as well when the server went away as it was asked, as one going down to
    // restart does: that server did not answer.
    if (exchange.expired() || cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND || httpError(server) != 0)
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

/// Whether a server that refused a job refused it for the state that it is in, as a queue that holds all the jobs it
/// may until it has printed some (cupsd's "Too many active jobs"), or a server too busy: it takes the job later.
bool refusesForNow(ipp_status_t status) {
    return status == IPP_STATUS_ERROR_NOT_POSSIBLE || status == IPP_STATUS_ERROR_BUSY ||
           status == IPP_STATUS_ERROR_TOO_MANY_JOBS;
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
        // The server's words, in brackets inside a sentence of the till's own, which ends it.
        QString said = QString::fromUtf8(cupsLastErrorString()).trimmed();
        while (said.endsWith('.'))
            said.chop(1);
        const QString because = said.isEmpty() ? QString() : " (" + said + ')';
        if (refusesForNow(ippGetStatusCode(response.get())))
            return Handover{.result = Handover::Result::Full,
                            .delay = Printer::Delay{.cause = Printer::Delay::Cause::Full,
                                                    .said = "la impresora " + job.queue +
                                                            " no admite más trabajos por ahora" + because}};
        return Handover{.result = Handover::Result::Failed,
                        .failure = "la impresora " + job.queue + " no tomó el documento" + because};
    }
    Handover queued{.result = Handover::Result::Queued};
    if (ipp_attribute_t* state = ippFindAttribute(response.get(), "job-state", IPP_TAG_ENUM);
        state && ippGetInteger(state, 0) == IPP_JSTATE_HELD)
        queued.delay =
            Printer::Delay{.cause = Printer::Delay::Cause::Held,
                           .said = "la impresora " + job.queue + " retiene el trabajo hasta que se lo libere"};
    return queued;
}

/// Whether the question that the server did not answer went unanswered, as `cupsLastError` says why: a connection
/// that fails on the way is a server that does not answer, as one that the library cannot reach.
bool wentUnanswered(const Exchange& exchange) {
    return !exchange.server() || cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE ||
           cupsLastError() == IPP_STATUS_ERROR_INTERNAL;
}

/// What an attempt comes to when the queue did not list its jobs, as `cupsLastError` says why.
Handover unlisted(const Exchange& exchange, const PaperJob& job) {
    if (wentUnanswered(exchange))
        return unanswered(job);
    const QString refusal = cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND
                                ? "no existe la impresora " + job.queue
                                : "la impresora " + job.queue + " no tomó el documento (" +
                                      QString::fromUtf8(cupsLastErrorString()).trimmed() + ')';
    // What an earlier attempt handed over may have come out, whatever has become of its queue since: deleted, renamed
    // or refusing, it can no longer say.
    if (job.noted)
        return {.result = Handover::Result::Uncertain, .failure = refusal};
    return failed(refusal);
}

/// Whether a job that may have reached the server at an earlier attempt is in its queue: nothing when the queue cannot
/// tell.
std::optional<bool> hasArrived(const ListedJobs& listed, const QueuedJob& noted) {
    switch (outcomeAmong(listed.jobs(), listed.isWhole(), noted)) {
    case Printer::Outcome::Printed: return true;
    case Printer::Outcome::NotPrinted: return false;
    case Printer::Outcome::Unknown:
    case Printer::Outcome::Unanswered: return std::nullopt;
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
    if (job.noted) {
        const ListedJobs listed(exchange, firstToList(*job.noted));
        if (!listed.answered())
            return unlisted(exchange, job);
        const std::optional<bool> arrived = hasArrived(listed, *job.noted);
        if (!arrived)
            return {.result = Handover::Result::Uncertain,
                    .failure = "la impresora " + job.queue + " ya no puede decir si lo recibió"};
        if (*arrived)
            return {.result = Handover::Result::Queued};
    }
    const std::optional<std::optional<QueuedJob::Witness>> witness = witnessIn(exchange, job.queue);
    if (!witness)
        return unlisted(exchange, job);
    QueuedJob noted{
        .queue = job.queue, .name = job.name, .noted = QDateTime::currentDateTimeUtc(), .witness = *witness};
    if (handing) {
        if (const std::optional<QString> refused = handing(noted.text()))
            return failed(*refused);
    }
    job.noted = std::move(noted);
    std::optional<Handover> handed = submit(exchange, job);
    if (!handed)
        return unanswered(job);
    // Refused, it never arrived, nor did what an earlier attempt handed over, since the queue did not have it: a later
    // attempt hands it over without asking, whatever the queue lets go of meanwhile.
    if (handed->result == Handover::Result::Full)
        job.noted.reset();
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
    if (!jobs.empty()) {
        int first = std::numeric_limits<int>::max();
        for (const QueuedJob& job : jobs)
            first = std::min(first, firstToList(job));
        const ListedJobs listed(exchange, first);
        if (listed.answered()) {
            for (std::size_t n = 0; n < jobs.size(); ++n)
                account.outcomes[n] = outcomeAmong(listed.jobs(), listed.isWhole(), jobs[n]);
        } else if (wentUnanswered(exchange)) {
            std::ranges::fill(account.outcomes, Printer::Outcome::Unanswered);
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

#include "tools/print_queue/print_queue.hpp"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <cups/cups.h>

#include <array>
#include <csignal>
#include <memory>
#include <string_view>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace tools {
namespace {

constexpr const char* printerName = "caja";
/// Where the system keeps the server's helpers, which start every program that it runs.
constexpr const char* systemServerBin = "/usr/lib/cups";

bool write(const QString& path, const QString& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) > 0;
}

QString socketOf(const QString& folder) {
    return QDir(folder).filePath("cups.sock");
}

/// A connection of its own to the server's socket, for one question or order.
class Asking {
public:
    explicit Asking(const QString& socket)
        : http_(httpConnect2(socket.toLocal8Bit().constData(), 0, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 30'000,
                             nullptr)) {}
    Asking(const Asking&) = delete;
    Asking& operator=(const Asking&) = delete;
    ~Asking() {
        if (http_)
            httpClose(http_);
    }
    operator http_t*() const { return http_; } // NOLINT(google-explicit-constructor): it stands for the connection

    /// Does the request, and lets its answer go.
    void orders(ipp_t* request, const char* resource = "/admin/") const {
        ippDelete(cupsDoRequest(http_, request, resource));
    }

private:
    http_t* http_;
};

QString printerUri(const char* queue) {
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s", queue);
    return QString::fromUtf8(uri);
}

ipp_t* requestTo(ipp_op_t operation, const char* queue) {
    ipp_t* request = ippNewRequest(operation);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 printerUri(queue).toUtf8().constData());
    return request;
}

/// The backend `folder`, which writes each job's document, as it was given, into the folder that the printer's device
/// names, under the job's number and its name: whole, or not at all. A job that the server prints again, once it is
/// started again, takes the same name; `generation` tells apart the jobs of a server whose history began again.
QString folderBackend(int generation) {
    return QString(R"(#!/bin/sh
# job user title copies options [file], as the print server runs a backend
[ $# -ge 5 ] || exit 0
folder=${DEVICE_URI#folder:}
name=%1$1-$(printf '%s' "$3" | tr -cs '[:alnum:]' '-')
passing=$folder/.$name.part
if [ $# -ge 6 ]; then cat -- "$6"; else cat; fi >"$passing" && mv -f -- "$passing" "$folder/$name.pdf"
)")
        .arg(generation == 0 ? QString() : QString("g%1-").arg(generation));
}

/// The server's own programs, and the backend `folder`, which it runs as its own user when none but that user may.
bool installBackend(const QDir& here, int generation) {
    const QString backend = here.filePath("bin/backend/folder");
    if (!here.mkpath("bin/backend"))
        return false;
    for (const char* helpers : {"daemon", "notifier"}) {
        const QString link = here.filePath(QString("bin/") + helpers);
        if (!QFileInfo::exists(link) && !QFile::link(QDir(systemServerBin).filePath(helpers), link))
            return false;
    }
    QFile::remove(backend);
    return write(backend, folderBackend(generation)) &&
           QFile::setPermissions(backend, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

void lookForThePrintQueueAgain(const QString& server) {
    if (server.isNull())
        qunsetenv("CUPS_SERVER");
    else
        qputenv("CUPS_SERVER", server.toLocal8Bit());
    cupsSetServer(nullptr); // the library keeps the one it read first, for each thread
}

PrivatePrintQueue::PrivatePrintQueue(const QString& folder, PrintQueueSetUp setUp)
    : folder_(folder), setUp_(std::move(setUp)), previous_(qgetenv("CUPS_SERVER")),
      hadPrevious_(qEnvironmentVariableIsSet("CUPS_SERVER")) {
    unavailable_ = start();
    if (!unavailable_)
        lookForThePrintQueueAgain(socket());
}

PrivatePrintQueue::~PrivatePrintQueue() {
    stop();
    lookForThePrintQueueAgain(hadPrevious_ ? QString::fromLocal8Bit(previous_) : QString());
}

QString PrivatePrintQueue::socket() const {
    return socketOf(folder_);
}

QString PrivatePrintQueue::deviceOf(const char* queue) const {
    return qstrcmp(queue, printerName) == 0 && !setUp_.printsInto.isEmpty()
               ? "folder:" + QDir(setUp_.printsInto).absolutePath()
               : "file:///dev/null";
}

std::optional<QString> PrivatePrintQueue::start() {
    const QString program = QStandardPaths::findExecutable("cupsd", {"/usr/sbin", "/sbin", "/usr/local/sbin"});
    if (program.isEmpty())
        return "there is no cupsd to print with";
    const QDir here(folder_);
    // A socket's path is short: sockaddr_un holds 108 bytes.
    constexpr qsizetype longestSocket = 100;
    if (socketOf(folder_).toLocal8Bit().size() > longestSocket)
        return "the print queue's folder is too deep for its socket";
    for (const char* sub : {"spool/tmp", "cache", "state", "log"})
        here.mkpath(sub);
    const auto printer = [&](const char* queue) {
        return QString("DeviceURI %1\nState Idle\nAccepting Yes\nShared No\n").arg(deviceOf(queue));
    };
    bool written =
        installBackend(here, generation_) &&
        write(
            here.filePath("cupsd.conf"),
            QString("Listen %1\nLogLevel warn\nWebInterface No\nBrowsing No\n%2"
                    "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                    "<Policy default>\n<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n")
                .arg(socketOf(folder_), setUp_.keptJobs ? QString("MaxJobs %1\n").arg(*setUp_.keptJobs) : QString())) &&
        write(here.filePath("cups-files.conf"),
              QString("ServerRoot %1\nServerBin %1/bin\nRequestRoot %1/spool\nTempDir %1/spool/tmp\nCacheDir %1/cache\n"
                      "StateDir %1/state\nErrorLog %1/log/error_log\nAccessLog %1/log/access_log\n"
                      "PageLog %1/log/page_log\nPrintcap %1/printcap\nFileDevice Yes\n")
                  .arg(here.absolutePath())) &&
        write(
            here.filePath("printers.conf"),
            QString("<DefaultPrinter %1>\n%2%3%4</DefaultPrinter>\n%5")
                .arg(printerName,
                     printer(printerName).replace("State Idle", setUp_.printerStopped ? "State Stopped" : "State Idle"),
                     setUp_.stoppedBecause.isEmpty() ? QString() : "StateMessage " + setUp_.stoppedBecause + '\n',
                     setUp_.holdsJobs ? "Option job-hold-until indefinite\n" : "",
                     setUp_.secondQueue ? "<Printer oficina>\n" + printer("oficina") + "</Printer>\n" : ""));
    // The server reads the number of its next job from its cache of jobs, newer than its spool, and keeps it there.
    if (written && setUp_.nextJobNumber && !QFileInfo::exists(here.filePath("cache/job.cache")))
        written = write(here.filePath("cache/job.cache"), QString("NextJobId %1\n").arg(*setUp_.nextJobNumber));
    if (!written)
        return "the print queue's folder cannot be written";
    server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server_.start(program, {"-f", "-c", here.filePath("cupsd.conf"), "-s", here.filePath("cups-files.conf")});
    if (!server_.waitForStarted())
        return "cupsd does not start: " + server_.errorString();
    // It is ready once it answers on its socket.
    const QDeadlineTimer patience(10'000);
    while (!patience.hasExpired() && server_.state() == QProcess::Running) {
        if (const Asking server(socket()); server)
            return std::nullopt;
        QThread::msleep(10);
    }
    QFile log(here.filePath("log/error_log"));
    const QString said = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()).trimmed() : QString();
    return "cupsd did not answer: " + said.section('\n', -1);
}

void PrivatePrintQueue::stop() {
    if (server_.state() == QProcess::NotRunning)
        return;
    answers();
    server_.terminate();
    if (!server_.waitForFinished(10'000))
        server_.kill();
    server_.waitForFinished();
}

bool PrivatePrintQueue::restarts(bool keepingItsHistory) {
    const bool forgets = !keepingItsHistory && listed(printerName, "not-completed").empty();
    stop();
    if (forgets) {
        QDir spool(QDir(folder_).filePath("spool"));
        for (const QString& kept : spool.entryList({"c*", "d*"}, QDir::Files))
            spool.remove(kept);
        QFile::remove(QDir(folder_).filePath("cache/job.cache"));
        ++generation_;
    }
    unavailable_ = start();
    return forgets && !unavailable_;
}

std::vector<PrivatePrintQueue::Job> PrivatePrintQueue::jobs(const char* queue) const {
    return listed(queue, "all");
}

std::vector<PrivatePrintQueue::Job> PrivatePrintQueue::listed(const char* queue, const char* which) const {
    // Asked a page at a time, the oldest first, as a server may list only so many jobs in one answer.
    std::vector<Job> jobs;
    for (std::size_t page = 0;; page = jobs.size()) {
        ipp_t* asking = requestTo(IPP_OP_GET_JOBS, queue);
        ippAddString(asking, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        ippAddString(asking, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, which);
        ippAddInteger(asking, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "first-index", static_cast<int>(page) + 1);
        // Asked as the programs' own library asks. A job that finished a moment ago is let go from the server's memory,
        // and a question of no more than what it keeps of such a job (its number and state) is answered from there,
        // without its name; one attribute more, its priority, has it read the job back from its spool.
        static constexpr std::array wanted{
            "document-format",           "job-id",           "job-k-octets",      "job-name",
            "job-originating-user-name", "job-printer-uri",  "job-priority",      "job-state",
            "time-at-completed",         "time-at-creation", "time-at-processing"};
        ippAddStrings(asking, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", wanted.size(), nullptr,
                      wanted.data());
        const std::unique_ptr<ipp_t, decltype(&ippDelete)> answer(cupsDoRequest(Asking(socket()), asking, "/"),
                                                                  &ippDelete);
        Job job;
        const auto keep = [&] {
            if (job.number > 0)
                jobs.push_back(std::exchange(job, {}));
        };
        for (ipp_attribute_t* each = answer ? ippFirstAttribute(answer.get()) : nullptr; each;
             each = ippNextAttribute(answer.get())) {
            const std::string_view name = ippGetName(each) ? ippGetName(each) : "";
            if (name.empty() || ippGetGroupTag(each) != IPP_TAG_JOB) {
                keep();
            } else if (name == "job-id") {
                job.number = ippGetInteger(each, 0);
            } else if (name == "job-name") {
                job.name = QString::fromUtf8(ippGetString(each, 0, nullptr));
            } else if (name == "job-state") {
                job.finished = ippGetInteger(each, 0) >= IPP_JSTATE_CANCELED;
                job.cancelled = ippGetInteger(each, 0) == IPP_JSTATE_CANCELED;
            }
        }
        keep();
        if (jobs.size() == page)
            break;
    }
    // A server counts the pages of one printer's list among every printer's jobs, so that a job moved there from
    // another may come again on the next page.
    std::ranges::sort(jobs, {}, &Job::number);
    const auto repeated = std::ranges::unique(jobs, {}, &Job::number);
    jobs.erase(repeated.begin(), repeated.end());
    return jobs;
}

bool PrivatePrintQueue::keepsOnlyTheNumberOf(int number, const char* queue) const {
    ipp_t* asking = requestTo(IPP_OP_GET_JOBS, queue);
    ippAddString(asking, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(asking, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "completed");
    static constexpr std::array wanted{"job-id", "job-name", "job-state"};
    ippAddStrings(asking, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", wanted.size(), nullptr,
                  wanted.data());
    const std::unique_ptr<ipp_t, decltype(&ippDelete)> answer(cupsDoRequest(Asking(socket()), asking, "/"), &ippDelete);
    // A job's attributes come in a group of their own, in no set order.
    struct Listed {
        int number = 0;
        bool named = false;
    } job;
    std::optional<bool> nameless;
    const auto judge = [&] {
        if (job.number == number)
            nameless = !job.named;
        job = {};
    };
    for (ipp_attribute_t* each = answer ? ippFirstAttribute(answer.get()) : nullptr; each;
         each = ippNextAttribute(answer.get())) {
        const std::string_view name = ippGetName(each) ? ippGetName(each) : "";
        if (name.empty() || ippGetGroupTag(each) != IPP_TAG_JOB)
            judge();
        else if (name == "job-id")
            job.number = ippGetInteger(each, 0);
        else if (name == "job-name")
            job.named = true;
    }
    judge();
    return nameless.value_or(false);
}

void PrivatePrintQueue::cancel(int number) const {
    cupsCancelJob2(Asking(socket()), printerName, number, 0);
}

void PrivatePrintQueue::moves(int number, const char* queue) const {
    ipp_t* moving = requestTo(IPP_OP_CUPS_MOVE_JOB, printerName);
    ippAddInteger(moving, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", number);
    ippAddString(moving, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(moving, IPP_TAG_JOB, IPP_TAG_URI, "job-printer-uri", nullptr, printerUri(queue).toUtf8().constData());
    Asking(socket()).orders(moving, "/jobs");
}

void PrivatePrintQueue::printsOn(const char* queue) const {
    const Asking server(socket());
    const int job = cupsCreateJob(server, queue, "otro programa", 0, nullptr);
    if (cupsStartDocument(server, queue, job, "otro", CUPS_FORMAT_TEXT, 1) == HTTP_STATUS_CONTINUE) {
        static constexpr std::string_view text = "hola\n";
        cupsWriteRequestData(server, text.data(), text.size());
        cupsFinishDocument(server, queue);
    }
}

void PrivatePrintQueue::hasFinished(int count) const {
    // Asked over several connections at once, as the server answers each while the next is on its way.
    constexpr int connections = 8;
    std::vector<std::thread> askers;
    for (int asker = 0; asker < connections; ++asker)
        askers.emplace_back([this, count, asker] {
            const Asking server(socket());
            for (int job = asker; job < count; job += connections)
                cupsCancelJob2(server, printerName, cupsCreateJob(server, printerName, "otro programa", 0, nullptr), 0);
        });
    for (std::thread& asker : askers)
        asker.join();
}

void PrivatePrintQueue::purges(const char* queue) const {
    cupsCancelJob2(Asking(socket()), queue, CUPS_JOBID_ALL, 1);
}

void PrivatePrintQueue::modifies(const char* queue, const std::function<void(ipp_t*)>& adds) const {
    ipp_t* request = requestTo(IPP_OP_CUPS_ADD_MODIFY_PRINTER, queue);
    adds(request);
    Asking(socket()).orders(request);
}

void PrivatePrintQueue::deletes(const char* queue) const {
    Asking(socket()).orders(requestTo(IPP_OP_CUPS_DELETE_PRINTER, queue));
}

void PrivatePrintQueue::remakes(const char* queue) const {
    deletes(queue);
    modifies(queue, [&](ipp_t* adding) {
        ippAddString(adding, IPP_TAG_PRINTER, IPP_TAG_URI, "device-uri", nullptr, deviceOf(queue).toUtf8().constData());
        ippAddBoolean(adding, IPP_TAG_PRINTER, "printer-is-accepting-jobs", 1);
        ippAddInteger(adding, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-state", IPP_PSTATE_IDLE);
    });
    if (qstrcmp(queue, printerName) == 0)
        Asking(socket()).orders(requestTo(IPP_OP_CUPS_SET_DEFAULT, queue));
}

void PrivatePrintQueue::takesANamelessJob() const {
    cupsCreateJob(Asking(socket()), printerName, nullptr, 0, nullptr);
}

bool PrivatePrintQueue::waitUntilFinished(const char* queue, std::chrono::milliseconds patience) const {
    // Asked for the jobs still to print alone: a server asked every few milliseconds for a history of thousands
    // prints slower for it, and would have them all listed, a page at a time.
    for (const QDeadlineTimer deadline(patience); !listed(queue, "not-completed").empty(); QThread::msleep(5)) {
        if (deadline.hasExpired())
            return false;
    }
    return true;
}

void PrivatePrintQueue::hangs() const {
    ::kill(static_cast<pid_t>(server_.processId()), SIGSTOP);
}

void PrivatePrintQueue::answers() const {
    ::kill(static_cast<pid_t>(server_.processId()), SIGCONT);
}

void PrivatePrintQueue::stops(const QString& because) const {
    ipp_t* stopping = requestTo(IPP_OP_PAUSE_PRINTER, printerName);
    ippAddString(stopping, IPP_TAG_OPERATION, IPP_TAG_TEXT, "printer-state-message", nullptr,
                 because.toUtf8().constData());
    Asking(socket()).orders(stopping);
}

void PrivatePrintQueue::starts() const {
    Asking(socket()).orders(requestTo(IPP_OP_RESUME_PRINTER, printerName));
}

void PrivatePrintQueue::holdsJobs() const {
    modifies(printerName, [](ipp_t* holding) {
        ippAddString(holding, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, "job-hold-until-default", nullptr, "indefinite");
    });
}

void PrivatePrintQueue::releases() const {
    modifies(printerName, [](ipp_t* taking) {
        ippAddString(taking, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, "job-hold-until-default", nullptr, "no-hold");
    });
    for (const Job& job : listed(printerName, "not-completed")) {
        ipp_t* releasing = requestTo(IPP_OP_RELEASE_JOB, printerName);
        ippAddInteger(releasing, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job.number);
        Asking(socket()).orders(releasing, "/jobs/");
    }
}

QString PrivatePrintQueue::nowhere(const QString& folder) {
    return socketOf(folder);
}

} // namespace tools

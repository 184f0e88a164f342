#include "tests/support/print_queue.hpp"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <cups/cups.h>

#include <csignal>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr const char* printerName = "caja";

bool write(const QString& path, const QString& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) > 0;
}

QString socketOf(const QString& folder) {
    return QDir(folder).filePath("cups.sock");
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
    : folder_(folder), previous_(qgetenv("CUPS_SERVER")), hadPrevious_(qEnvironmentVariableIsSet("CUPS_SERVER")) {
    unavailable_ = start(setUp);
}

PrivatePrintQueue::~PrivatePrintQueue() {
    if (server_.state() != QProcess::NotRunning) {
        answers();
        server_.terminate();
        if (!server_.waitForFinished(10'000))
            server_.kill();
        server_.waitForFinished();
    }
    lookForThePrintQueueAgain(hadPrevious_ ? QString::fromLocal8Bit(previous_) : QString());
}

std::optional<QString> PrivatePrintQueue::start(const PrintQueueSetUp& setUp) {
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
    const bool written =
        write(here.filePath("cupsd.conf"),
              QString("Listen %1\nLogLevel warn\nWebInterface No\nBrowsing No\nMaxJobs %2\nPreserveJobHistory Yes\n"
                      "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                      "<Policy default>\n<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n")
                  .arg(socketOf(folder_))
                  .arg(setUp.keptJobs)) &&
        write(here.filePath("cups-files.conf"),
              QString("ServerRoot %1\nRequestRoot %1/spool\nTempDir %1/spool/tmp\nCacheDir %1/cache\n"
                      "StateDir %1/state\nErrorLog %1/log/error_log\nAccessLog %1/log/access_log\n"
                      "PageLog %1/log/page_log\nPrintcap %1/printcap\nFileDevice Yes\n")
                  .arg(here.absolutePath())) &&
        write(here.filePath("printers.conf"),
              QString("<DefaultPrinter %1>\nDeviceURI file:///dev/null\nState %2\n%3%4"
                      "Accepting Yes\nShared No\n</DefaultPrinter>\n%5")
                  .arg(printerName, setUp.printerStopped ? "Stopped" : "Idle",
                       setUp.stoppedBecause.isEmpty() ? QString() : "StateMessage " + setUp.stoppedBecause + '\n',
                       setUp.holdsJobs ? "Option job-hold-until indefinite\n" : "",
                       setUp.secondQueue ? "<Printer oficina>\nDeviceURI file:///dev/null\nState Idle\nAccepting Yes\n"
                                           "Shared No\n</Printer>\n"
                                         : ""));
    if (!written)
        return "the print queue's folder cannot be written";
    server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server_.start(program, {"-f", "-c", here.filePath("cupsd.conf"), "-s", here.filePath("cups-files.conf")});
    if (!server_.waitForStarted())
        return "cupsd does not start: " + server_.errorString();
    // It is ready once it answers on its socket.
    const QDeadlineTimer patience(10'000);
    while (!patience.hasExpired() && server_.state() == QProcess::Running) {
        if (http_t* http = httpConnect2(socketOf(folder_).toLocal8Bit().constData(), 0, nullptr, AF_UNSPEC,
                                        HTTP_ENCRYPTION_NEVER, 1, 1000, nullptr)) {
            httpClose(http);
            lookForThePrintQueueAgain(socketOf(folder_));
            return std::nullopt;
        }
        QThread::msleep(10);
    }
    QFile log(here.filePath("log/error_log"));
    const QString said = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()).trimmed() : QString();
    return "cupsd did not answer: " + said.section('\n', -1);
}

std::vector<PrivatePrintQueue::Job> PrivatePrintQueue::jobs(const char* queue) const {
    cups_job_t* listed = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &listed, queue, 0, CUPS_WHICHJOBS_ALL);
    std::vector<Job> jobs;
    for (int n = 0; n < count; ++n)
        jobs.push_back({.number = listed[n].id,
                        .name = QString::fromUtf8(listed[n].title),
                        .finished = listed[n].state >= IPP_JSTATE_CANCELED,
                        .cancelled = listed[n].state == IPP_JSTATE_CANCELED});
    cupsFreeJobs(count, listed);
    std::ranges::sort(jobs, {}, &Job::number);
    return jobs;
}

void PrivatePrintQueue::cancel(int number) const {
    cupsCancelJob2(CUPS_HTTP_DEFAULT, printerName, number, 0);
}

void PrivatePrintQueue::printsOn(const char* queue) const {
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, queue, "otro programa", 0, nullptr);
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, queue, job, "otro", CUPS_FORMAT_TEXT, 1) == HTTP_STATUS_CONTINUE) {
        static constexpr std::string_view text = "hola\n";
        cupsWriteRequestData(CUPS_HTTP_DEFAULT, text.data(), text.size());
        cupsFinishDocument(CUPS_HTTP_DEFAULT, queue);
    }
}

void PrivatePrintQueue::purges(const char* queue) const {
    cupsCancelJob2(CUPS_HTTP_DEFAULT, queue, CUPS_JOBID_ALL, 1);
}

void PrivatePrintQueue::deletes(const char* queue) const {
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s", queue);
    ipp_t* deleting = ippNewRequest(IPP_OP_CUPS_DELETE_PRINTER);
    ippAddString(deleting, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippDelete(cupsDoRequest(CUPS_HTTP_DEFAULT, deleting, "/admin/"));
}

void PrivatePrintQueue::remakes(const char* queue) const {
    deletes(queue);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s", queue);
    ipp_t* adding = ippNewRequest(IPP_OP_CUPS_ADD_MODIFY_PRINTER);
    ippAddString(adding, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(adding, IPP_TAG_PRINTER, IPP_TAG_URI, "device-uri", nullptr, "file:///dev/null");
    ippAddBoolean(adding, IPP_TAG_PRINTER, "printer-is-accepting-jobs", 1);
    ippAddInteger(adding, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-state", IPP_PSTATE_IDLE);
    ippDelete(cupsDoRequest(CUPS_HTTP_DEFAULT, adding, "/admin/"));
}

void PrivatePrintQueue::takesANamelessJob() const {
    cupsCreateJob(CUPS_HTTP_DEFAULT, printerName, nullptr, 0, nullptr);
}

void PrivatePrintQueue::waitUntilFinished(const char* queue) const {
    const QDeadlineTimer patience(10'000);
    while (!patience.hasExpired() && !std::ranges::all_of(jobs(queue), &Job::finished))
        QThread::msleep(5);
}

void PrivatePrintQueue::hangs() const {
    ::kill(static_cast<pid_t>(server_.processId()), SIGSTOP);
}

void PrivatePrintQueue::answers() const {
    ::kill(static_cast<pid_t>(server_.processId()), SIGCONT);
}

QString PrivatePrintQueue::nowhere(const QString& folder) {
    return socketOf(folder);
}

TricklingPrintServer::TricklingPrintServer(const QString& folder) : socket_(socketOf(folder)) {
    QDir().mkpath(folder);
    sockaddr_un address{.sun_family = AF_UNIX, .sun_path = {}};
    const QByteArray path = socket_.toLocal8Bit();
    std::copy_n(path.constData(), std::min<std::size_t>(path.size(), sizeof address.sun_path - 1), address.sun_path);
    listening_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listening_ < 0 || ::bind(listening_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listening_, 16) != 0)
        throw std::runtime_error("the trickling print server cannot listen");
    lookForThePrintQueueAgain(socket_);
    server_ = std::thread([this] { serve(); });
}

TricklingPrintServer::~TricklingPrintServer() {
    ending_ = true;
    ::shutdown(listening_, SHUT_RDWR);
    server_.join();
    ::close(listening_);
    lookForThePrintQueueAgain({});
}

void TricklingPrintServer::serve() {
    // Each connection is answered in turns with the others, a byte every 50 ms, for as long as it stays open: a header
    // that never ends.
    static constexpr std::string_view head = "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nX-Pad: ";
    std::vector<std::pair<int, std::size_t>> connections;
    while (!ending_) {
        pollfd waiting{.fd = listening_, .events = POLLIN, .revents = 0};
        if (::poll(&waiting, 1, 50) > 0 && (waiting.revents & POLLIN)) {
            if (const int accepted = ::accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC); accepted >= 0)
                connections.emplace_back(accepted, 0);
        }
        for (auto& [connection, sent] : connections) {
            char discarded[4096];
            while (::recv(connection, discarded, sizeof discarded, MSG_DONTWAIT) > 0) {
            }
            const char next = sent < head.size() ? head[sent] : 'a';
            if (::send(connection, &next, 1, MSG_NOSIGNAL | MSG_DONTWAIT) == 1)
                ++sent;
        }
    }
    for (const auto& [connection, sent] : connections)
        ::close(connection);
}

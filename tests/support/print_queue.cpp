#include "tests/support/print_queue.hpp"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <cups/cups.h>

#include <csignal>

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
        write(here.filePath("printers.conf"), QString("<DefaultPrinter %1>\nDeviceURI file:///dev/null\nState %2\n"
                                                      "Accepting Yes\nShared No\n</DefaultPrinter>\n")
                                                  .arg(printerName, setUp.printerStopped ? "Stopped" : "Idle"));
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

std::vector<PrivatePrintQueue::Job> PrivatePrintQueue::jobs() const {
    cups_job_t* listed = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &listed, printerName, 0, CUPS_WHICHJOBS_ALL);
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

void PrivatePrintQueue::takesANamelessJob() const {
    cupsCreateJob(CUPS_HTTP_DEFAULT, printerName, nullptr, 0, nullptr);
}

void PrivatePrintQueue::waitUntilFinished() const {
    const QDeadlineTimer patience(10'000);
    while (!patience.hasExpired() && !std::ranges::all_of(jobs(), &Job::finished))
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

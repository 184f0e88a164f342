#include "ground/report/output/workstation_printer.hpp"

#include "ground/report/output/drawing.hpp"
#include "ground/report/output/print_queue.hpp"
#include "ground/system/files.hpp"
#include "ground/system/new_file.hpp"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>

#include <algorithm>

#include <cerrno>
#include <future>

namespace report {
namespace {

using Handing = decltype(Printer::Watch::handing);

/// Between the name of a document's file and the file, in the name of its job: no file's name holds it.
constexpr QChar jobSeparator = '@';

using Handed = WorkstationPrinter::Handed;

/// `asksIfWaiting` for a document that the caller does not wait for, who must know when it stays in a stopped queue.
Handed printOnPaper(const Document& document, const QString& printerName, const Handing& handing, bool asksIfWaiting) {
    const QPrinterInfo info =
        printerName.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(printerName);
    if (info.isNull())
        return {printerName.isEmpty() ? "no hay una impresora predeterminada"
                                      : "no existe la impresora " + printerName};
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(document.title);
    // A job that is watched takes a name that no other has, by which the queue tells of it after a stop.
    if (handing) {
        const QueuedJob job = QueuedJob::named(info.printerName(), document.title);
        if (std::optional<QString> refused = handing(job.text()))
            return {refused};
        printer.setDocName(job.name);
    }
    printer.setFullPage(true);
    if (!draw(document, printer) || printer.printerState() == QPrinter::Error)
        return {"la impresora " + info.printerName() + " no responde"};
    // A queue that is stopped takes the job and keeps it, and the one who waits for it must know.
    return {std::nullopt, asksIfWaiting ? stoppedQueue(info.printerName().section('/', 0, 0)) : std::nullopt};
}

/// Why the folder took no file, in the operator's words, from what the system said of the last attempt.
QString folderFailure(const QString& folder, int error) {
    const QString failure = "no se puede escribir en la carpeta " + folder;
    const QString reason = os::reasonOf(error);
    return reason.isEmpty() ? failure : failure + ": " + reason;
}

/// What a document's file holds, as its job names it: the file of that name is the job's only if it holds the same. A
/// file that another wrote is another document, even where the system gave it the place on the disk that a file of a
/// till killed before it was named had.
QString digestOf(const QByteArray& content) {
    return QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex());
}

/// A document that the folder holds now, as the witness of one about to come out: the one that the printer filed last
/// while it is there, else the folder's newest. Blank when it holds none.
QString witnessIn(const QDir& folder, const QString& lastFiled) {
    if (!lastFiled.isEmpty() && QFileInfo::exists(folder.filePath(lastFiled)))
        return lastFiled;
    const QStringList newestFirst = folder.entryList({"*.pdf"}, QDir::Files, QDir::Time);
    return newestFirst.value(0);
}

/// A document shows in the folder only once it is whole, so that a till killed, or a shop whose power fails, while
/// printing leaves no empty or cut file that looks like a document. It takes its own name without replacing anything,
/// so two tills that share the folder and print one title in the same second keep both documents. `handing` hears
/// that name just before it is taken, once everything else is done: until then, nothing came out. It hears with it a
/// witness, a document of the folder's from before, by which the folder is known afterwards to be the one that would
/// hold the file and to have kept what it was given since; `lastFiled` is the name of the one that the printer filed
/// last, which the next document takes for its witness while it is there.
std::optional<QString> printToFolder(const Document& document, const QString& folder, const QString& stem,
                                     const Handing& handing, QString& lastFiled) {
    QByteArray pdf;
    QBuffer drawn(&pdf);
    if (!drawn.open(QIODevice::WriteOnly) || !writePdf(document, drawn))
        return "no se pudo componer el documento";
    errno = 0;
    os::NewFile file(folder, stem);
    if (!file.isOpen() || file.content().write(pdf) != pdf.size())
        return folderFailure(folder, errno);
    const QDir destination(folder);
    const auto nameOfCopy = [&](int copy) {
        return destination.filePath(copy == 1 ? stem + ".pdf" : QString("%1-%2.pdf").arg(stem).arg(copy));
    };
    std::optional<QString> refused;
    // The job is the name and what the file holds, for a name that another took first names another file.
    const auto naming = [&](const QString& path) {
        if (handing)
            refused = handing(QFileInfo(path).fileName() + jobSeparator + digestOf(pdf) + jobSeparator +
                              witnessIn(destination, lastFiled));
        return !refused;
    };
    const std::optional<QString> taken = file.finish(nameOfCopy, naming);
    if (!taken)
        return refused ? refused : folderFailure(folder, errno);
    lastFiled = QFileInfo(*taken).fileName();
    return std::nullopt;
}

} // namespace

WorkstationPrinter::WorkstationPrinter(const Settings& settings, const Clock& clock)
    : settings_(settings), clock_(clock), printer_([this] { work(); }) {
    // A passing file that a killed printer left may be cut anywhere, and nothing prints its document again: like a
    // sheet torn in a printer, it goes.
    if (const QString folder = settings_.verbatim("pdffolder"); !folder.isEmpty())
        enqueue(
            [folder] {
                os::removeUnfinishedFiles(folder);
                return Handed{};
            },
            [](const Handed&) {});
}

WorkstationPrinter::~WorkstationPrinter() {
    {
        const std::scoped_lock lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    printer_.join();
    QCoreApplication::sendPostedEvents(&home_, QEvent::MetaCall);
}

std::optional<QString> WorkstationPrinter::print(const Document& document, const QString& printerName) {
    std::promise<std::optional<QString>> printed;
    std::future<std::optional<QString>> result = printed.get_future();
    enqueue(outputOf(document, printerName),
            [&printed](Handed handed) { printed.set_value(std::move(handed.failure)); });
    return result.get();
}

void WorkstationPrinter::printLater(const Document& document, const Failed& failed, const Watch& watch) {
    enqueue(outputOf(document, {}, watch.handing, bool(watch.waiting)), [this, failed, watch](Handed handed) {
        if (!handed.failure && watch.printed)
            watch.printed();
        if (handed.failure)
            QMetaObject::invokeMethod(
                &home_, [failed, text = *std::move(handed.failure)] { failed(text); }, Qt::QueuedConnection);
        else if (handed.waiting && watch.waiting)
            QMetaObject::invokeMethod(
                &home_, [waiting = watch.waiting, text = *std::move(handed.waiting)] { waiting(text); },
                Qt::QueuedConnection);
    });
}

Printer::Outcome WorkstationPrinter::outcomeOf(const QString& job) const {
    return account(std::span(&job, 1)).outcomes.front();
}

Printer::Account WorkstationPrinter::account(std::span<const QString> jobs) const {
    Account account{.outcomes = std::vector(jobs.size(), Outcome::Unknown)};
    std::vector<QueuedJob> queued;
    std::vector<std::size_t> placesInQueue;
    for (std::size_t place = 0; place < jobs.size(); ++place) {
        if (std::optional<QueuedJob> job = QueuedJob::read(jobs[place])) {
            queued.push_back(*std::move(job));
            placesInQueue.push_back(place);
        } else {
            account.outcomes[place] = outcomeInFolder(jobs[place]);
        }
    }
    // One exchange with the server for every job, however many there are, and for the usual printer.
    const bool onPaper = settings_.verbatim("pdffolder").isEmpty();
    if (!queued.empty() || onPaper) {
        Account ofServer = accountOfServer(queued, onPaper ? std::optional<QString>(QString()) : std::nullopt);
        for (std::size_t n = 0; n < queued.size(); ++n)
            account.outcomes[placesInQueue[n]] = ofServer.outcomes[n];
        account.stopped = std::move(ofServer.stopped);
    }
    return account;
}

bool WorkstationPrinter::answersAtOnce(std::span<const QString> jobs) const {
    return !settings_.verbatim("pdffolder").isEmpty() &&
           std::ranges::none_of(jobs, [](const QString& job) { return QueuedJob::read(job).has_value(); });
}

Printer::Outcome WorkstationPrinter::outcomeInFolder(const QString& job) const {
    const QString folder = settings_.verbatim("pdffolder");
    const QString name = job.section(jobSeparator, 0, 0);
    const QString expected = job.section(jobSeparator, 1, 1);
    const QString witness = job.section(jobSeparator, 2);
    // A folder that is not there now, unmounted or moved, cannot tell what came out into it.
    if (folder.isEmpty() || name.isEmpty() || name != QFileInfo(name).fileName() || !QFileInfo(folder).isDir())
        return Outcome::Unknown;
    const QDir files(folder);
    QFile file(files.filePath(name));
    // A job that names its file otherwise than by what it holds cannot be told from another's.
    static const QRegularExpression digest("^[0-9a-f]{64}$");
    if (file.exists() && (!expected.contains(digest) || !file.open(QIODevice::ReadOnly)))
        return Outcome::Unknown;
    if (file.isOpen() && digestOf(file.readAll()) == expected)
        return Outcome::Printed;
    // Missing, or another's under its name: it never came out only if nothing took it away since. A folder emptied by
    // a clean-up or a spooler, or another folder in its place, such as the mount point of one unmounted, no longer
    // holds the document that was there before it, which it would have let go of first.
    const bool witnessKept =
        !witness.isEmpty() && witness == QFileInfo(witness).fileName() && QFileInfo(files.filePath(witness)).isFile();
    return witnessKept ? Outcome::NotPrinted : Outcome::Unknown;
}

QStringList WorkstationPrinter::names() const {
    return settings_.verbatim("pdffolder").isEmpty() ? QPrinterInfo::availablePrinterNames() : QStringList();
}

void WorkstationPrinter::waitUntilPrinted() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return waiting_.empty() && !printing_; });
}

WorkstationPrinter::Output WorkstationPrinter::outputOf(const Document& document, const QString& printerName,
                                                        Handing handing, bool asksIfWaiting) {
    const QString folder = settings_.verbatim("pdffolder");
    if (folder.isEmpty())
        return [document, printerName, handing, asksIfWaiting] {
            return printOnPaper(document, printerName, handing, asksIfWaiting);
        };
    static const QRegularExpression unsafe(R"([^\p{L}\p{N}]+)");
    constexpr int longestTitle = 60;
    const QString stem =
        clock_.now().toString(u"yyyyMMdd-HHmmss-") + document.title.left(longestTitle).replace(unsafe, "-");
    return [this, document, folder, stem, handing] {
        return Handed{printToFolder(document, folder, stem, handing, lastFiled_)};
    };
}

void WorkstationPrinter::enqueue(Output output, Done done) {
    {
        const std::scoped_lock lock(mutex_);
        waiting_.emplace_back(std::move(output), std::move(done));
    }
    changed_.notify_all();
}

void WorkstationPrinter::work() {
    std::unique_lock lock(mutex_);
    while (true) {
        changed_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        if (waiting_.empty())
            return;
        auto [output, done] = std::move(waiting_.front());
        waiting_.pop_front();
        printing_ = true;
        lock.unlock();
        Handed handed;
        try {
            handed = output();
        } catch (const std::exception& error) {
            handed.failure = QString::fromLocal8Bit(error.what());
        }
        done(std::move(handed));
        lock.lock();
        printing_ = false;
        changed_.notify_all();
    }
}

} // namespace report

#include "ground/report/output/workstation_printer.hpp"

#include "ground/report/output/drawing.hpp"
#include "ground/report/output/print_queue.hpp"
#include "ground/system/files.hpp"
#include "ground/system/new_file.hpp"
#include "ground/system/open_folder.hpp"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

#include <cerrno>
#include <future>

namespace report {
namespace {

using Handing = decltype(Printer::Watch::handing);

/// Between the name of a document's file and the file, in the name of its job: no file's name holds it.
constexpr QChar jobSeparator = '@';

/// Far longer than any document that the program writes in a print folder, and still read at once: a voucher, a slip
/// or a close's report is a few pages with their fonts and the shop's logo, some tens or hundreds of kilobytes. What is
/// longer under a document's name is none of them, and is not read, as a sparse file of any size would be whole.
constexpr qint64 longestDocumentInFolder = qint64(64) << 20;

using Handed = WorkstationPrinter::Handed;

/// How often a document that waits for a print server that does not answer goes to it again.
constexpr std::chrono::seconds triesAgainEvery{5};
/// What a print server that does not answer is given, in all, once the program ends, for attempts that begin then: one
/// under way ends within its own patience.
constexpr std::chrono::seconds patienceAtTheEnd{3};
static_assert(patienceAtTheEnd <= WorkstationPrinter::longestWaitAtTheEnd);

/// The document, drawn once for every attempt. Empty when it cannot be drawn.
QByteArray pdfOf(const Document& document) {
    QByteArray pdf;
    QBuffer drawn(&pdf);
    if (!drawn.open(QIODevice::WriteOnly) || !writePdf(document, drawn))
        return {};
    return pdf;
}

/// One attempt to hand the document to its queue, as a PDF, which the print server makes ready for the printer.
Handed printOnPaper(PaperJob& job, const Document& document, const Printer::Watch& watch,
                    std::chrono::steady_clock::time_point until) {
    if (job.pdf.isEmpty())
        job.pdf = pdfOf(document);
    if (job.pdf.isEmpty())
        return {"no se pudo componer el documento"};
    const Handover handed = handToServer(job, watch.handing, bool(watch.waiting), until);
    if (handed.result == Handover::Result::Full && watch.handing && watch.refusedForNow)
        watch.refusedForNow();
    switch (handed.result) {
    case Handover::Result::Queued: return {.delay = handed.delay};
    case Handover::Result::Unanswered:
        return {.failure = handed.delay ? handed.delay->said : QString("la impresora no responde"),
                .delay = handed.delay,
                .triesAgain = true,
                .uncertain = job.noted.has_value()};
    case Handover::Result::Full: return {.failure = handed.delay->said, .delay = handed.delay, .triesAgain = true};
    case Handover::Result::Uncertain:
        return {.failure = handed.failure.isEmpty()
                               ? "no se sabe si la impresora " + job.queue + " recibió el documento"
                               : handed.failure,
                .uncertain = true};
    case Handover::Result::Failed: break;
    }
    return {handed.failure};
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

/// A document shows in the folder only once it is whole, so that a till killed, or a shop whose power fails, while
/// printing leaves no empty or cut file that looks like a document. It takes its own name without replacing anything,
/// so two tills that share the folder and print one title in the same second keep both documents. `handing` hears
/// that name just before it is taken, once everything else is done: until then, nothing came out. It hears with it
/// the passing name of the file, which a till killed before the file took its name leaves behind, its proof that the
/// document never came out.
std::optional<QString> printToFolder(const Document& document, const os::OpenFolder& folder, const QString& path,
                                     const QString& stem, const QString& owner, const Handing& handing) {
    const QByteArray pdf = pdfOf(document);
    if (pdf.isEmpty())
        return "no se pudo componer el documento";
    errno = 0;
    os::NewFile file(folder, stem, handing ? os::NewFile::Trace::Kept : os::NewFile::Trace::Spared, owner);
    if (!file.isOpen() || file.content().write(pdf) != pdf.size())
        return folderFailure(path, errno);
    const auto nameOfCopy = [&](int copy) {
        return copy == 1 ? stem + ".pdf" : QString("%1-%2.pdf").arg(stem).arg(copy);
    };
    std::optional<QString> refused;
    // The job is the name and what the file holds, for a name that another took first names another file.
    const auto naming = [&](const QString& name) {
        if (handing)
            refused = handing(name + jobSeparator + digestOf(pdf) + jobSeparator + file.passingName());
        return !refused;
    };
    const std::optional<QString> taken = file.finish(nameOfCopy, naming);
    if (!taken)
        return refused ? refused : folderFailure(path, errno);
    return std::nullopt;
}

} // namespace

namespace {

/// A text as a file's name holds it: its letters and digits, and a dash for whatever comes between them.
QString asInName(QString text) {
    static const QRegularExpression unsafe(R"([^\p{L}\p{N}]+)");
    return text.replace(unsafe, "-");
}

} // namespace

WorkstationPrinter::WorkstationPrinter(const Settings& settings, const Clock& clock, const QString& workstation)
    : settings_(settings), clock_(clock), owner_(asInName(workstation)), printer_([this] { work(); }) {
    // A passing file that a killed printer left may be cut anywhere, and nothing prints its document again: like a
    // sheet torn in a printer, it goes, and what is kept of it shows that it never came out.
    // The folder is opened then, and every document is written in it ever after.
    auto tidied = std::make_shared<std::promise<void>>();
    folderTidied_ = tidied->get_future().share();
    if (const QString folder = settings_.verbatim("pdffolder"); !folder.isEmpty())
        enqueue({.output =
                     [this, folder](Moment) {
                         if (const PrintFolder open = printFolder(folder, PrintFolder::Use::Writes); open.folder)
                             os::removeUnfinishedFiles(*open.folder, owner_);
                         return Handed{};
                     },
                 .done = [tidied](const Handed&) { tidied->set_value(); }});
    else
        tidied->set_value();
}

WorkstationPrinter::~WorkstationPrinter() {
    {
        const std::scoped_lock lock(mutex_);
        stopping_ = true;
        givesUpAt_ = std::chrono::steady_clock::now() + patienceAtTheEnd;
    }
    changed_.notify_all();
    printer_.join();
    QCoreApplication::sendPostedEvents(&home_, QEvent::MetaCall);
}

std::optional<QString> WorkstationPrinter::print(const Document& document, const QString& printerName) {
    std::promise<std::optional<QString>> printed;
    std::future<std::optional<QString>> result = printed.get_future();
    Task task{.output = outputOf(document, printerName),
              .done = [&printed](Handed handed) { printed.set_value(std::move(handed.failure)); },
              .caller = &printed};
    // Whoever waits for a document on paper waits for one exchange with the server at most, whatever the printer's
    // thread is busy with: a document that it has not begun by then is taken back, as not printed.
    const bool onPaper = settings_.verbatim("pdffolder").isEmpty();
    if (onPaper)
        task.deadline = std::chrono::steady_clock::now() + printServerPatience;
    const std::optional<Moment> deadline = task.deadline;
    enqueue(std::move(task));
    if (deadline && result.wait_until(*deadline) == std::future_status::timeout) {
        const std::scoped_lock lock(mutex_);
        if (std::erase_if(waiting_, [&printed](const Task& each) { return each.caller == &printed; }) > 0)
            return stalled_.empty() ? QString("la impresora no responde") : stalledFor_.said;
    }
    // Under way, it ends by its deadline.
    return result.get();
}

void WorkstationPrinter::printLater(const Document& document, const Failed& failed, const Watch& watch) {
    const auto onCallersThread = [this](std::function<void()> call) {
        QMetaObject::invokeMethod(&home_, std::move(call), Qt::QueuedConnection);
    };
    Task task{.output = outputOf(document, {}, watch),
              .done =
                  [watch, failed, onCallersThread](Handed handed) {
                      // Its note says that it may have come out: the caller prints what the rule says of it, now or,
                      // once the program ends, at the next start, which asks about it.
                      if (handed.uncertain && watch.handing) {
                          if (watch.unknown)
                              onCallersThread([unknown = watch.unknown, said = handed.failure.value_or(QString()),
                                               printsNow = !handed.triesAgain] { unknown(said, printsNow); });
                          return;
                      }
                      if (!handed.failure && watch.printed)
                          watch.printed();
                      if (!handed.failure && !handed.delay && watch.wentOut)
                          onCallersThread(watch.wentOut);
                      if (handed.failure)
                          onCallersThread([failed, text = *std::move(handed.failure)] { failed(text); });
                      else if (handed.delay && watch.waiting)
                          onCallersThread(
                              [waiting = watch.waiting, delay = *std::move(handed.delay)] { waiting(delay); });
                  },
              .waitsForTheServer = true};
    if (watch.waiting)
        task.delayed = [waiting = watch.waiting, onCallersThread](const Delay& delay) {
            onCallersThread([waiting, delay] { waiting(delay); });
        };
    enqueue(std::move(task));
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
            // What the folder shows of a job is read once it has been tidied.
            folderTidied_.wait();
            account.outcomes[place] = outcomeInFolder(jobs[place], account.refused);
        }
    }
    // One exchange with the server for every job, however many there are, and for the usual printer.
    const bool onPaper = settings_.verbatim("pdffolder").isEmpty();
    if (!queued.empty() || onPaper) {
        Account ofServer = accountOfServer(queued, onPaper ? std::optional<QString>(QString()) : std::nullopt);
        for (std::size_t n = 0; n < queued.size(); ++n) {
            // What a silent server may tell later is waited for only where the document goes to that server: a
            // printer that writes into a folder cannot ask it again.
            const Outcome outcome = ofServer.outcomes[n];
            account.outcomes[placesInQueue[n]] =
                outcome == Outcome::Unanswered && !onPaper ? Outcome::Unknown : outcome;
        }
        account.stopped = std::move(ofServer.stopped);
    }
    return account;
}

bool WorkstationPrinter::answersAtOnce(std::span<const QString> jobs) const {
    return !settings_.verbatim("pdffolder").isEmpty() &&
           std::ranges::none_of(jobs, [](const QString& job) { return QueuedJob::read(job).has_value(); });
}

Printer::Outcome WorkstationPrinter::outcomeInFolder(const QString& job, QStringList& refused) const {
    const QString folder = settings_.verbatim("pdffolder");
    const QString name = job.section(jobSeparator, 0, 0);
    const QString expected = job.section(jobSeparator, 1, 1);
    const QString passing = job.section(jobSeparator, 2);
    // A folder that is not there now, unmounted or moved, cannot tell what came out into it.
    if (folder.isEmpty() || name.isEmpty() || name != QFileInfo(name).fileName() || !QFileInfo(folder).isDir())
        return Outcome::Unknown;
    // Nor can one that was renamed away, or replaced, since the printer opened it.
    const PrintFolder open = printFolder(folder, PrintFolder::Use::Reads);
    if (!open.folder)
        return Outcome::Unknown;
    // A job that names its file otherwise than by what it holds cannot be told from another's. What is under its name
    // is read as the program's own file or not at all: a link to a copy of it, a pipe that would hold the start, a
    // file too long to be one of the program's documents, prove nothing.
    static const QRegularExpression digest("^[0-9a-f]{64}$");
    if (expected.contains(digest)) {
        const os::OwnFileContent file = open.folder->readOwnFile(name, longestDocumentInFolder);
        if (file.isRead() && digestOf(file.bytes) == expected)
            return Outcome::Printed;
        if (file.isSuspect())
            refused += name + ' ' + os::describe(file.refusal);
    }
    // It never came out only where its own passing file shows that it never took its name: a document missing from the
    // folder may have been taken away by a spooler that prints what comes into it, or by somebody, or the folder may
    // have been emptied or replaced, and a file of another's under its name says nothing of its own.
    if (os::holdsUnfinishedFile(folder, passing))
        return Outcome::NotPrinted;
    return Outcome::Unknown;
}

WorkstationPrinter::PrintFolder WorkstationPrinter::printFolder(const QString& path, PrintFolder::Use use) const {
    const std::scoped_lock lock(folderMutex_);
    const bool again = heldFolder_ && heldPath_ == path;
    if (again && heldFolder_->isAt(path))
        return {heldFolder_};
    const QString replaced = "la carpeta " + path +
                             " ya no es la que la caja abrió al empezar: alguien la cambió de lugar o puso otra en su "
                             "lugar, y nada se escribe en ella";
    // One that was taken away gives way to one that only this user may write, made again in its place.
    if (again && !heldFolder_->isGone())
        return {.failure = replaced};
    if (use == PrintFolder::Use::Writes && !os::makeFolderThatOnlyItsOwnerWrites(path))
        return {.failure = folderFailure(path, errno)};
    auto opened = std::make_shared<const os::OpenFolder>(path);
    if (!opened->isOpen())
        return {.failure = folderFailure(path, errno)};
    if (again && !os::onlyThisUserMayWrite(path))
        return {.failure = replaced};
    heldPath_ = path;
    heldFolder_ = opened;
    return {std::move(opened)};
}

QStringList WorkstationPrinter::names() const {
    return settings_.verbatim("pdffolder").isEmpty() ? queueNames() : QStringList();
}

void WorkstationPrinter::waitUntilPrinted() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return waiting_.empty() && stalled_.empty() && !printing_; });
}

WorkstationPrinter::Output WorkstationPrinter::outputOf(const Document& document, const QString& printerName,
                                                        const Watch& watch) {
    const QString folder = settings_.verbatim("pdffolder");
    if (folder.isEmpty()) {
        // What an earlier run handed over is asked after first, as an earlier attempt's is.
        auto job = std::make_shared<PaperJob>(PaperJob{.queue = printerName.section('/', 0, 0),
                                                       .name = QueuedJob::nameFor(document.title),
                                                       .noted = QueuedJob::read(watch.handedBefore)});
        return [document, job, watch](Moment until) { return printOnPaper(*job, document, watch, until); };
    }
    constexpr int longestTitle = 60;
    const QString stem = clock_.now().toString(u"yyyyMMdd-HHmmss-") + asInName(document.title.left(longestTitle));
    return [this, document, folder, stem, handing = watch.handing](Moment) {
        const PrintFolder open = printFolder(folder, PrintFolder::Use::Writes);
        if (!open.folder)
            return Handed{open.failure};
        return Handed{printToFolder(document, *open.folder, folder, stem, owner_, handing)};
    };
}

void WorkstationPrinter::enqueue(Task task) {
    {
        const std::scoped_lock lock(mutex_);
        // Behind one that waits for the server, and told so as it joins it, not once the attempt under way ends.
        if (task.waitsForTheServer && !stalled_.empty() && !stopping_)
            stall(std::move(task), stalledFor_);
        else
            waiting_.push_back(std::move(task));
    }
    changed_.notify_all();
}

void WorkstationPrinter::work() {
    std::unique_lock lock(mutex_);
    while (true) {
        const auto due = [this] {
            return stopping_ || !waiting_.empty() ||
                   (!stalled_.empty() && std::chrono::steady_clock::now() >= triesAgainAt_);
        };
        if (stalled_.empty())
            changed_.wait(lock, due);
        else
            changed_.wait_until(lock, triesAgainAt_, due);
        // A document whose caller waits goes before one tried again, as do those that only join the ones that wait;
        // once the program ends, they go in their order.
        const bool triesAgain = !stalled_.empty() && (stopping_ || std::chrono::steady_clock::now() >= triesAgainAt_);
        if (triesAgain && (stopping_ || waiting_.empty())) {
            if (putOut(stalled_.front(), lock))
                stalled_.pop_front();
            else
                triesAgainAt_ = std::chrono::steady_clock::now() + triesAgainEvery;
            continue;
        }
        if (waiting_.empty()) {
            if (stopping_ && stalled_.empty())
                return;
            continue;
        }
        Task task = std::move(waiting_.front());
        waiting_.pop_front();
        // Behind one that waits for the server, in its turn.
        if (task.waitsForTheServer && !stalled_.empty() && !stopping_) {
            stall(std::move(task), stalledFor_);
            continue;
        }
        printing_ = true;
        if (!putOut(task, lock)) {
            stall(std::move(task), stalledFor_);
            stallTheWaiting();
            triesAgainAt_ = std::chrono::steady_clock::now() + triesAgainEvery;
        }
        printing_ = false;
        changed_.notify_all();
    }
}

bool WorkstationPrinter::putOut(Task& task, std::unique_lock<std::mutex>& lock) {
    using namespace std::chrono;
    // A document that waits for a server slower than its patience is given twice as long at each attempt, up to a
    // limit: a server that answers each time a little late still gets it, and it is still told at once that it waits.
    constexpr int doublingsAtMost = 2; // 2, 4, then 8 seconds
    const auto patience = printServerPatience * (1 << std::min(task.attempts++, doublingsAtMost));
    static_assert(printServerPatience * (1 << doublingsAtMost) == longestAttempt);
    Moment until = stopping_ ? std::min(steady_clock::now() + patience, givesUpAt_) : steady_clock::now() + patience;
    if (task.deadline)
        until = std::min(until, *task.deadline);
    const bool mayWait = task.waitsForTheServer && !stopping_;
    lock.unlock();
    Handed handed;
    try {
        handed = task.output(until);
    } catch (const std::exception& error) {
        handed.failure = QString::fromLocal8Bit(error.what());
    }
    if (handed.triesAgain && mayWait) {
        lock.lock();
        stalledFor_ = handed.delay.value_or(Delay{.cause = Delay::Cause::Unanswered, .said = *handed.failure});
        return false;
    }
    task.done(std::move(handed));
    lock.lock();
    changed_.notify_all();
    return true;
}

void WorkstationPrinter::stall(Task task, const Delay& delay) {
    if (task.delayed)
        task.delayed(delay);
    stalled_.push_back(std::move(task));
}

void WorkstationPrinter::stallTheWaiting() {
    std::deque<Task> others;
    for (Task& task : waiting_) {
        if (task.waitsForTheServer)
            stall(std::move(task), stalledFor_);
        else
            others.push_back(std::move(task));
    }
    waiting_ = std::move(others);
}

} // namespace report

/*
 * Prints documents one at a time on a thread of its own, on paper or into PDF files. print and
 * printLater make a job of the document on the caller's thread and queue it; work takes the jobs
 * in order and hands each outcome to its callback. print waits for that outcome, while printLater
 * posts a failure to home_. mutex_ guards the queue and its flags, and changed_ wakes whoever
 * waits on them.
 */
#include "shared/report/output/workstation_printer.hpp"

#include "shared/report/output/drawing.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>

#include <future>

namespace report {
namespace {

std::optional<QString> printOnPaper(const Document& document, const QString& printerName) {
    const QPrinterInfo info =
        printerName.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(printerName);
    if (info.isNull())
        return printerName.isEmpty() ? "no hay una impresora predeterminada" : "no existe la impresora " + printerName;

    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(document.title);
    // Puts the origin at the corner of the sheet instead of inside the printer's margins.
    printer.setFullPage(true);
    if (!draw(document, printer) || printer.printerState() == QPrinter::Error)
        return "la impresora " + info.printerName() + " no responde";
    return std::nullopt;
}

/// Creates the file, so that two tills that share the folder never take one name. Empty when it cannot.
QString claimFile(const QDir& folder, const QString& stem) {
    // NewOnly fails on a taken name, so the next is tried: stem.pdf, stem-2.pdf, stem-3.pdf. When
    // opening fails though no such file exists, another name would not help.
    for (int copy = 1;; ++copy) {
        QFile file(folder.filePath(copy == 1 ? stem + ".pdf" : QString("%1-%2.pdf").arg(stem).arg(copy)));
        if (file.open(QIODevice::NewOnly))
            return file.fileName();
        if (!file.exists())
            return {};
    }
}

std::optional<QString> printToFolder(const Document& document, const QString& folder, const QString& stem) {
    QDir().mkpath(folder);
    const QString path = claimFile(folder, stem);
    if (path.isEmpty())
        return "no se puede escribir en la carpeta " + folder;
    const std::optional<QString> failure = writePdf(document, path);
    // The file claimed above is still there after a failed write.
    if (failure)
        QFile::remove(path);
    return failure;
}

} // namespace

WorkstationPrinter::WorkstationPrinter(const Settings& settings, const Clock& clock)
    : settings_(settings), clock_(clock), printer_([this] { work(); }) {}

WorkstationPrinter::~WorkstationPrinter() {
    {
        const std::scoped_lock lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    // The thread ends only once the queue is empty, so jobs still waiting are printed first.
    printer_.join();
    // Failures posted by the last jobs would vanish with home_. They are delivered after the join,
    // when no more can come.
    QCoreApplication::sendPostedEvents(&home_, QEvent::MetaCall);
}

std::optional<QString> WorkstationPrinter::print(const Document& document, const QString& printerName) {
    std::promise<std::optional<QString>> printed;
    std::future<std::optional<QString>> result = printed.get_future();
    enqueue(outputOf(document, printerName),
            [&printed](std::optional<QString> failure) { printed.set_value(std::move(failure)); });
    // Blocks until the thread has worked through the queue up to this document; a call from that
    // thread itself would never return.
    return result.get();
}

void WorkstationPrinter::printLater(const Document& document, const Failed& failed) {
    enqueue(outputOf(document, {}), [this, failed](std::optional<QString> failure) {
        if (failure)
            QMetaObject::invokeMethod(
                &home_, [failed, text = *std::move(failure)] { failed(text); }, Qt::QueuedConnection);
    });
}

QStringList WorkstationPrinter::names() const {
    return settings_.verbatim("pdffolder").isEmpty() ? QPrinterInfo::availablePrinterNames() : QStringList();
}

void WorkstationPrinter::waitUntilPrinted() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return waiting_.empty() && !printing_; });
}

WorkstationPrinter::Output WorkstationPrinter::outputOf(const Document& document, const QString& printerName) const {
    const QString folder = settings_.verbatim("pdffolder");
    // The job holds copies, so the caller's document may change or go before it is printed.
    if (folder.isEmpty())
        return [document, printerName] { return printOnPaper(document, printerName); };
    static const QRegularExpression unsafe(R"([^\p{L}\p{N}]+)");
    constexpr int longestTitle = 60;
    // Each run of other characters becomes one hyphen: "Ticket 12/3" gives "Ticket-12-3" after the
    // time.
    const QString stem =
        clock_.now().toString(u"yyyyMMdd-HHmmss-") + document.title.left(longestTitle).replace(unsafe, "-");
    return [document, folder, stem] { return printToFolder(document, folder, stem); };
}

void WorkstationPrinter::enqueue(Output output, Done done) {
    {
        const std::scoped_lock lock(mutex_);
        waiting_.emplace_back(std::move(output), std::move(done));
    }
    // Wakes all, since waitUntilPrinted sleeps on the same condition and could take a single
    // wake-up meant for the thread.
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
        // Others can queue documents while this one prints.
        lock.unlock();
        std::optional<QString> failure;
        try {
            failure = output();
        } catch (const std::exception& error) {
            failure = QString::fromLocal8Bit(error.what());
        }
        // printing_ is still set here, so waitUntilPrinted returns only after the callback; a
        // failure from printLater is then posted, but perhaps not yet delivered.
        done(std::move(failure));
        lock.lock();
        printing_ = false;
        changed_.notify_all();
    }
}

} // namespace report

#include "ground/report/output/workstation_printer.hpp"

#include "ground/report/output/drawing.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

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
    printer.setFullPage(true);
    if (!draw(document, printer) || printer.printerState() == QPrinter::Error)
        return "la impresora " + info.printerName() + " no responde";
    return std::nullopt;
}

/// A document is written under a passing name in the folder and takes its own only once it is whole, so that a
/// till killed while printing leaves no empty or cut file that looks like a document. Its own name is taken without
/// replacing anything, so two tills that share the folder never take one name.
std::optional<QString> printToFolder(const Document& document, const QString& folder, const QString& stem) {
    const QDir destination(folder);
    QTemporaryFile file(destination.filePath("." + stem + "-XXXXXX.part"));
    if (!QDir().mkpath(folder) || !file.open())
        return "no se puede escribir en la carpeta " + folder;
    if (!writePdf(document, file) || !file.flush())
        return "no se puede escribir en la carpeta " + folder;
    // Where the system can, the file has had no name at all until now, so a kill has left nothing behind.
    const QString passing = file.fileName();
    for (int copy = 1;; ++copy) {
        const QString path = destination.filePath(copy == 1 ? stem + ".pdf" : QString("%1-%2.pdf").arg(stem).arg(copy));
        if (QFile::rename(passing, path)) {
            file.setAutoRemove(false);
            return std::nullopt;
        }
        if (!QFileInfo::exists(path))
            return "no se puede escribir el archivo " + path;
    }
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
    printer_.join();
    QCoreApplication::sendPostedEvents(&home_, QEvent::MetaCall);
}

std::optional<QString> WorkstationPrinter::print(const Document& document, const QString& printerName) {
    std::promise<std::optional<QString>> printed;
    std::future<std::optional<QString>> result = printed.get_future();
    enqueue(outputOf(document, printerName),
            [&printed](std::optional<QString> failure) { printed.set_value(std::move(failure)); });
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
    if (folder.isEmpty())
        return [document, printerName] { return printOnPaper(document, printerName); };
    static const QRegularExpression unsafe(R"([^\p{L}\p{N}]+)");
    constexpr int longestTitle = 60;
    const QString stem =
        clock_.now().toString(u"yyyyMMdd-HHmmss-") + document.title.left(longestTitle).replace(unsafe, "-");
    return [document, folder, stem] { return printToFolder(document, folder, stem); };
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
        std::optional<QString> failure;
        try {
            failure = output();
        } catch (const std::exception& error) {
            failure = QString::fromLocal8Bit(error.what());
        }
        done(std::move(failure));
        lock.lock();
        printing_ = false;
        changed_.notify_all();
    }
}

} // namespace report

#include "pos/devices/raw_printing.hpp"

#include "ground/core/dates.hpp"
#include "ground/system/files.hpp"

#include <QDir>
#include <QProcess>
#include <QTemporaryFile>

namespace pos {
namespace {

/// What a program of the print system answers; empty when it fails or takes too long to keep a queue waiting.
std::optional<QByteArray> askSpooler(const QString& program, const QStringList& arguments,
                                     const QByteArray& input = {}) {
    constexpr int patienceMilliseconds = 5000;
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(patienceMilliseconds))
        return std::nullopt;
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(patienceMilliseconds) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

QStringList destinationArguments(const QString& printer) {
    if (printer.isEmpty())
        return {};
    for (const QString& installed : QString::fromLocal8Bit(askSpooler("lpstat", {"-e"}).value_or("")).split('\n')) {
        if (installed.compare(printer, Qt::CaseInsensitive) == 0)
            return {"-d", installed};
    }
    return {};
}

bool saveInFolder(const QDir& folder, const QDateTime& now, const QByteArray& bytes) {
    QTemporaryFile file(folder.absoluteFilePath(dates::compactMoment(now) + "-texto-XXXXXX.txt"));
    if (!os::makeFolderThatOnlyItsOwnerWrites(folder.absolutePath()) || !file.open() ||
        file.write(bytes) != bytes.size() || !file.flush())
        return false;
    file.setAutoRemove(false);
    return !file.fileName().isEmpty(); // a temporary file has no name, and cannot last, until it is asked for one
}

} // namespace

bool printRawBytes(const Context& context, const QByteArray& bytes, const QString& printer) {
    if (const QString folder = context.settings.verbatim("pdffolder"); !folder.isEmpty())
        return saveInFolder(folder, context.clock.now(), bytes);
    return askSpooler("lp", destinationArguments(printer.trimmed()) + QStringList{"-o", "raw"}, bytes).has_value();
}

} // namespace pos

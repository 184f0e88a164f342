/*
 * Runs a program to its end and gathers its exit status and both output streams in a Verdict.
 */
#include "tests/support/judge.hpp"

#include <QProcess>

Verdict judge(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // A program that reads its standard input meets the end at once; otherwise the unlimited wait
    // below could last forever.
    process.closeWriteChannel();
    if (!process.waitForFinished(-1))
        throw std::runtime_error((program + ": " + process.errorString()).toStdString());
    return {process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

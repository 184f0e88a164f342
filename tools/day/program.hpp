#pragma once
#include <QProcess>

namespace day {

/// One of the shop's programs, in the shop's folder and off screen. It does not outlive the thread that starts it.
class Program : public QProcess {
public:
    /// One that stands for a computer of its own, as a till does, yields the processors to those that share the
    /// server's (`yields`).
    Program(const QString& path, const QStringList& arguments, const QString& folder, bool yields = false);
    ~Program() override { killNow(); }

    /// Throws when it cannot.
    void launch();
    void killNow();
    bool hasEnded() { return state() == NotRunning || waitForFinished(0); }
    /// Its exit status or signal, and what it wrote to standard error.
    QString lastWords();
};

} // namespace day

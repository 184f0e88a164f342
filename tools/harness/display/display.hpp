#pragma once

#include <QProcess>

/// An X display of its own, with no window manager, for the real programs.
class Display {
public:
    static constexpr int patienceMs = 60'000;

    Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;
    ~Display();

    /// Starts a command on this display. It is ended if it outlasts the patience.
    void start(QProcess& process, const QStringList& command) const;
    /// True when it succeeded.
    [[nodiscard]] bool xdotool(const QString& command) const;
    /// What it prints; empty when it failed.
    [[nodiscard]] QString xdotoolSays(const QString& command) const;

private:
    QProcess server_;
    QString name_;
};

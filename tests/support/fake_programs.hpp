#pragma once

#include <QFile>
#include <QTemporaryDir>

/// Shell scripts that stand in for programs of the machine, for as long as it lives.
class FakePrograms {
public:
    FakePrograms() { qputenv("PATH", folder_.path().toLocal8Bit() + ':' + usualPath_); }
    ~FakePrograms() { qputenv("PATH", usualPath_); }
    Q_DISABLE_COPY_MOVE(FakePrograms)

    void install(const QString& name, const QByteArray& script) const {
        QFile file(path(name));
        file.open(QIODevice::WriteOnly);
        file.write("#!/bin/sh\n" + script);
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    /// Of a script, or of a file that one leaves beside itself.
    [[nodiscard]] QString path(const QString& name) const { return folder_.filePath(name); }

private:
    QByteArray usualPath_ = qgetenv("PATH");
    QTemporaryDir folder_;
};

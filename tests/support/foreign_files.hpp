#pragma once
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <utility>
#include <vector>

/// What another user who may write in a folder puts under the name of a file that a program reads there, each with
/// what it is said to be: a pipe that nobody writes, which would hold the program; a link to `copy`, a second name of
/// it, and a copy of it that anybody may write, which would read as the program's file; a sparse file of 64 GiB, which
/// would end it.
inline std::vector<std::pair<const char*, std::function<void()>>> foreignFilesAt(const QString& name,
                                                                                 const QString& copy) {
    const QByteArray native = QFile::encodeName(name);
    const QByteArray copied = QFile::encodeName(copy);
    return {
        {"a pipe", [native] { ASSERT_EQ(::mkfifo(native.constData(), 0600), 0); }},
        {"a link", [name, copy] { ASSERT_TRUE(QFile::link(copy, name)); }},
        {"a second name", [native, copied] { ASSERT_EQ(::link(copied.constData(), native.constData()), 0); }},
        {"a copy that anybody may write",
         [name, copy] {
             ASSERT_TRUE(QFile::copy(copy, name));
             ASSERT_EQ(::chmod(QFile::encodeName(name).constData(), 0666), 0);
         }},
        {"a sparse file of 64 GiB",
         [name] {
             QFile huge(name);
             ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(qint64(64) << 30));
         }},
    };
}

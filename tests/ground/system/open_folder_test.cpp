#include "ground/system/open_folder.hpp"

#include "ground/system/files.hpp"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

using namespace os;
using Refusal = OwnFileContent::Refusal;

namespace {

struct OwnFiles : testing::Test {
    QString path(const QString& name) const { return folder.filePath(name); }
    QByteArray native(const QString& name) const { return QFile::encodeName(path(name)); }

    QTemporaryDir folder;
};

// What the program wrote is read whole, by the file's path or by its folder's descriptor, and what it never wrote
// holds nothing.
TEST_F(OwnFiles, AFileOfTheProgramsOwnIsReadWholeWithinItsBound) {
    ASSERT_TRUE(writeWholeFile(path("nota.txt"), "venta TICKAA 1 -\n"));
    const OwnFileContent read = readOwnFile(path("nota.txt"), 100);
    EXPECT_TRUE(read.isRead());
    EXPECT_EQ(read.bytes, "venta TICKAA 1 -\n");

    const int descriptor = ::open(QFile::encodeName(folder.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(descriptor, 0);
    EXPECT_EQ(readOwnFile(descriptor, "nota.txt", 17).bytes, "venta TICKAA 1 -\n") << "exactly as long as its bound";
    EXPECT_EQ(readOwnFile(descriptor, "nota.txt", 16).refusal, Refusal::TooLarge);
    EXPECT_EQ(readOwnFile(descriptor, "../nota.txt", 100).refusal, Refusal::Missing) << "a name, never a path";
    EXPECT_GE(::fcntl(descriptor, F_GETFD), 0) << "the caller's descriptor stays open";
    ::close(descriptor);

    const OwnFileContent missing = readOwnFile(path("ninguna.txt"), 100);
    EXPECT_EQ(missing.refusal, Refusal::Missing);
    EXPECT_FALSE(missing.isSuspect());
    EXPECT_EQ(readOwnFile(path("no/hay/carpeta.txt"), 100).refusal, Refusal::Missing);
}

// Whoever else may write in the folder puts there what would hold the program (a pipe that nobody writes), what would
// end it (a sparse file of 64 GiB) or what it would take for its own (a link to a copy of its file, another name of
// one, a file of the program's user that anybody, or his group, may write): each is refused at once, nothing read
// through it, and proves nothing.
TEST_F(OwnFiles, WhatTheProgramDidNotWriteIsRefusedAtOnceAndProvesNothing) {
    ASSERT_TRUE(writeWholeFile(path("copia.txt"), "venta TICKAA 1 -\n"));
    ASSERT_EQ(::mkfifo(native("fifo.txt").constData(), 0600), 0);
    ASSERT_EQ(::symlink(native("copia.txt").constData(), native("enlace.txt").constData()), 0);
    ASSERT_EQ(::link(native("copia.txt").constData(), native("otro-nombre.txt").constData()), 0);
    for (const auto& [name, mode] : {std::pair{"de-todos.txt", 0666}, std::pair{"del-grupo.txt", 0620}}) {
        ASSERT_TRUE(writeWholeFile(path(name), "venta TICKAA 1 -\n"));
        ASSERT_EQ(::chmod(native(name).constData(), mode), 0);
    }
    ASSERT_EQ(::mkdir(native("carpeta.txt").constData(), 0700), 0);
    {
        QFile huge(path("enorme.txt"));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        ASSERT_TRUE(huge.resize(qint64(64) << 30));
    }
    const std::vector<std::pair<QString, Refusal>> cases{{"fifo.txt", Refusal::NotAFile},
                                                         {"enlace.txt", Refusal::Link},
                                                         {"otro-nombre.txt", Refusal::OtherNames},
                                                         {"de-todos.txt", Refusal::OthersMayWrite},
                                                         {"del-grupo.txt", Refusal::OthersMayWrite},
                                                         {"carpeta.txt", Refusal::NotAFile},
                                                         {"enorme.txt", Refusal::TooLarge}};
    for (const auto& [name, refusal] : cases) {
        const OwnFileContent read = readOwnFile(path(name), 1 << 20);
        EXPECT_EQ(read.refusal, refusal) << name.toStdString();
        EXPECT_TRUE(read.isSuspect()) << name.toStdString();
        EXPECT_TRUE(read.bytes.isEmpty()) << name.toStdString();
        EXPECT_FALSE(describe(read.refusal).isEmpty()) << name.toStdString();
    }

    // Written again by the program, it is its user's alone, and its own once more.
    ASSERT_TRUE(writePrivateFile(path("de-todos.txt"), "venta TICKAA 2 -\n"));
    struct stat written {};
    ASSERT_EQ(::stat(native("de-todos.txt").constData(), &written), 0);
    EXPECT_EQ(written.st_mode & 07777, 0600U);
    EXPECT_EQ(readOwnFile(path("de-todos.txt"), 100).bytes, "venta TICKAA 2 -\n");
}

TEST_F(OwnFiles, AFileOfAnotherUsersIsRefused) {
    const passwd* nobody = getpwnam("nobody");
    if (geteuid() != 0 || nobody == nullptr)
        GTEST_SKIP() << "only the superuser gives a file to another user";
    ASSERT_TRUE(writeWholeFile(path("ajena.txt"), "venta TICKAA 1 -\n"));
    ASSERT_EQ(::chown(native("ajena.txt").constData(), nobody->pw_uid, static_cast<gid_t>(-1)), 0);
    EXPECT_EQ(readOwnFile(path("ajena.txt"), 100).refusal, Refusal::AnotherUser);
}

} // namespace

#include "tools/power_cut/power_cut.hpp"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

/// A folder of plain files, and the system's commands run on it through the layer, as a till writes its state files.
class PlainFiles : public testing::Test {
protected:
    /// Runs the command with the layer loaded before it.
    bool runs(const QString& program, const QStringList& arguments) const {
        QProcess command;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("LD_PRELOAD", POWER_CUT_LIBRARY);
        environment.insert("POWER_CUT_PLAIN_FOLDER", folder.path());
        command.setProcessEnvironment(environment);
        command.start(program, arguments);
        return command.waitForFinished() && command.exitStatus() == QProcess::NormalExit && command.exitCode() == 0;
    }
    void holds(const QString& name, const QByteArray& content) const {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
    }
    [[nodiscard]] QByteArray contentOf(const QString& name) const {
        QFile file(folder.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir folder;
};

// A file deleted with no sync of its folder after it comes back after a power cut, whole, as a rename over it is taken
// back; once the folder is synced, the deletion is on the disk and stays.
TEST_F(PlainFiles, ADeletionThatNoSyncOfTheFolderFollowedIsTakenBack) {
    holds("venta-sin-terminar-CAJA1.txt", "TICKAA 7 20260316\n");
    ASSERT_TRUE(runs("rm", {folder.filePath("venta-sin-terminar-CAJA1.txt")}));
    EXPECT_FALSE(QFile::exists(folder.filePath("venta-sin-terminar-CAJA1.txt")));
    EXPECT_EQ(power_cut::restoreNamesNotSynced(folder.path()), 1);
    EXPECT_EQ(contentOf("venta-sin-terminar-CAJA1.txt"), "TICKAA 7 20260316\n");

    ASSERT_TRUE(runs("rm", {folder.filePath("venta-sin-terminar-CAJA1.txt")}));
    ASSERT_TRUE(runs("sync", {folder.path()}));
    EXPECT_EQ(power_cut::restoreNamesNotSynced(folder.path()), 0);
    EXPECT_FALSE(QFile::exists(folder.filePath("venta-sin-terminar-CAJA1.txt")));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

} // namespace

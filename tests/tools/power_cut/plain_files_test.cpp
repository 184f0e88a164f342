#include "tools/power_cut/power_cut.hpp"

#include "ground/system/files.hpp"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdlib>
#include <string_view>

namespace {

/// Run again by a test below, through the layer, this program deletes the file that PLAIN_FILES_DELETE names, as a
/// state file is forgotten, "synced" as the program forgets it, or plainly, and ends before its tests.
const bool deletedForATest = [] {
    const QString file = qEnvironmentVariable("PLAIN_FILES_DELETE");
    if (file.isEmpty())
        return false;
    const bool deleted =
        qEnvironmentVariable("PLAIN_FILES_HOW") == "synced" ? os::removeFile(file) : QFile::remove(file);
    std::_Exit(deleted ? 0 : 1);
}();

/// A folder of plain files, and the system's commands run on it through the layer, as a till writes its state files.
class PlainFiles : public testing::Test {
protected:
    /// Runs the command with the layer loaded before it, and those variables.
    bool runs(const QString& program, const QStringList& arguments,
              const std::vector<std::pair<QString, QString>>& variables = {}) const {
        QProcess command;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("LD_PRELOAD", POWER_CUT_LIBRARY);
        environment.insert("POWER_CUT_PLAIN_FOLDER", folder.path());
        for (const auto& [name, value] : variables)
            environment.insert(name, value);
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

// The program deletes a file with its folder synced after it, as a till forgets a state file: a power cut does not
// bring it back to be told of again, as it brings back one deleted plainly.
TEST_F(PlainFiles, AFileDeletedWithItsFolderSyncedStaysDeleted) {
    const QString self = QFile::symLinkTarget("/proc/self/exe");
    for (const char* how : {"plainly", "synced"}) {
        SCOPED_TRACE(how);
        holds("retiro-sin-imprimir-CAJA1.txt", "202603160020 1 1 50 50\n");
        ASSERT_TRUE(
            runs(self, {},
                 {{"PLAIN_FILES_DELETE", folder.filePath("retiro-sin-imprimir-CAJA1.txt")}, {"PLAIN_FILES_HOW", how}}));
        ASSERT_FALSE(QFile::exists(folder.filePath("retiro-sin-imprimir-CAJA1.txt")));
        const bool synced = std::string_view(how) == "synced";
        EXPECT_EQ(power_cut::restoreNamesNotSynced(folder.path()), synced ? 0 : 1);
        EXPECT_EQ(QFile::exists(folder.filePath("retiro-sin-imprimir-CAJA1.txt")), !synced);
        QFile::remove(folder.filePath("retiro-sin-imprimir-CAJA1.txt"));
    }
}

} // namespace

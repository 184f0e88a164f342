#include "ground/system/files.hpp"
#include "tests/support/judge.hpp"
#include "tests/support/printers.hpp"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

/// A copy of the tree's files, in which a fault can be planted and the real build configured and run on it.
struct ACopyOfTheTree : testing::Test {
    ACopyOfTheTree() {
        const Verdict listed =
            judge("git", {"-C", SOURCE_FOLDER, "ls-files", "--cached", "--others", "--exclude-standard"});
        for (const QString& file : listed.output.split('\n', Qt::SkipEmptyParts)) {
            QDir().mkpath(QFileInfo(tree.filePath(file)).path());
            QFile::copy(QString(SOURCE_FOLDER "/") + file, tree.filePath(file));
        }
    }

    void write(const QString& path, const QByteArray& text) {
        QDir().mkpath(QFileInfo(tree.filePath(path)).path());
        ASSERT_TRUE(os::writeWholeFile(tree.filePath(path), text)) << path.toStdString();
    }

    [[nodiscard]] QByteArray read(const QString& path) const {
        QFile file(tree.filePath(path));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    /// Puts `more` after `after` in the file.
    void plant(const QString& path, const QByteArray& after, const QByteArray& more) {
        QByteArray text = read(path);
        ASSERT_TRUE(text.contains(after)) << path.toStdString();
        write(path, text.replace(after, after + more));
    }

    /// As the dev preset, each folder a shared library, or as the release preset, each a static one.
    Verdict configure(bool shared) {
        return judge("cmake", {"-S", tree.path(), "-B", tree.filePath("build"), "-G", "Ninja", "--log-level=ERROR",
                               QString("-DBUILD_SHARED_LIBS=") + (shared ? "ON" : "OFF")});
    }

    Verdict build(const QString& target) { return judge("ninja", {"-C", tree.filePath("build"), target}); }

    QTemporaryDir tree;
};

} // namespace

// The configuration ranks every folder's uses against the layers, whichever way its folders are linked.
TEST_F(ACopyOfTheTree, AFolderThatUsesOneAboveItsLayerIsRefusedInEveryPreset) {
    const QByteArray mail = read("ground/mail/CMakeLists.txt");
    plant("ground/mail/CMakeLists.txt", "USES ", "pos/devices ");
    for (const bool shared : {true, false}) {
        const Verdict verdict = configure(shared);
        EXPECT_FALSE(verdict.accepted) << (shared ? "shared" : "static");
        EXPECT_THAT(verdict.complaints.simplified(),
                    HasText("ground/mail/CMakeLists.txt uses pos/devices, which stands above or beside ground/"));
    }
    write("ground/mail/CMakeLists.txt", mail);
    plant("ground/core/CMakeLists.txt", "USES ", "daemon/receivables ");
    const Verdict statically = configure(false);
    EXPECT_FALSE(statically.accepted);
    EXPECT_THAT(statically.complaints.simplified(),
                HasText("ground/core/CMakeLists.txt uses daemon/receivables, which stands above or beside ground/"));
}

// A header in a subfolder that has no CMakeLists.txt is its folder's, and is checked before anything of the folder
// is compiled.
TEST_F(ACopyOfTheTree, AHeaderInASubfolderIsCheckedBeforeItsFolderCompiles) {
    write("ground/core/extra/helper.hpp", "#pragma once\n#include \"daemon/posting/posting.hpp\"\n");
    plant("ground/core/clock.cpp", "#include \"ground/core/clock.hpp\"\n",
          "#include \"ground/core/extra/helper.hpp\"\n");
    ASSERT_TRUE(configure(true).accepted);
    const QString object = "ground/core/CMakeFiles/ground_core.dir/clock.cpp.o";
    const Verdict built = build(object);
    EXPECT_FALSE(built.accepted);
    EXPECT_THAT(built.output + built.complaints,
                HasText("ground/core/extra/helper.hpp:2: daemon/posting/posting.hpp stands above or beside ground/"));
    EXPECT_FALSE(QFile::exists(tree.filePath("build/" + object))) << "compiled before the check";
}

// What ./dev lint asks of a function's length, as clang-tidy reads functions: one that begins with an attribute, or
// has a comment after its opening brace, is a function like any other, and only one of more than 70 lines is named.
TEST(FunctionLength, AFunctionOfMoreLinesThanTheLimitIsNamedHoweverItIsWritten) {
    if (QStandardPaths::findExecutable("clang-tidy").isEmpty())
        GTEST_SKIP() << "there is no clang-tidy, which ./dev lint installs";
    QTemporaryDir folder;
    const auto body = [](int lines) {
        QByteArray text;
        for (int line = 0; line < lines; ++line)
            text += "    if (a > 0) { a = '}'; } // }\n";
        return text;
    };
    const QByteArray text = "[[nodiscard]] int attributed(int a) {\n" + body(71) + "    return a;\n}\n\n" +
                            "int commented(int a) { // a comment after the brace\n" + body(71) +
                            "    return a;\n}\n\n" + "int shortEnough(int a) {\n" + body(60) + "    return a;\n}\n";
    ASSERT_TRUE(os::writeWholeFile(folder.filePath("long.cpp"), text));
    const Verdict verdict = judge("clang-tidy", {"--quiet", "--config-file=" + QString(SOURCE_FOLDER) + "/.clang-tidy",
                                                 folder.filePath("long.cpp"), "--", "-std=c++20"});
    EXPECT_FALSE(verdict.accepted);
    const QString said = verdict.output + verdict.complaints;
    EXPECT_THAT(said, HasText("function 'attributed' exceeds recommended size"));
    EXPECT_THAT(said, HasText("function 'commented' exceeds recommended size"));
    EXPECT_THAT(said, testing::Not(HasText("'shortEnough'")));
}

// A subject of more than 72 characters is refused where it is written, below the comments that git puts in the file.
TEST(CommitSubject, TheHookRefusesASubjectOfMoreThan72Characters) {
    QTemporaryDir folder;
    const QString message = folder.filePath("COMMIT_EDITMSG");
    const auto verdictOn = [&](const QByteArray& subject) {
        EXPECT_TRUE(os::writeWholeFile(message, "# Please enter the commit message\n" + subject + "\n\nWhy.\n"));
        return judge(QString(SOURCE_FOLDER) + "/tools/hooks/commit-msg", {message});
    };
    EXPECT_TRUE(verdictOn(QByteArray(72, 'a')).accepted);
    const Verdict long_ = verdictOn(QByteArray(73, 'a'));
    EXPECT_FALSE(long_.accepted);
    EXPECT_THAT(long_.complaints, HasText("a subject of 73 characters, more than 72"));
}

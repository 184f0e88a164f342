#pragma once
#include "ground/system/files.hpp"
#include "tests/support/judge.hpp"
#include "tests/support/printers.hpp"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

    /// Expects the configuration of each preset to stop, saying `told`.
    void expectConfigurationRefused(const QString& told) {
        for (const bool shared : {true, false}) {
            const Verdict verdict = configure(shared);
            EXPECT_FALSE(verdict.accepted) << (shared ? "shared" : "static");
            EXPECT_THAT(verdict.complaints.simplified(), HasText(told)) << (shared ? "shared" : "static");
        }
    }

    /// Expects each preset to configure, and to refuse to make `object`, saying `told`, and leave it unmade.
    void expectObjectRefused(const QString& object, const QString& told) {
        for (const bool shared : {true, false}) {
            ASSERT_TRUE(configure(shared).accepted) << (shared ? "shared" : "static");
            const Verdict built = build(object);
            EXPECT_FALSE(built.accepted) << (shared ? "shared" : "static");
            EXPECT_THAT((built.output + built.complaints).simplified(), HasText(told))
                << (shared ? "shared" : "static");
            EXPECT_FALSE(QFile::exists(tree.filePath("build/" + object))) << "refused, and still made";
        }
    }

    /// Runs one of ./dev lint's checks of the calls, `script` of cmake/, in the copy's build folder.
    Verdict lint(const QString& script = "CheckCalls.sh") {
        return judge("bash", {"-c", "cd \"$1\" && ../cmake/" + script, "-", tree.filePath("build")});
    }

    /// Expects each preset to refuse to link ground/mail, once pos/devices is built, saying `told` of a call of its,
    /// and lint to refuse the call too. Gives what lint said in the last.
    Verdict expectCallOfDevicesRefused(const QString& told) {
        Verdict linted{};
        for (const bool shared : {true, false}) {
            SCOPED_TRACE(shared ? "shared" : "static");
            EXPECT_TRUE(configure(shared).accepted);
            EXPECT_TRUE(build(shared ? "pos_devices" : "pos/devices/all").accepted);
            const Verdict linked = build(shared ? "ground_mail" : "tests_ground_mail");
            EXPECT_FALSE(linked.accepted);
            EXPECT_THAT(linked.output + linked.complaints, HasText(told));
            linted = lint();
            EXPECT_FALSE(linted.accepted);
            EXPECT_THAT(linted.complaints, HasText(told));
        }
        return linted;
    }

    QTemporaryDir tree;
};

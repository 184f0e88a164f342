#include "ground/system/files.hpp"
#include "tests/cmake/copy_of_the_tree.hpp"
#include "tests/support/printers.hpp"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

// The configuration ranks every folder's uses against the layers, whichever way its folders are linked.
TEST_F(ACopyOfTheTree, AFolderThatUsesOneAboveItsLayerIsRefusedInEveryPreset) {
    const QByteArray mail = read("ground/mail/CMakeLists.txt");
    plant("ground/mail/CMakeLists.txt", "USES ", "pos/devices ");
    expectConfigurationRefused("ground/mail/CMakeLists.txt uses pos/devices, which stands above or beside ground/");
    write("ground/mail/CMakeLists.txt", mail);
    plant("ground/core/CMakeLists.txt", "USES ", "daemon/receivables ");
    const Verdict statically = configure(false);
    EXPECT_FALSE(statically.accepted);
    EXPECT_THAT(statically.complaints.simplified(),
                HasText("ground/core/CMakeLists.txt uses daemon/receivables, which stands above or beside ground/"));
}

// However a folder comes to link another, the configuration ranks it, and names the folder and what it links.
TEST_F(ACopyOfTheTree, ALinkAgainstTheLayersIsRefusedHoweverItIsWritten) {
    struct Plant {
        QString path;
        QByteArray after;
        QByteArray more;
    };
    struct Case {
        const char* planted;
        std::vector<Plant> plants;
        QString told; ///< after the name of the folder's CMakeLists.txt
    };
    const QString mail = "ground/mail/CMakeLists.txt";
    const QString devices = "pos/devices/CMakeLists.txt";
    const QString above = ", the target of pos/devices, which stands above or beside ground/";
    const QString library = tree.filePath("build/lib/libpos_devices.so");
    const std::vector<Case> cases{
        {"a hand-written link",
         {{mail, ")\n", "target_link_libraries(ground_mail PRIVATE pos_devices)\n"}},
         "links pos_devices" + above},
        {"a folder's target in USES",
         {{mail, "USES ", "folder::pos_devices "}},
         "uses folder::pos_devices, a folder's target: name the folder by its path"},
        {"a target's name in USES",
         {{mail, "USES ", "pos_devices "}},
         "uses pos_devices, which is no folder with a CMakeLists.txt"},
        {"an alias of a folder's target in USES",
         {{devices, ")\n", "add_library(Shop::devices ALIAS pos_devices)\n"}, {mail, "USES ", "Shop::devices "}},
         "links Shop::devices" + above},
        {"a generator expression",
         {{mail, ")\n", "target_link_libraries(ground_mail PRIVATE $<1:pos_devices>)\n"}},
         "links $<1:pos_devices>, a generator expression: a folder links targets by their names"},
        {"a library's file",
         {{mail, ")\n", "target_link_libraries(ground_mail PRIVATE " + library.toUtf8() + ")\n"}},
         "links " + library + above},
    };
    const QByteArray mailText = read(mail);
    const QByteArray devicesText = read(devices);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.planted);
        for (const Plant& each : test.plants)
            plant(each.path, each.after, each.more);
        expectConfigurationRefused(mail + " " + test.told);
        write(mail, mailText);
        write(devices, devicesText);
    }
}

// A function of another folder's, declared by hand and called with no include of its header, is named with its file and
// the folders' layers by ./dev lint and where each build links it; and what the linker was given besides the folder's
// links is ranked by what the shared library then needs.
TEST_F(ACopyOfTheTree, ACallOfAFunctionDeclaredByHandIsRefusedWhereItIsLinked) {
    write("pos/devices/probe.cpp", "namespace pos {\nint probeDevices() {\n    return 1;\n}\n} // namespace pos\n");
    plant("ground/mail/mail.cpp", "#include \"ground/mail/mail.hpp\"\n",
          "\nnamespace pos {\nint probeDevices();\n}\nint probedByMail() {\n    return pos::probeDevices();\n}\n");
    const QString told = "ground/mail/mail.cpp: calls pos::probeDevices(), of pos/devices, which stands above or "
                         "beside ground/";
    expectCallOfDevicesRefused(told);
    plant("ground/mail/CMakeLists.txt", ")\n",
          "string(APPEND CMAKE_SHARED_LINKER_FLAGS \" -L${PROJECT_BINARY_DIR}/lib -lpos_devices\")\n");
    ASSERT_TRUE(configure(true).accepted);
    ASSERT_TRUE(build("pos_devices").accepted);
    const Verdict needed = build("ground_mail");
    EXPECT_FALSE(needed.accepted);
    EXPECT_THAT((needed.output + needed.complaints).simplified(),
                HasText("ground/mail/CMakeLists.txt: libground_mail.so needs libpos_devices.so, the library of "
                        "pos/devices, which stands above or beside ground/"));
}

// A weak reference links whether or not anything defines it, and needs no library: each build refuses it as the
// object is made, and lint's reading of the objects names it too, and the call up the layers where it is one.
TEST_F(ACopyOfTheTree, AWeakReferenceIsRefusedAsItsObjectIsMade) {
    write("pos/devices/probe.cpp", "namespace pos {\nint probeDevices() {\n    return 1;\n}\n} // namespace pos\n");
    plant("ground/mail/mail.cpp", "#include \"ground/mail/mail.hpp\"\n",
          "\nnamespace pos {\n[[gnu::weak]] int probeDevices();\n}\n[[gnu::weak]] int plantedNowhere(int);\n"
          "int probedByMail() {\n    return pos::probeDevices() + plantedNowhere(1);\n}\n");
    const QString object = "ground/mail/CMakeFiles/ground_mail.dir/mail.cpp.o";
    expectObjectRefused(object, "ground/mail/mail.cpp: calls pos::probeDevices() by a weak reference, which links "
                                "whether or not anything defines it");
    // Made by hand, as no build makes it, the object is named by lint too.
    ASSERT_TRUE(build("pos_devices").accepted);
    const Verdict compiled = judge(
        "bash", {"-c",
                 "cd \"$1\" && eval \"$(sed -nE 's|.*\"command\": \"(.* -c [^ ]*/ground/mail/mail\\.cpp)\".*|\\1|p' "
                 "compile_commands.json)\"",
                 "-", tree.filePath("build")});
    ASSERT_TRUE(QFile::exists(tree.filePath("build/" + object))) << compiled.complaints.toStdString();
    const Verdict linted = lint();
    EXPECT_FALSE(linted.accepted);
    EXPECT_THAT(linted.complaints,
                HasText("ground/mail/mail.cpp: calls pos::probeDevices(), of pos/devices, which stands "
                        "above or beside ground/"));
    // What nothing defines, lint names as the compile does.
    EXPECT_THAT(linted.complaints,
                HasText("ground/mail/mail.cpp: calls plantedNowhere(int) by a weak reference, which links whether or "
                        "not anything defines it"));
}

// Whatever the compiler may read is checked before the folder compiles: a header of any extension, a link to another
// folder's file, one in a top folder that the table of layers does not name, and one in no folder at all.
TEST_F(ACopyOfTheTree, AnIncludeThatWouldWalkAroundTheLayersIsRefusedBeforeItsFolderCompiles) {
    struct Case {
        const char* planted;
        QString header;
        std::function<void(ACopyOfTheTree&)> writes;
        QString told;
    };
    const QByteArray posHeader = "#pragma once\n#include \"pos/devices/serial_line.hpp\"\n";
    const std::vector<Case> cases{
        {"a .h header", "ground/core/helper.h",
         [&](ACopyOfTheTree& at) { at.write("ground/core/helper.h", posHeader); },
         "ground/core/helper.h:2: pos/devices/serial_line.hpp stands above or beside ground/"},
        {"a link to another folder's header", "ground/core/devices.hpp",
         [](ACopyOfTheTree& at) {
             ASSERT_TRUE(QFile::link(at.tree.filePath("pos/devices/serial_line.hpp"),
                                     at.tree.filePath("ground/core/devices.hpp")));
         },
         "ground/core/devices.hpp: a link to"},
        {"a link to another folder's folder", "ground/core/view/probe.hpp",
         [](ACopyOfTheTree& at) {
             at.write("pos/devices/inner/probe.hpp", "#pragma once\n");
             ASSERT_TRUE(QFile::link(at.tree.filePath("pos/devices/inner"), at.tree.filePath("ground/core/view")));
         },
         "ground/core/view/probe.hpp, a link to pos/devices/inner/probe.hpp, stands above or beside ground/"},
        {"a top folder that the layers do not name", "extra/helper.hpp",
         [&](ACopyOfTheTree& at) { at.write("extra/helper.hpp", posHeader); },
         "extra/helper.hpp is in extra/, which the table of layers (cmake/Layers.cmake) does not name"},
        {"a header in no folder", "ground/loose.hpp",
         [&](ACopyOfTheTree& at) { at.write("ground/loose.hpp", posHeader); },
         "ground/loose.hpp lies in no folder with a CMakeLists.txt"},
    };
    const QByteArray clock = read("ground/core/clock.cpp");
    const QString object = "ground/core/CMakeFiles/ground_core.dir/clock.cpp.o";
    for (const Case& test : cases) {
        SCOPED_TRACE(test.planted);
        test.writes(*this);
        plant("ground/core/clock.cpp", "#include \"ground/core/clock.hpp\"\n",
              "#include \"" + test.header.toUtf8() + "\"\n");
        expectObjectRefused(object, test.told);
        write("ground/core/clock.cpp", clock);
        QFile::remove(tree.filePath(test.header));
        QFile::remove(tree.filePath("ground/core/view"));
    }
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
// has a comment after its opening brace, is a function like any other, and only one of more than 70 lines, from the
// line of its opening brace to its closing brace, is named: 71 are too many, 70 are not, however many lines its
// signature takes before.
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
    // Each function's lines: its name's, its body's, its return's and its closing brace's.
    const QByteArray text = "[[nodiscard]] int attributed(int a) {\n" + body(68) + "    return a;\n}\n\n" +
                            "int commented(int a) { // a comment after the brace\n" + body(68) +
                            "    return a;\n}\n\n" + "int shortEnough(int a) {\n" + body(67) + "    return a;\n}\n\n" +
                            "int wrapped(int a,\n            int b) {\n" + body(67) + "    return a + b;\n}\n";
    ASSERT_TRUE(os::writeWholeFile(folder.filePath("long.cpp"), text));
    const Verdict verdict = judge("clang-tidy", {"--quiet", "--config-file=" + QString(SOURCE_FOLDER) + "/.clang-tidy",
                                                 folder.filePath("long.cpp"), "--", "-std=c++20"});
    EXPECT_FALSE(verdict.accepted);
    const QString said = verdict.output + verdict.complaints;
    EXPECT_THAT(said, HasText("function 'attributed' exceeds recommended size"));
    EXPECT_THAT(said, HasText("function 'commented' exceeds recommended size"));
    EXPECT_THAT(said, testing::Not(HasText("'shortEnough'")));
    EXPECT_THAT(said, testing::Not(HasText("'wrapped'")));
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
    // Counted in characters, as a reader counts them, not in the bytes of their letters.
    EXPECT_TRUE(verdictOn(QString("Añadir ").repeated(10).left(72).toUtf8()).accepted);
    // Given with -m, which git tells its hooks by GIT_EDITOR=:, a subject that begins with '#' is kept whole.
    const QString hashed = "#" + QString(90, 'h');
    EXPECT_TRUE(os::writeWholeFile(message, hashed.toUtf8() + "\n"));
    const Verdict given = judge("env", {"GIT_EDITOR=:", QString(SOURCE_FOLDER) + "/tools/hooks/commit-msg", message});
    EXPECT_FALSE(given.accepted);
    EXPECT_THAT(given.complaints, HasText("a subject of 91 characters, more than 72"));
    // An accent written apart from its letter is no letter of its own.
    const QString decomposed = QString("An\u0303adir ").repeated(11).left(82);
    EXPECT_TRUE(verdictOn(decomposed.toUtf8()).accepted) << "72 letters";
    EXPECT_FALSE(verdictOn((decomposed + "x").toUtf8()).accepted);
    // Git's subject is the whole first paragraph, however many lines it takes.
    const Verdict folded = verdictOn(QByteArray(60, 'a') + '\n' + QByteArray(46, 'b'));
    EXPECT_FALSE(folded.accepted);
    EXPECT_THAT(folded.complaints, HasText("a subject of 107 characters, more than 72"));
}

// Every subject after the last that landed too long is held to 72 characters, in a clone too shallow to hold that one
// as well, such as CI's of what landed: every commit that it holds is after it.
TEST(CommitSubject, ASubjectTooLongAfterThePinnedCommitIsRefusedInAShallowCloneToo) {
    QTemporaryDir folder;
    const QString origin = folder.filePath("origin");
    const auto git = [](const QString& in, const QStringList& arguments) {
        return judge("git", QStringList{"-C", in, "-c", "user.name=Tienda", "-c", "user.email=tienda@example.com", "-c",
                                        "core.hooksPath=/dev/null"} +
                                arguments);
    };
    ASSERT_TRUE(judge("git", {"init", "-q", origin}).accepted);
    const auto commits = [&](const QString& subject) {
        return git(origin, {"commit", "-q", "--allow-empty", "-m", subject}).accepted;
    };
    ASSERT_TRUE(commits(QString(80, 'p')));
    const QString pin = git(origin, {"rev-parse", "HEAD"}).output.trimmed();
    ASSERT_TRUE(commits("Un asunto corto"));
    ASSERT_TRUE(commits(QString(73, 'x')));
    ASSERT_TRUE(commits("Otro asunto corto"));
    const QString shallow = folder.filePath("shallow");
    ASSERT_TRUE(judge("git", {"clone", "-q", "--depth", "2", "file://" + origin, shallow}).accepted);
    const QString script = QString(SOURCE_FOLDER) + "/tools/hooks/landed-subjects";
    for (const QString& clone : {origin, shallow}) {
        SCOPED_TRACE(clone.toStdString());
        const Verdict verdict = judge("bash", {"-c", "cd \"$1\" && \"$2\" \"$3\"", "-", clone, script, pin});
        EXPECT_FALSE(verdict.accepted);
        EXPECT_THAT(verdict.output, HasText("a subject of 73 characters, more than 72"));
        EXPECT_THAT(verdict.output, testing::Not(HasText("80 characters")));
    }
}

// Lint passes over a source whose approval by clang-tidy rests on nothing that changed since: each .clang-tidy from its
// folder up, the source, every header of the tree that its compilation read, and the command that compiles it. A
// template added to a header leaves the object as it was, and still lints the source again; an object that holds
// another checkout's paths, as ccache hands it over, does not.
TEST(LintCache, AnApprovalRestsOnEveryFileThatTheSourceReadAsItWasCompiled) {
    if (QStandardPaths::findExecutable("ninja").isEmpty())
        GTEST_SKIP() << "there is no ninja, which ./dev installs";
    QTemporaryDir tree;
    const auto write = [&tree](const QString& path, const QByteArray& text) {
        QDir().mkpath(QFileInfo(tree.filePath(path)).path());
        ASSERT_TRUE(os::writeWholeFile(tree.filePath(path), text)) << path.toStdString();
    };
    write(".clang-tidy", "Checks: '-*'\n");
    write("a/one.hpp", "#pragma once\nint one();\n");
    write("a/one.cpp", "#include \"one.hpp\"\nint one() { return 1; }\n");
    write("build/build.ninja", "rule cc\n  command = c++ -MD -MF $out.d -c $in -o $out\n  deps = gcc\n"
                               "  depfile = $out.d\n"
                               "build a/CMakeFiles/one.dir/one.cpp.o: cc ../a/one.cpp\n");
    const auto builtAndKeyed = [&] {
        EXPECT_TRUE(judge("ninja", {"-C", tree.filePath("build")}).accepted);
        const Verdict key = judge("bash", {"-c", "cd \"$1\" && \"$2\" a/one.cpp build", "-", tree.path(),
                                           QString(SOURCE_FOLDER) + "/tools/approval_key"});
        EXPECT_TRUE(key.accepted) << key.complaints.toStdString();
        return key.output.trimmed();
    };
    const auto commanded = [&](const QByteArray& flags) {
        write("build/compile_commands.json", "[{\"directory\": \"" + tree.filePath("build").toUtf8() +
                                                 "\", \"command\": \"c++ " + flags + " -c " +
                                                 tree.filePath("a/one.cpp").toUtf8() + "\", \"file\": \"" +
                                                 tree.filePath("a/one.cpp").toUtf8() + "\"}]\n");
    };
    commanded("-O0");
    const QString first = builtAndKeyed();
    EXPECT_EQ(first.size(), 40);
    EXPECT_EQ(builtAndKeyed(), first) << "nothing changed";
    const QString object = tree.filePath("build/a/CMakeFiles/one.dir/one.cpp.o");
    ASSERT_TRUE(QFile::exists(object));
    write("build/a/CMakeFiles/one.dir/one.cpp.o", "compiled in another checkout");
    EXPECT_EQ(builtAndKeyed(), first) << "only the object's bytes changed";
    commanded("-O0 -DMORE");
    const QString flagged = builtAndKeyed();
    EXPECT_NE(flagged, first) << "the command changed";
    commanded("-O0");
    write("a/one.hpp", "#pragma once\nint one();\ntemplate <class T> T twice(T value) { return value + value; }\n");
    const QString withATemplate = builtAndKeyed();
    EXPECT_NE(withATemplate, first) << "a header that the object does not show changed";
    write("a/.clang-tidy", "Checks: '-*,readability-function-size'\n");
    EXPECT_NE(builtAndKeyed(), withATemplate) << "a configuration nearer the source";
}

// What the compiler read for an object, as ninja keeps it, against what the folder of its source uses: a header that a
// used folder's header brings in from a folder that it uses for itself alone is named; what it uses is not, nor is
// what lies outside the tree, however the path to it is written.
TEST(IncludedHeaders, AHeaderThatTheCompilerReadAndTheFolderDoesNotUseIsNamed) {
    QTemporaryDir folder;
    const QByteArray read = "I tools_bench_reports tools/bench/large_shop\n"
                            "F tools/bench/reports\nF tools/bench/large_shop\nF daemon/batch\n"
                            "tools/bench/reports/CMakeFiles/r.dir/r.cpp.o: #deps 4, deps mtime 1 (VALID)\n"
                            "    ../../tools/bench/reports/r.cpp\n"
                            "    /usr/include/stdc-predef.h\n"
                            "    ../../tools/bench/large_shop/large_shop.hpp\n"
                            "    ../../daemon/batch/batch_memory.hpp\n"
                            // Paths written otherwise than the root is: the same files, as the system reads them.
                            "    /shop/./tools/bench/large_shop/rows.hpp\n"
                            "    //shop/daemon/batch/batch.hpp\n"
                            "    /shop/build/dev/../../daemon//batch/ahead.hpp\n\n";
    ASSERT_TRUE(os::writeWholeFile(folder.filePath("deps"), read));
    const Verdict verdict = judge("awk", {"-v", "up=../../", "-v", "root=/shop", "-v", "build=/shop/build/dev", "-f",
                                          QString(SOURCE_FOLDER) + "/cmake/Folders.awk", "-f",
                                          QString(SOURCE_FOLDER) + "/cmake/CheckHeaders.awk", folder.filePath("deps")});
    EXPECT_FALSE(verdict.accepted);
    const QString told = "tools/bench/reports/r.cpp: the compiler read daemon/batch/%1, of daemon/batch, which "
                         "tools/bench/reports does not use";
    EXPECT_EQ(verdict.output.trimmed(),
              QStringList({told.arg("batch_memory.hpp"), told.arg("batch.hpp"), told.arg("ahead.hpp")}).join('\n'));
}

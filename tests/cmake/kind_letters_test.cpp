#include "tests/cmake/copy_of_the_tree.hpp"
#include "tests/support/printers.hpp"

// Lint names a place of the system that tells a document's kind by its type's letters, those of any kind of the table,
// and leaves alone comments, the tables that keep letters of their own, and the tests and tools.
TEST_F(ACopyOfTheTree, AKindsLettersOutsideTheTableOfKindsAreNamed) {
    const auto lint = [this] { return judge("bash", {"-c", "cd \"$1\" && tools/kind_letters", "-", tree.path()}); };
    ASSERT_TRUE(lint().accepted) << lint().output.toStdString();
    const QString period = "pos/cash/period.hpp";
    const QByteArray text = read(period);
    struct Case {
        const char* planted;
        QByteArray line;
        bool refused;
    };
    const Case cases[] = {
        {"a kind's beginning", "inline bool plain(const QString& t) { return t.startsWith(u\"FC\"); }\n", true},
        {"a type compared whole", "inline bool plain(const QString& t) { return t == \"TICKAA\"; }\n", true},
        {"a kind's letters on their own", "inline constexpr QStringView plain = u\"ENVI\";\n", true},
        {"a kind's letters in a comment", "// A \"REMI\" hides what may hide.\n", false},
        {"other letters", "inline bool plain(const QString& t) { return t.startsWith(u\"LPT\"); }\n", false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.planted);
        write(period, text + test.line);
        const Verdict verdict = lint();
        EXPECT_EQ(verdict.accepted, !test.refused);
        if (test.refused) {
            const int line = int(text.count('\n')) + 1;
            EXPECT_THAT(verdict.output, HasText(period + ":" + QString::number(line) +
                                                ": the letters of a kind of document, which the table of kinds tells"));
        }
    }
    write(period, text);
    plant("daemon/receivables/debits_and_credits.hpp", "#pragma once\n",
          "inline constexpr QStringView keptOnPurpose = u\"FC\";\n");
    write("tests/pos/cash/kinds.hpp", "inline bool plain(const QString& t) { return t.startsWith(u\"FC\"); }\n");
    EXPECT_TRUE(lint().accepted);
}

// Every check that reads the tree's files by their extension reads the house's one list (cmake/Extensions.txt): lint's
// list of sources, which its sizes, clang-format and clang-tidy read, and the letters of the kinds, in a header of any
// extension that a compiler reads as C++.
TEST_F(ACopyOfTheTree, EveryCheckReadsEveryExtensionOfTheHouse) {
    ASSERT_TRUE(judge("git", {"-C", tree.path(), "init", "-q"}).accepted);
    const QByteArray letters = "inline bool plain(const QString& t) { return t.startsWith(u\"FC\"); }\n";
    const QStringList written{"ground/mail/kinds.txx", "ground/mail/kinds.cc",  "ground/mail/kinds.hh",
                              "ground/mail/kinds.ipp", "ground/mail/kinds.cxx", "ground/mail/kinds.hxx"};
    for (const QString& path : written)
        write(path, letters);
    const Verdict listed =
        judge("bash", {"-c", "cd \"$1\" && source <(sed -n '/^sources() {/,/^}/p' dev) && sources ground/mail", "-",
                       tree.path()});
    ASSERT_TRUE(listed.accepted) << listed.complaints.toStdString();
    const Verdict kinds = judge("bash", {"-c", "cd \"$1\" && tools/kind_letters", "-", tree.path()});
    EXPECT_FALSE(kinds.accepted);
    for (const QString& path : written) {
        EXPECT_THAT(listed.output, HasText(path + "\n"));
        EXPECT_THAT(kinds.output, HasText(path + ":1: the letters of a kind of document"));
    }
}

#include "ground/system/files.hpp"
#include "tests/support/judge.hpp"
#include "tests/support/printers.hpp"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

using os::writeWholeFile;

namespace {

/// A file of the tree as someone might write it, and what the check says of it: nothing when it is accepted.
struct Written {
    QString path;
    QByteArray text;
    QString refusal;
};

/// The tree's folders, with no file in them but the check, so that a file can be written into any, beside the
/// declarations that the build made of the real ones.
struct Includes : testing::Test {
    Includes() {
        QDirIterator lists(SOURCE_FOLDER, {"CMakeLists.txt"}, QDir::Files, QDirIterator::Subdirectories);
        while (lists.hasNext()) {
            const QString list = QDir(SOURCE_FOLDER).relativeFilePath(lists.next());
            if (list.contains('/'))
                write(list, "");
        }
        QDir().mkpath(tree.filePath("cmake"));
        for (const QString check : {"cmake/CheckIncludes.cmake", "cmake/Layers.cmake"})
            QFile::copy(QString(SOURCE_FOLDER "/") + check, tree.filePath(check));
    }

    void write(const QString& path, const QByteArray& text) {
        QDir().mkpath(QFileInfo(tree.filePath(path)).path());
        ASSERT_TRUE(writeWholeFile(tree.filePath(path), text)) << path.toStdString();
    }

    Verdict check(const QString& path) {
        return judge("cmake", {"-P", tree.filePath("cmake/CheckIncludes.cmake"), BUILD_FOLDER, path});
    }

    void expect(const Written& file) {
        write(file.path, file.text);
        const Verdict verdict = check(file.path);
        EXPECT_EQ(verdict.accepted, file.refusal.isEmpty())
            << file.path.toStdString() << ": " << verdict.complaints.toStdString();
        if (!file.refusal.isEmpty()) {
            EXPECT_THAT(verdict.complaints, HasText(file.refusal)) << file.path.toStdString();
        }
    }

    QTemporaryDir tree;
};

} // namespace

TEST_F(Includes, ARuleThatTheBuildWouldNotLinkIsRefused) {
    const Written files[] = {
        {"ground/core/clock.cpp", "#include \"ground/core/clock.hpp\"\n\n#include \"ground/db/database.hpp\"\n",
         "ground/core/clock.cpp:3: ground/db/database.hpp is in ground/db, which uses ground/core: the include would "
         "make a loop"},
        {"daemon/batch/batch_memory.cpp",
         "#include \"daemon/batch/batch_memory.hpp\"\n#include \"daemon/posting/posting.hpp\"\n",
         "daemon/batch/batch_memory.cpp:2: daemon/posting/posting.hpp is in daemon/posting, which uses daemon/batch: "
         "the include would make a loop"},
        {"shop/prices/line_value.cpp",
         "#include \"shop/prices/line_value.hpp\"\n\n#include <pos/sale/pricing/conversion.hpp>\n",
         "shop/prices/line_value.cpp:3: pos/sale/pricing/conversion.hpp stands above or beside shop/"},
        {"pos/till/modules.hpp", "#pragma once\n#include \"ground/ui/screen.hpp\" // the kit\n",
         "pos/till/modules.hpp:2: ground/ui/screen.hpp is in ground/ui, which pos/till does not use: name it in "
         "pos/till/CMakeLists.txt"},
        // ground/report/output uses ground/system privately, so what uses the output does not reach it.
        {"ground/ui/viewers/browse.cpp", "  #  include <ground/system/files.hpp>\n",
         "ground/ui/viewers/browse.cpp:1: ground/system/files.hpp is in ground/system, which ground/ui/viewers does "
         "not "
         "use"},
        {"ground/core/dates.cpp", "#include \"dates.hpp\"\n#include \"../db/row.hpp\"\n",
         "ground/core/dates.cpp:2: ground/db/row.hpp is in ground/db, which uses ground/core"},
        {"daemon/window/status_window.cpp", "#include \"backoffice/registry.hpp\"\n",
         "daemon/window/status_window.cpp:1: backoffice/registry.hpp stands above or beside daemon/"},
        // What a macro names, nothing can check.
        {"ground/core/money.cpp", "#define ABOVE \"daemon/posting/posting.hpp\"\n#include ABOVE\n",
         "ground/core/money.cpp:2: an include names its file, in quotes or brackets"},
        // A subfolder without a CMakeLists.txt of its own belongs to the folder above it.
        {"ground/core/extra/helper.hpp", "#pragma once\n#include \"daemon/posting/posting.hpp\"\n",
         "ground/core/extra/helper.hpp:2: daemon/posting/posting.hpp stands above or beside ground/"},
        // A file of no folder is named, and what it includes is not looked at.
        {"extra/helper.hpp", "#pragma once\n#include \"pos/till/till.hpp\"\n",
         "extra/helper.hpp: it is in extra/, which the table of layers (cmake/Layers.cmake) does not name"},
        {"ground/loose.hpp", "#pragma once\n",
         "ground/loose.hpp: no folder above it has a CMakeLists.txt, so nothing says what it may include"},
    };
    write("ground/core/dates.hpp", "");
    write("ground/db/row.hpp", "");
    for (const Written& file : files)
        expect(file);
}

TEST_F(Includes, WhatAFolderReachesThroughItsUsesIsAccepted) {
    const Written files[] = {
        // pos/till uses ground/system, and pos/sale/pricing uses pos/till.
        {"pos/sale/pricing/sale_price.cpp",
         "#include \"pos/sale/pricing/sale_price.hpp\"\n#include \"pos/till/till.hpp\"\n"
         "#include <ground/system/files.hpp>\n#include \"declared_tables.inc\"\n#include <QString>\n",
         ""},
        // Noctar's start-up takes in the back office.
        {"daemon/noctar.cpp", "#include \"backoffice/registry.hpp\"\n#include \"daemon/window/status_window.hpp\"\n",
         ""},
        {"tests/pos/till/till_test.cpp",
         "#include \"tests/support/shop/shop_test.hpp\"\n#include \"schema/sales.hpp\"\n", ""},
    };
    for (const Written& file : files)
        expect(file);
}

TEST_F(Includes, EachRefusalOfAFileIsToldAndTheCheckFails) {
    write("shop/prices/vat.cpp", "#include \"ground/ui/screen.hpp\"\n#include \"pos/till/till.hpp\"\n");
    const Verdict verdict = check("shop/prices/vat.cpp");
    EXPECT_FALSE(verdict.accepted);
    EXPECT_THAT(verdict.complaints, HasText("shop/prices/vat.cpp:1: ground/ui/screen.hpp is in ground/ui"));
    EXPECT_THAT(verdict.complaints, HasText("shop/prices/vat.cpp:2: pos/till/till.hpp stands above or beside shop/"));
}

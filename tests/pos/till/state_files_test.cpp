#include "pos/till/state_files.hpp"

#include "tests/support/shop/till_test.hpp"

#include <QDir>

namespace pos {
namespace {

using StateFiles = TillTest;

// Each workstation keeps its own file, whatever its name is made of: names that differ only in a sign, a letter
// beyond ASCII or the case of a letter never share one, and no name leads out of the folder.
TEST_F(StateFiles, TwoWorkstationsNeverShareAFile) {
    const QStringList names{"CAJA-1", "CAJA_1", "CAJA.1",   "CAJA 1",   "CAJA-Ñ",
                            "CAJA-Ü", "caja-1", "CAJA_2D1", "../CAJA1", "CAJA1"};
    for (const QString& name : names) {
        Context workstation = context;
        workstation.workstation = name;
        ASSERT_TRUE(StateFile(workstation, Remembered::UnfinishedSale).write({name})) << name.toStdString();
    }
    for (const QString& name : names) {
        Context workstation = context;
        workstation.workstation = name;
        const std::vector<QStringList> lines = StateFile(workstation, Remembered::UnfinishedSale).lines();
        ASSERT_EQ(lines.size(), 1U) << name.toStdString();
        EXPECT_EQ(lines[0].join(' '), name);
    }
    const QDir folder(settings.verbatim("statefolder"));
    EXPECT_EQ(folder.entryList({"venta-sin-terminar-*"}, QDir::Files).size(), names.size());
    EXPECT_TRUE(folder.exists("venta-sin-terminar-CAJA1.txt")) << "a plain name is kept as it is";
}

} // namespace
} // namespace pos

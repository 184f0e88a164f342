#include "pos/till/state_files.hpp"

#include "tests/support/shop/till_test.hpp"

#include <QDir>
#include <QFile>

#include <utility>
#include <vector>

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

// A note is the till's user's alone, however it was born and whatever stood under its name before: one that anybody, or
// the user's group, may write is told and read as nobody's, and the till's next note is its own again.
TEST_F(StateFiles, ANoteIsItsUsersAloneWhateverItReplaces) {
    using enum QFileDevice::Permission;
    const StateFile note(context, Remembered::Confirmations);
    const QString path = QDir(settings.verbatim("statefolder")).filePath("confirmacion-sin-respuesta-CAJA1.txt");
    const QFile::Permissions usersAlone = ReadOwner | WriteOwner | ReadUser | WriteUser;
    ASSERT_TRUE(note.write({"venta TICKAA 1 -"}));
    EXPECT_EQ(QFile::permissions(path), usersAlone) << "as it is born";

    const QFile::Permissions readByAll = usersAlone | ReadGroup | ReadOther;
    const std::vector<std::pair<QFile::Permissions, QString>> cases{
        {readByAll, ""},
        {readByAll | WriteGroup, "confirmacion-sin-respuesta-CAJA1.txt es un archivo que otros usuarios de la máquina "
                                 "pueden escribir"},
        {readByAll | WriteGroup | WriteOther, "confirmacion-sin-respuesta-CAJA1.txt es un archivo que otros usuarios "
                                              "de la máquina pueden escribir"},
    };
    for (const auto& [before, refused] : cases) {
        SCOPED_TRACE(before.toInt());
        ASSERT_TRUE(QFile::setPermissions(path, before));
        EXPECT_EQ(note.refused(), refused);
        EXPECT_EQ(note.lines().empty(), !refused.isEmpty()) << "what others may write is read as nothing";
        ASSERT_TRUE(note.write({"venta TICKAA 2 -"}));
        EXPECT_EQ(QFile::permissions(path), usersAlone);
        EXPECT_EQ(note.refused(), "");
        ASSERT_EQ(note.lines().size(), 1U);
        EXPECT_EQ(note.lines()[0].join(' '), "venta TICKAA 2 -");
    }
}

} // namespace
} // namespace pos

#include "ground/core/scramble.hpp"
#include "ground/core/settings.hpp"
#include "tests/support/printers.hpp"

#include <QTemporaryFile>

namespace {

using testing::AllOf;
using testing::ElementsAre;

TEST(Settings, LoadsWhatItCanAndSaysWhichLinesItSkipped) {
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write("[caja]\r\n db password=secreto\r\n dbms = c/s \r\nvolver=N\nVOLVER=si\n=x\n"
               "dbpassword=A\xF1o=1\ntope=10,5\nlargo=diez");
    file.close();

    Settings settings;
    EXPECT_THAT(settings.loadLocals(file.fileName()),
                ElementsAre(AllOf(HasText("línea 2"), testing::Not(HasText("secreto"))), HasText("línea 6")));
    EXPECT_EQ(settings.getLocals("DBMS"), "C/S");
    EXPECT_TRUE(settings.is("volver", "S"));
    EXPECT_FALSE(settings.is("askform", "S"));
    EXPECT_EQ(settings.verbatim("dbpassword"), "Año=1");
    EXPECT_EQ(settings.number("tope"), 10.5_dec);
    EXPECT_EQ(settings.number("otro", 3), 3);
    EXPECT_THAT([&] { std::ignore = settings.number("largo"); },
                testing::ThrowsMessage<Settings::Error>(testing::HasSubstr("largo")));
    EXPECT_THAT(settings.loadLocals(file.fileName() + ".missing"), testing::IsEmpty());
}

TEST(Scramble, IsItsOwnInverseUnderAnyMapping) {
    Settings settings;
    const QString password = "Clave 2026ñ!";
    EXPECT_FALSE(scrambledText(settings, password).contains("lave"));
    EXPECT_EQ(scrambledText(settings, scrambledText(settings, password)), password);

    settings.setLocals("scramble", "aXb1");
    EXPECT_EQ(scrambledPassword(settings, "abc"), "X1c       ");
    settings.setLocals("scramble", "aXaY");
    EXPECT_THROW(scrambledPassword(settings, "abc"), Settings::Error);
}

} // namespace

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

// Whoever reads the file reads the password, wherever in it the password stands and however it is spelt: the driver
// takes "{}}Sec;9}" for "}Sec;9", PostgreSQL's driver hands the options of its `pqopt` to its library, a password
// among them, and the mail takes a login from its server's address.
TEST(Settings, AFileWithAPasswordInItsConnectionStringIsOneWithAPassword) {
    const struct {
        const char* lines;
        bool withPassword;
    } cases[] = {
        {"datasource=DSN=possql;UID=tillor;PWD=Secreta9", true},
        {"datasource=Driver={PostgreSQL Unicode};Server=servidor;Pwd={a;b}", true},
        {"DataSource = DSN=possql; password = Secreta9 ;", true},
        {"datasource=possql\nVentas_MailPassword=Secreta9", true},
        {"datasource=DSN=possql;UID=tillor", false},
        {"datasource=DSN=possql;UID=tillor;PWD=;Port=5432", false},
        {"datasource=DSN=possql;PWD={}", false},
        {"datasource=DSN=possql;PWDFILE=/etc/clave;UID=pwd", false},
        {"comentario=PWD=Secreta9\ndatasource=possql", false},
        {"datasource=DSN=possql;PWD={}}Sec;9}", true},
        {"datasource=DSN=possql;PWD={}};UID=tillor", true},
        {"datasource=DSN=possql;UID=tillor;pqopt={password=Secreta9}", true},
        {"datasource=DSN=possql;PQOPT={sslmode=disable password=Secreta9}", true},
        {"datasource=DSN=possql;pqopt={sslmode=disable  PASSWORD = 'Secreta 9'}", true},
        {"datasource=DSN=possql;pqopt=password=Secreta9;UID=tillor", true},
        {"datasource=DSN=possql;pqopt={sslmode=disable password=''}", false},
        {"datasource=DSN=possql;pqopt={passfile=/etc/clave sslmode=disable}", false},
        {"datasource=DSN=possql;pqopt={application_name=password=x}", false},
        {"mailserver=smtps://caja:Secreta9@correo.example.com:465", true},
        {"Ventas_MailServer=caja:Secreta9@correo.example.com", true},
        {"mailserver=smtps://caja@correo.example.com:465", false},
        {"mailserver=smtps://caja:@correo.example.com", false},
        {"mailserver=correo.example.com:587/ruta@x", false},
    };
    for (const auto& [lines, withPassword] : cases) {
        QTemporaryFile file;
        ASSERT_TRUE(file.open());
        file.write(lines);
        file.close();
        Settings settings;
        settings.loadLocals(file.fileName());
        EXPECT_EQ(settings.filesWithPasswords().size(), withPassword ? 1 : 0) << lines;
    }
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

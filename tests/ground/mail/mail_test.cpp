#include "ground/mail/mail.hpp"

#include "tests/support/database_test.hpp"
#include "tests/support/loopback/smtp_server.hpp"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

namespace mail {
namespace {

using testing::ElementsAre;

/// The shop's mail account, on a server of the test's own.
struct Mail : DatabaseTest {
    Mail() {
        settings.setLocals("mailserver", server.url());
        settings.setLocals("mailuser", "caja");
        settings.setLocals("mailpassword", "Secreta1");
        settings.setLocals("mailfrom", "Caja 1 <caja1@ceibo.com.uy>");
        settings.setLocals("mailca", LocalSmtpServer::authorities());
    }

    /// The body of the part whose headers contain the text, decoded.
    static QByteArray part(const QByteArray& mail, const QByteArray& headers) {
        const qsizetype at = mail.indexOf(headers);
        const qsizetype start = mail.indexOf("\r\n\r\n", at) + 4;
        const qsizetype end = mail.indexOf("\r\n--", start);
        return QByteArray::fromBase64(mail.mid(start, end - start));
    }

    LocalSmtpServer server{"caja", "Secreta1"};
    QTemporaryDir folder;
};

TEST_F(Mail, AMessageReachesTheServerWithItsAttachmentWhole) {
    QByteArray report;
    for (int byte = 0; byte < 256; ++byte)
        report += static_cast<char>(byte);
    const QString path = folder.filePath("cierre de caja.pdf");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(report.repeated(40));
    file.close();

    const std::unique_ptr<MailConnection> mailer = MailConnection::connect(context, "");
    ASSERT_TRUE(mailer);
    EXPECT_TRUE(mailer->send({"gerencia@ceibo.com.uy; Ana <ana@ceibo.com.uy>", "contador@ceibo.com.uy",
                              "auditor@ceibo.com.uy", "Cierre del día", "Adjunto el cierre.\nSaludos", path}));

    ASSERT_EQ(server.mails().size(), 1U);
    const LocalSmtpServer::Mail sent = server.mails().front();
    EXPECT_EQ(sent.from, "caja1@ceibo.com.uy");
    EXPECT_THAT(sent.recipients, ElementsAre("gerencia@ceibo.com.uy", "ana@ceibo.com.uy", "contador@ceibo.com.uy",
                                             "auditor@ceibo.com.uy"));
    EXPECT_FALSE(sent.data.contains("auditor")) << "a blind copy is named to nobody";
    EXPECT_TRUE(sent.data.contains("Subject: =?UTF-8?B?" + QString("Cierre del día").toUtf8().toBase64() + "?="));
    EXPECT_EQ(part(sent.data, "text/plain"), "Adjunto el cierre.\r\nSaludos");
    EXPECT_TRUE(sent.data.contains("filename=\"cierre de caja.pdf\""));
    EXPECT_EQ(part(sent.data, "Content-Disposition: attachment"), report.repeated(40));
    EXPECT_GE(server.logins(), 1);
    EXPECT_EQ(server.loginsInClear(), 0) << "the login travels inside TLS";
}

TEST_F(Mail, AServerThatWillNotEncryptNeverSeesTheCredentials) {
    for (const LocalSmtpServer::Tls tls : {LocalSmtpServer::Tls::NotOffered, LocalSmtpServer::Tls::Refused}) {
        LocalSmtpServer downgraded{"caja", "Secreta1", tls};
        settings.setLocals("mailserver", downgraded.url());
        EXPECT_FALSE(MailConnection::connect(context, ""));
        EXPECT_EQ(downgraded.loginsInClear(), 0);
        EXPECT_EQ(downgraded.logins(), 0);
    }

    // A login written into the server's address is a login too, however the address is written.
    settings.setLocals("mailuser", "");
    settings.setLocals("mailpassword", "");
    for (const LocalSmtpServer::Tls tls : {LocalSmtpServer::Tls::NotOffered, LocalSmtpServer::Tls::Refused}) {
        LocalSmtpServer downgraded{"caja", "Secreta1", tls};
        QUrl address(downgraded.url());
        address.setUserInfo("caja:Secreta1");
        const QString port = QString::number(address.port());
        for (const QString& written :
             {address.toString(), "caja:Secreta1@smtp.localhost:" + port, "smtp:/caja:Secreta1@127.0.0.1:" + port}) {
            settings.setLocals("mailserver", written);
            EXPECT_FALSE(MailConnection::connect(context, "")) << written.toStdString();
            EXPECT_EQ(downgraded.loginsInClear(), 0) << written.toStdString();
            EXPECT_EQ(downgraded.logins(), 0) << written.toStdString();
        }
    }

    LocalSmtpServer open{"", "", LocalSmtpServer::Tls::NotOffered};
    settings.setLocals("mailserver", open.url());
    settings.setLocals("mailuser", "");
    settings.setLocals("mailpassword", "");
    const std::unique_ptr<MailConnection> mailer = MailConnection::connect(context, "");
    ASSERT_TRUE(mailer) << "a server that asks for no login may stay in clear";
    EXPECT_TRUE(mailer->send({"gerencia@ceibo.com.uy", "", "", "Cierre", "Sin adjunto", ""}));
    EXPECT_EQ(open.mails().size(), 1U);
}

TEST_F(Mail, ALoginInTheServersAddressTravelsApartAndInsideTls) {
    settings.setLocals("mailuser", "");
    settings.setLocals("mailpassword", "");
    QUrl address(server.url());
    address.setUserInfo("caja:Secreta1");
    settings.setLocals("mailserver", address.toString());
    const std::unique_ptr<MailConnection> mailer = MailConnection::connect(context, "");
    ASSERT_TRUE(mailer);
    EXPECT_TRUE(mailer->send({"gerencia@ceibo.com.uy", "", "", "Cierre", "Sin adjunto", ""}));
    const int logins = server.logins();
    EXPECT_GE(logins, 1);
    EXPECT_EQ(server.loginsInClear(), 0);

    // What cannot be read as a mail server's address is refused, and the refusal does not show it.
    for (const QString& unreadable : {"caja://caja:Secreta1@127.0.0.1:" + QString::number(address.port()),
                                      "http://caja:Secreta1@127.0.0.1:" + QString::number(address.port()),
                                      QString("smtp://caja:Secreta1@[127.0.0.1")}) {
        person.shown.clear();
        settings.setLocals("mailserver", unreadable);
        EXPECT_FALSE(MailConnection::connect(context, "")) << unreadable.toStdString();
        ASSERT_EQ(person.shown.size(), 1) << unreadable.toStdString();
        EXPECT_TRUE(person.shown[0].startsWith("No se entiende la dirección del servidor de correo"));
        EXPECT_FALSE(person.shown[0].contains("Secreta1"));
    }
    EXPECT_EQ(server.logins(), logins) << "only the good address logged in";
}

TEST_F(Mail, AnAddressThatWouldWriteAHeaderOrACommandSendsNothing) {
    const std::unique_ptr<MailConnection> mailer = MailConnection::connect(context, "");
    ASSERT_TRUE(mailer);
    for (const Message& injected : {
             Message{"gerencia@ceibo.com.uy\r\nBcc: spy@evil.example", "", "", "Cierre", "", ""},
             Message{"a@ceibo.com.uy>\r\nRCPT TO:<smuggled@evil.example", "", "", "Cierre", "", ""},
             Message{"gerencia@ceibo.com.uy", "Ana <ana@ceibo.com.uy\nBcc: spy@evil.example>", "", "Cierre", "", ""},
             Message{"gerencia@ceibo.com.uy", "", "a>b@evil.example", "Cierre", "", ""},
             Message{"gerencia@ceibo.com.uy", "", "auditor@ceibo.com.uy\r\nRCPT TO:<spy@evil.example>", "Cierre", "",
                     ""},
             Message{"gerencia@ceibo.com.uy", "", "Auditor\r\nRCPT TO:spy@evil.example <auditor@ceibo.com.uy>",
                     "Cierre", "", ""},
             Message{"gerencia@ceibo.com.uy", "", "auditor@ceibo.com.uy\r\nRCPT TO:spy@evil.example", "Cierre", "", ""},
         }) {
        person.shown.clear();
        EXPECT_FALSE(mailer->send(injected)) << (injected.to + injected.cc + injected.bcc).toStdString();
        ASSERT_EQ(person.shown.size(), 1);
        EXPECT_TRUE(person.shown[0].startsWith("La dirección de correo «")) << person.shown[0].toStdString();
    }
    EXPECT_TRUE(server.mails().empty());
}

TEST_F(Mail, AnAttachmentsNameStaysInsideItsQuotes) {
    const QString path = folder.filePath("cierre\" \\ fin.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("total");
    file.close();
    const std::optional<QByteArray> text =
        compose({"gerencia@ceibo.com.uy", "", "", "Cierre", "", path}, "caja1@ceibo.com.uy", clock.now());
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->contains("filename=\"cierre\\\" \\\\ fin.txt\"\r\n")) << text->toStdString();
}

TEST_F(Mail, AnAttachmentThatCannotBeReadSendsNothing) {
    MailSession session(context);
    ASSERT_EQ(session.logOn("ventas"), 0) << "a profile of no settings of its own uses the shop's account";
    EXPECT_FALSE(session.sendMessage({"gerencia@ceibo.com.uy", "", "", "Cierre", "", folder.filePath("falta.pdf")}));
    ASSERT_EQ(person.shown.size(), 1);
    EXPECT_TRUE(person.shown[0].startsWith("No se pudo leer el archivo adjunto"));
    EXPECT_TRUE(server.mails().empty());

    session.logOff();
    EXPECT_FALSE(session.sendMessage({"gerencia@ceibo.com.uy", "", "", "Cierre", "Sin adjunto", ""}));
    EXPECT_TRUE(server.mails().empty());
}

TEST_F(Mail, AnAccountThatRefusesItsLoginOrDoesNotAnswerGivesNoMailer) {
    settings.setLocals("mailpassword", "otra");
    EXPECT_FALSE(MailConnection::connect(context, ""));
    EXPECT_EQ(MailSession(context).logOn(""), 1);

    const int port = [] {
        LocalSmtpServer gone;
        return QUrl(gone.url()).port();
    }();
    settings.setLocals("mailserver", "smtp://127.0.0.1:" + QString::number(port));
    EXPECT_FALSE(MailConnection::connect(context, ""));
    EXPECT_EQ(server.logins(), 0);
}

} // namespace
} // namespace mail

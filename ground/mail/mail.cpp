#include "ground/mail/mail.hpp"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QUuid>

#include <curl/curl.h>

#include <cstring>

namespace mail {
namespace {

constexpr int base64LineLength = 76;
constexpr long secondsToWait = 30;

QString setting(const Settings& settings, const QString& profile, const QString& key) {
    return settings.verbatim(profile.isEmpty() ? key : profile + '_' + key);
}

const QRegularExpression& addressSeparators() {
    static const QRegularExpression separators("[;,]");
    return separators;
}

QStringList addressesIn(const QString& list) {
    QStringList addresses;
    for (const QString& part : list.split(addressSeparators(), Qt::SkipEmptyParts)) {
        QString address = part.trimmed();
        // "Ana Pérez <ana@example.com>" travels as the address between the brackets.
        if (const qsizetype opening = address.indexOf('<'); opening >= 0 && address.endsWith('>'))
            address = address.sliced(opening + 1).chopped(1).trimmed();
        if (!address.isEmpty())
            addresses.append(address);
    }
    return addresses;
}

/// The first address of the message, or of its sender, that cannot travel as it is written: one that could end a
/// header or a command on the wire, or open another, is refused rather than mended. A control character is looked for
/// in all that was written, the name before the brackets too, since what travels is only a piece of it.
std::optional<QString> unsafeAddressIn(const Message& message, const QString& sender) {
    static const QRegularExpression control("[\\x00-\\x1F\\x7F]");
    for (const QString& list : {message.to, message.cc, message.bcc, sender}) {
        for (const QString& part : list.split(addressSeparators(), Qt::SkipEmptyParts))
            if (part.trimmed().contains(control))
                return part.trimmed();
        for (const QString& address : addressesIn(list))
            if (address.contains('<') || address.contains('>'))
                return address;
    }
    return std::nullopt;
}

/// A header's text, in UTF-8 words when it is not plain ASCII.
QByteArray headerText(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    if (utf8 == text.toLatin1() && !text.contains(QRegularExpression("[^\\x20-\\x7E]")))
        return utf8;
    return "=?UTF-8?B?" + utf8.toBase64() + "?=";
}

/// A parameter's value between double quotes, with the quote and the backslash escaped.
QByteArray quoted(const QByteArray& value) {
    QByteArray escaped = value;
    escaped.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + escaped + '"';
}

QByteArray wrapped(const QByteArray& base64) {
    QByteArray lines;
    for (qsizetype from = 0; from < base64.size(); from += base64LineLength)
        lines += base64.mid(from, base64LineLength) + "\r\n";
    return lines;
}

/// Lines of the message end in CR LF, as the wire wants them.
QByteArray withNetworkLines(const QString& text) {
    QString lines = text;
    lines.replace("\r\n", "\n").replace('\n', "\r\n");
    return lines.toUtf8();
}

/// Hands libcurl the message a piece at a time.
struct Upload {
    QByteArray bytes;
    qsizetype sent = 0;

    static size_t read(char* buffer, size_t size, size_t count, void* self) {
        auto& upload = *static_cast<Upload*>(self);
        const auto piece = std::min<qsizetype>(static_cast<qsizetype>(size * count), upload.bytes.size() - upload.sent);
        std::memcpy(buffer, upload.bytes.constData() + upload.sent, piece);
        upload.sent += piece;
        return static_cast<size_t>(piece);
    }
};

using Handle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using List = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;
using Address = std::unique_ptr<CURLU, decltype(&curl_url_cleanup)>;

/// Where the mail goes, and as whom, once the server's address is read.
struct Endpoint {
    QByteArray url; ///< with no login in it
    QString user;
    QString password;
};

std::optional<QString> partOf(CURLU* address, CURLUPart which) {
    char* part = nullptr;
    if (curl_url_get(address, which, &part, CURLU_URLDECODE) != CURLUE_OK)
        return std::nullopt;
    QString text = QString::fromUtf8(part);
    curl_free(part);
    return text;
}

/// The server's address read once, by libcurl's own reading, the scheme guessed from the host where none is written
/// as libcurl guesses it: what is checked here is then what travels, and a login written into the address ("caja:clave@
/// smtp.host") is handed to libcurl apart, as the settings' own is. Empty for what that reading cannot make an smtp or
/// smtps address of.
std::optional<Endpoint> endpointOf(const Account& account) {
    const Address address(curl_url(), curl_url_cleanup);
    if (!address || curl_url_set(address.get(), CURLUPART_URL, account.server.trimmed().toUtf8().constData(),
                                 CURLU_GUESS_SCHEME) != CURLUE_OK)
        return std::nullopt;
    const QString scheme = partOf(address.get(), CURLUPART_SCHEME).value_or(QString()).toLower();
    if (scheme != u"smtp" && scheme != u"smtps")
        return std::nullopt;
    Endpoint endpoint{{}, account.user, account.password};
    if (endpoint.user.isEmpty() && endpoint.password.isEmpty()) {
        endpoint.user = partOf(address.get(), CURLUPART_USER).value_or(QString());
        endpoint.password = partOf(address.get(), CURLUPART_PASSWORD).value_or(QString());
    }
    char* url = nullptr;
    if (curl_url_set(address.get(), CURLUPART_USER, nullptr, 0) != CURLUE_OK ||
        curl_url_set(address.get(), CURLUPART_PASSWORD, nullptr, 0) != CURLUE_OK ||
        curl_url_get(address.get(), CURLUPART_URL, &url, 0) != CURLUE_OK)
        return std::nullopt;
    endpoint.url = url;
    curl_free(url);
    return endpoint;
}

Handle handleFor(const Account& account) {
    const std::optional<Endpoint> endpoint = endpointOf(account);
    Handle curl(endpoint ? curl_easy_init() : nullptr, curl_easy_cleanup);
    if (!curl)
        return curl;
    curl_easy_setopt(curl.get(), CURLOPT_URL, endpoint->url.constData());
    curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // Credentials never travel in clear: a server that offers no STARTTLS, or turns it down, gets no login.
    const bool credentials = !endpoint->user.isEmpty() || !endpoint->password.isEmpty();
    curl_easy_setopt(curl.get(), CURLOPT_USE_SSL, static_cast<long>(credentials ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    curl_easy_setopt(curl.get(), CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_SSL_VERIFYHOST, 2L);
    if (!account.certificates.isEmpty())
        curl_easy_setopt(curl.get(), CURLOPT_CAINFO, QFile::encodeName(account.certificates).constData());
    if (credentials) {
        curl_easy_setopt(curl.get(), CURLOPT_USERNAME, endpoint->user.toUtf8().constData());
        curl_easy_setopt(curl.get(), CURLOPT_PASSWORD, endpoint->password.toUtf8().constData());
    }
    curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT, secondsToWait);
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, 4 * secondsToWait);
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    return curl;
}

} // namespace

Account accountOf(const Settings& settings, const QString& profile) {
    const QString group = setting(settings, profile, "mailserver").isEmpty() ? QString() : profile;
    return {setting(settings, group, "mailserver"), setting(settings, group, "mailuser"),
            setting(settings, group, "mailpassword"), setting(settings, group, "mailfrom"),
            setting(settings, group, "mailca")};
}

std::optional<QByteArray> compose(const Message& message, const QString& sender, const QDateTime& now) {
    QByteArray attached;
    if (!message.attachment.isEmpty()) {
        QFile file(message.attachment);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        attached = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return std::nullopt;
    }

    const int offset = now.offsetFromUtc() / 60;
    const QString zone = QString("%1%2%3")
                             .arg(offset < 0 ? '-' : '+')
                             .arg(std::abs(offset) / 60, 2, 10, QChar('0'))
                             .arg(std::abs(offset) % 60, 2, 10, QChar('0'));
    QByteArray text =
        "Date: " + QLocale::c().toString(now, "ddd, dd MMM yyyy HH:mm:ss ").toLatin1() + zone.toLatin1() + "\r\n";
    text += "From: " + sender.toUtf8() + "\r\n";
    if (!message.to.isEmpty())
        text += "To: " + addressesIn(message.to).join(", ").toUtf8() + "\r\n";
    if (!message.cc.isEmpty())
        text += "Cc: " + addressesIn(message.cc).join(", ").toUtf8() + "\r\n";
    text += "Subject: " + headerText(message.subject) + "\r\n";
    text += "MIME-Version: 1.0\r\n";
    const QByteArray body = "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
                            wrapped(withNetworkLines(message.body).toBase64());
    if (message.attachment.isEmpty())
        return text + body;

    const QByteArray boundary = "=_" + QUuid::createUuid().toByteArray(QUuid::Id128);
    const QByteArray name = quoted(headerText(QFileInfo(message.attachment).fileName()));
    text += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    text += "--" + boundary + "\r\n" + body;
    text += "--" + boundary + "\r\n";
    text += "Content-Type: application/octet-stream; name=" + name + "\r\n";
    text += "Content-Transfer-Encoding: base64\r\n";
    text += "Content-Disposition: attachment; filename=" + name + "\r\n\r\n";
    text += wrapped(attached.toBase64());
    text += "--" + boundary + "--\r\n";
    return text;
}

std::unique_ptr<MailConnection> MailConnection::connect(Context& context, const QString& profile) {
    std::unique_ptr<MailConnection> mailer(new MailConnection(context, accountOf(context.settings, profile)));
    if (mailer->account_.server.isEmpty())
        return nullptr;
    if (!endpointOf(mailer->account_)) {
        // Not shown: it may hold a login.
        context.person.warn("No se entiende la dirección del servidor de correo: escríbala como smtp://servidor:puerto "
                            "o smtps://servidor");
        return nullptr;
    }
    const Handle curl = handleFor(mailer->account_);
    if (!curl)
        return nullptr;
    // Only the greeting and the login, to know that the account answers.
    curl_easy_setopt(curl.get(), CURLOPT_CONNECT_ONLY, 1L);
    mailer->logon_ = curl_easy_perform(curl.get()) == CURLE_OK;
    return mailer->logon_ ? std::move(mailer) : nullptr;
}

bool MailConnection::send(const Message& message) {
    if (!isActive())
        return false;
    if (const std::optional<QString> address = unsafeAddressIn(message, account_.sender)) {
        context_.person.warn("La dirección de correo «" + address->simplified() +
                             "» no es válida; el correo no se envió");
        return false;
    }
    const std::optional<QByteArray> text = compose(message, account_.sender, context_.clock.now());
    if (!text) {
        context_.person.warn("No se pudo leer el archivo adjunto " + message.attachment + "; el correo no se envió");
        return false;
    }
    const QStringList recipients = addressesIn(message.to) + addressesIn(message.cc) + addressesIn(message.bcc);
    if (recipients.isEmpty()) {
        context_.person.warn("El correo no tiene destinatarios");
        return false;
    }

    const Handle curl = handleFor(account_);
    if (!curl)
        return false;
    List list(nullptr, curl_slist_free_all);
    for (const QString& recipient : recipients)
        list.reset(curl_slist_append(list.release(), recipient.toUtf8().constData()));
    const QByteArray from = addressesIn(account_.sender).value(0).toUtf8();
    Upload upload{*text};
    curl_easy_setopt(curl.get(), CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(curl.get(), CURLOPT_MAIL_RCPT, list.get());
    curl_easy_setopt(curl.get(), CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_READFUNCTION, &Upload::read);
    curl_easy_setopt(curl.get(), CURLOPT_READDATA, &upload);
    if (const CURLcode result = curl_easy_perform(curl.get()); result != CURLE_OK) {
        context_.person.warn(QString("No se pudo enviar el correo: ") + curl_easy_strerror(result));
        return false;
    }
    return true;
}

int MailSession::logOn(const QString& profile) {
    mailer_ = MailConnection::connect(context_, profile);
    return mailer_ ? 0 : 1;
}

bool MailSession::sendMessage(const Message& message) {
    return mailer_ && mailer_->send(message);
}

} // namespace mail

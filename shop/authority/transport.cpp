#include "shop/authority/transport.hpp"

#include "shop/authority/http_answer.hpp"

#include <QEventLoop>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>

namespace cfe {
namespace {

constexpr int httpOk = 200;
/// The authority's answers are a few kilobytes, and a provider's inbox a few documents: far past that is a fault or an
/// attack, and is not held in memory.
constexpr qsizetype largestAnswer = 8 * 1024 * 1024;
/// A status line and headers are a few hundred bytes; the head is bounded as the body is.
constexpr qsizetype largestHead = 64 * 1024;
/// What the socket holds for us between two reads.
constexpr qint64 socketBuffer = 64 * 1024;

/// The request, which asks for no compression: an answer is read as it comes, and only so is its size the bound.
QByteArray requestFor(const QUrl& endpoint, const QByteArray& soapAction, const QByteArray& envelope) {
    QByteArray target = endpoint.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (target.isEmpty())
        target = "/";
    return "POST " + target +
           " HTTP/1.1\r\nHost: " + endpoint.adjusted(QUrl::RemoveUserInfo).authority(QUrl::FullyEncoded).toLatin1() +
           "\r\nContent-Type: text/xml; charset=utf-8\r\nSOAPAction: \"" + soapAction +
           "\"\r\nContent-Length: " + QByteArray::number(envelope.size()) + "\r\nConnection: close\r\n\r\n" + envelope;
}

/// The text of a SOAP fault, when the answer is one.
QString faultIn(const QByteArray& body) {
    const qsizetype opening = body.indexOf("<faultstring");
    if (opening < 0)
        return {};
    const qsizetype start = body.indexOf('>', opening) + 1;
    const qsizetype end = body.indexOf("</faultstring>", start);
    return end > start ? QString::fromUtf8(body.mid(start, end - start)).trimmed() : QString();
}

} // namespace

HttpsTransport httpsTransport(const Settings& settings) {
    constexpr int usualWait = 30;
    const int seconds = settings.number("ws_espera", usualWait).toInt();
    return HttpsTransport(settings.verbatim("ws_autoridades"), std::chrono::seconds(seconds > 0 ? seconds : usualWait));
}

bool HttpsTransport::available() const {
    return QSslSocket::supportsSsl();
}

ServiceAnswer HttpsTransport::callService(const QUrl& endpoint, const QByteArray& soapAction,
                                          const QByteArray& envelope) {
    if (endpoint.scheme() != u"https" || endpoint.host().isEmpty())
        return {std::nullopt, "La dirección del servicio web no es segura (https): " + endpoint.toDisplayString()};
    if (soapAction.contains('\r') || soapAction.contains('\n') || soapAction.contains('\0'))
        return {std::nullopt, "La acción del servicio web no es válida"};
    return judged(exchange(endpoint, requestFor(endpoint, soapAction, envelope)), endpoint);
}

HttpsTransport::Exchange HttpsTransport::exchange(const QUrl& endpoint, const QByteArray& request) const {
    QSslSocket socket;
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!authoritiesFile_.isEmpty())
        tls.setCaCertificates(QSslCertificate::fromPath(authoritiesFile_));
    socket.setSslConfiguration(tls);
    socket.setReadBufferSize(socketBuffer);

    // A redirect is not followed: it would carry the signed envelope to whoever it names.
    Exchange done{HttpAnswer(largestHead, largestAnswer)};
    HttpAnswer& answer = done.answer;
    bool over = false;
    QEventLoop waiting;
    const auto end = [&] {
        over = true;
        waiting.quit();
    };
    QObject::connect(&socket, &QSslSocket::encrypted, &waiting, [&] { socket.write(request); });
    QObject::connect(&socket, &QSslSocket::readyRead, &waiting, [&] {
        if ((done.progress = answer.read(socket.readAll())) != HttpAnswer::Progress::Reading)
            end();
    });
    QObject::connect(&socket, &QSslSocket::disconnected, &waiting, [&] {
        answer.read(socket.readAll());
        done.progress = answer.closed();
        end();
    });
    QObject::connect(&socket, &QSslSocket::errorOccurred, &waiting, [&](QAbstractSocket::SocketError error) {
        if (error == QAbstractSocket::RemoteHostClosedError)
            return; // the answer may be whole: the disconnection says
        done.failure = socket.errorString();
        end();
    });
    // The call ends by its deadline, however the server paces its answer: a byte now and then would hold it.
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &waiting, [&] {
        done.late = true;
        end();
    });
    deadline.start(timeout_);
    socket.connectToHostEncrypted(endpoint.host(), static_cast<quint16>(endpoint.port(443)));
    if (!over)
        waiting.exec();
    socket.abort();
    return done;
}

ServiceAnswer HttpsTransport::judged(const Exchange& exchange, const QUrl& endpoint) {
    const HttpAnswer& answer = exchange.answer;
    const QByteArray& body = answer.body();
    const int status = answer.status();
    if (exchange.progress == HttpAnswer::Progress::BodyTooLarge)
        return {std::nullopt, QString("La respuesta del servicio web pasa de %1 MB").arg(largestAnswer / 1024 / 1024)};
    if (exchange.progress == HttpAnswer::Progress::HeadTooLarge)
        return {std::nullopt,
                QString("La cabecera de la respuesta del servicio web pasa de %1 KB").arg(largestHead / 1024)};
    if (exchange.late)
        return {std::nullopt, "El servicio web no respondió a tiempo"};
    if (!exchange.failure.isEmpty())
        return {std::nullopt, "No se pudo comunicar con el servicio web: " + exchange.failure};
    if (exchange.progress != HttpAnswer::Progress::Done)
        return {std::nullopt, "No se pudo comunicar con el servicio web: su respuesta no se entiende"};
    if (status >= 300 && status < 400)
        return {std::nullopt, "El servicio web quiso redirigir la llamada a " +
                                  endpoint.resolved(QUrl(QString::fromLatin1(answer.location()))).toDisplayString() +
                                  "; no se envía el documento a otra dirección"};
    if (const QString fault = faultIn(body); !fault.isEmpty())
        return {std::nullopt, "El servicio web respondió con un error: " + fault};
    if (status != httpOk)
        return {std::nullopt, QString("No se pudo comunicar con el servicio web: respondió %1").arg(status)};
    return {body, {}};
}

} // namespace cfe

#include "shop/authority/transport.hpp"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>

namespace cfe {
namespace {

constexpr int httpOk = 200;
/// The authority's answers are a few kilobytes, and a provider's inbox a few documents: far past that is a fault or an
/// attack, and is not held in memory.
constexpr qint64 largestAnswer = 8 * 1024 * 1024;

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

    QNetworkRequest request(endpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "text/xml; charset=utf-8");
    request.setRawHeader("SOAPAction", '"' + soapAction + '"');
    request.setTransferTimeout(static_cast<int>(timeout_.count()));
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!authoritiesFile_.isEmpty())
        tls.setCaCertificates(QSslCertificate::fromPath(authoritiesFile_));
    request.setSslConfiguration(tls);

    // A redirect would carry the signed envelope to whoever it names.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

    QNetworkAccessManager network;
    QNetworkReply* reply = network.post(request, envelope);
    QByteArray body;
    bool tooLarge = false;
    bool late = false;
    QEventLoop waiting;
    QObject::connect(reply, &QNetworkReply::finished, &waiting, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &waiting, [&] {
        if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > largestAnswer) {
            tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &waiting, [&] {
        body += reply->readAll();
        if (body.size() > largestAnswer) {
            tooLarge = true;
            body.clear();
            reply->abort();
        }
    });
    // The transfer's own time-out counts only silence: a server that sends a byte now and then would hold the call.
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &waiting, [&] {
        late = true;
        reply->abort();
    });
    deadline.start(timeout_);
    waiting.exec();

    if (!tooLarge && reply->isOpen())
        body += reply->readAll();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QUrl redirect = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    const QNetworkReply::NetworkError error = reply->error();
    const QString errorText = reply->errorString();
    reply->deleteLater();

    if (tooLarge)
        return {std::nullopt, QString("La respuesta del servicio web pasa de %1 MB").arg(largestAnswer / 1024 / 1024)};
    if (late)
        return {std::nullopt, "El servicio web no respondió a tiempo"};
    if (status >= 300 && status < 400)
        return {std::nullopt, "El servicio web quiso redirigir la llamada a " +
                                  endpoint.resolved(redirect).toDisplayString() +
                                  "; no se envía el documento a otra dirección"};
    if (const QString fault = faultIn(body); !fault.isEmpty())
        return {std::nullopt, "El servicio web respondió con un error: " + fault};
    if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError)
        return {std::nullopt, "El servicio web no respondió a tiempo"};
    if (error != QNetworkReply::NoError || status != httpOk)
        return {std::nullopt, "No se pudo comunicar con el servicio web: " + errorText};
    return {body, {}};
}

} // namespace cfe

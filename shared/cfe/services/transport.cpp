/*
 * Posts a SOAP envelope over HTTPS and waits for the answer, which comes back either as a body or
 * as a message for the user. The settings supply the time limit and, if wanted, a file of
 * certificate authorities. Failures are told apart in order: a SOAP fault, a timeout, then
 * anything else.
 */
#include "shared/cfe/services/transport.hpp"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>

namespace cfe {
namespace {

constexpr int httpOk = 200;

/// The text of a SOAP fault, when the answer is one.
QString faultIn(const QByteArray& body) {
    // The tag is sought without its closing bracket, since it may carry attributes, as in
    // <faultstring xml:lang="es">.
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
    // A wait of zero or less falls back to 30 seconds.
    return HttpsTransport(settings.verbatim("ws_autoridades"), std::chrono::seconds(seconds > 0 ? seconds : usualWait));
}

bool HttpsTransport::available() const {
    return QSslSocket::supportsSsl();
}

ServiceAnswer HttpsTransport::callws(const QUrl& endpoint, const QByteArray& soapAction, const QByteArray& envelope) {
    if (endpoint.scheme() != u"https" || endpoint.host().isEmpty())
        return {std::nullopt, "La dirección del servicio web no es segura (https): " + endpoint.toDisplayString()};

    QNetworkRequest request(endpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "text/xml; charset=utf-8");
    request.setRawHeader("SOAPAction", '"' + soapAction + '"');
    request.setTransferTimeout(static_cast<int>(timeout_.count()));
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    // The file's authorities replace the system's instead of adding to them; with no file set, the
    // default ones apply.
    if (!authoritiesFile_.isEmpty())
        tls.setCaCertificates(QSslCertificate::fromPath(authoritiesFile_));
    request.setSslConfiguration(tls);

    QNetworkAccessManager network;
    QNetworkReply* reply = network.post(request, envelope);
    // The local event loop makes the call block until the reply finishes, though other events of
    // this thread are still handled meanwhile.
    QEventLoop waiting;
    QObject::connect(reply, &QNetworkReply::finished, &waiting, &QEventLoop::quit);
    waiting.exec();

    // A failed request can leave the reply closed, and a closed device cannot be read.
    const QByteArray body = reply->isOpen() ? reply->readAll() : QByteArray();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    const QString errorText = reply->errorString();
    reply->deleteLater();

    // Comes before the error checks because a SOAP fault usually arrives with HTTP status 500, and
    // the general message would hide its text.
    if (const QString fault = faultIn(body); !fault.isEmpty())
        return {std::nullopt, "El servicio web respondió con un error: " + fault};
    // Qt aborts a request that exceeds its transfer timeout, which shows up as a cancelled
    // operation.
    if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError)
        return {std::nullopt, "El servicio web no respondió a tiempo"};
    // An answer such as 204 is no network error, yet it is refused too.
    if (error != QNetworkReply::NoError || status != httpOk)
        return {std::nullopt, "No se pudo comunicar con el servicio web: " + errorText};
    return {body, {}};
}

} // namespace cfe

#pragma once
#include "ground/core/settings.hpp"
#include "shop/authority/http_answer.hpp"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

namespace cfe {

/// What a web service answered, or why it did not.
struct ServiceAnswer {
    std::optional<QByteArray> body; ///< empty when nothing usable came back
    QString failure;                ///< in Spanish, for the person; blank on success
};

/// Hands a SOAP envelope to a service and waits for its answer. The only part of the system that reaches the network.
class SoapTransport {
public:
    virtual ~SoapTransport() = default;

    /// Whether envelopes can be sent at all from this workstation.
    virtual bool available() const = 0;
    virtual ServiceAnswer callService(const QUrl& endpoint, const QByteArray& soapAction,
                                      const QByteArray& envelope) = 0;
};

/// SOAP 1.1 over HTTPS, HTTP/1.1 on Qt Network's TLS socket. The server must show a certificate that the system's
/// authorities, or those of the file given, vouch for, for the host that the endpoint names. An address that is not
/// HTTPS is refused. The whole call ends by `timeout`, however the server paces its answer; an answer past 8 MB, or
/// whose head passes 64 KB, is refused as it arrives, and so is a redirect, which would carry the envelope to another
/// address.
class HttpsTransport final : public SoapTransport {
public:
    explicit HttpsTransport(QString authoritiesFile = {}, std::chrono::milliseconds timeout = std::chrono::seconds(30))
        : authoritiesFile_(std::move(authoritiesFile)), timeout_(timeout) {}

    bool available() const override;
    ServiceAnswer callService(const QUrl& endpoint, const QByteArray& soapAction, const QByteArray& envelope) override;

private:
    /// What came of sending a request and reading its answer.
    struct Exchange {
        HttpAnswer answer;
        HttpAnswer::Progress progress = HttpAnswer::Progress::Reading;
        QString failure; ///< of the connection, in the socket's words
        bool late = false;
    };
    Exchange exchange(const QUrl& endpoint, const QByteArray& request) const;
    /// The answer's body, or why the call failed, in the cashier's words.
    static ServiceAnswer judged(const Exchange& exchange, const QUrl& endpoint);

    QString authoritiesFile_;
    std::chrono::milliseconds timeout_;
};

/// The transport that the settings ask for: `ws_autoridades` names a file of the only authorities to trust, and
/// `ws_espera` the seconds to wait for an answer (30 when blank).
HttpsTransport httpsTransport(const Settings& settings);

} // namespace cfe

#pragma once
#include "ground/cfe/signer.hpp"
#include "ground/core/context.hpp"
#include "shop/authority/transport.hpp"

namespace cfe {

/// The files whose presence in the working folder chooses the authority's endpoints (WebServices).
inline constexpr auto certificationMarker = "_dgihomologacion.txt";
inline constexpr auto testMarker = "_dgiprueba.txt";

/// The tax authority's e-invoice services, signed with the company certificate, and the central bank's quotations.
///
/// Addresses and the authority's namespace are settings: `ws_namespace`, and the endpoints `ws_produccion`,
/// `ws_certificacion` (while a file "_dgihomologacion.txt" lies in the working folder), `ws_prueba` (while only
/// "_dgiprueba.txt" does), `ws_consultas` and `ws_cotizaciones`. A call that fails says why and gives its failure
/// value: an empty text, the empty date or -1.
class WebServices {
public:
    WebServices(Context& context, Signer& signer, Variant variant, SoapTransport& transport)
        : context_(context), signer_(signer), variant_(variant), transport_(transport) {}

    /// The signed SOAP envelope of an action; empty for an action that the services do not know.
    QString signedEnvelope(const QString& payload, const QString& action) const;
    /// Sends the payload as that action and gives the part of the answer that the action keeps.
    QString callAction(const QString& action, const QString& payload);

    /// The e-mail address and the start date that the authority holds for an issuer.
    QString issuerMail(const QString& taxNumber);
    QDate issuerStartDate(const QString& taxNumber);
    QString cfeStatus(int cfeType, const QString& series, int number);
    QString cfeSubmissions(int cfeType, const QString& series, int number);
    QString reportSubmissions(const QString& date, const QString& sequence);
    QString reportAnswer(const QString& receiver);
    QString receivedCfes(const QString& taxNumber, int cfeType, const QString& from, const QString& to);
    /// 1 when envelopes can be sent from this workstation, else 0.
    int servicesAvailable();
    /// The central bank's rate of the dollar on a date, written as it wants it; 0 when it gave none, -1 on failure.
    Decimal dollarQuote(const QString& date, const QString& taxNumber);
    /// Hands an envelope to the e-invoicing provider's inbox: the code of its answer, or -1.
    int sendToProvider(const QString& envelope);

    /// One operation of the authority's services: its action, endpoint, elements and the part of its answer kept.
    struct Action;

private:
    std::optional<QUrl> endpointFor(const Action& action) const;
    /// The authority's record of an issuer; empty, and nothing asked, for a tax number that is no number.
    QString issuerRecord(const QString& taxNumber);
    std::optional<QByteArray> send(const QUrl& endpoint, const QString& soapAction, const QByteArray& envelope);
    bool refuseWithout(const QString& setting) const;

    Context& context_;
    Signer& signer_;
    Variant variant_;
    SoapTransport& transport_;
};

/// Stores the central bank's rate of the dollar on a day as its official rate, leaving the buying and selling rates as
/// they were. False, with nothing stored, when the bank gave no rate.
bool fillOfficialRate(Context& context, WebServices& services, QDate day);

/// Escapes "&", "<" and ">", in that order, as text between tags.
QString xmlEscaped(const QString& text);
/// Undoes what a service escaped: the five named entities and character references, those past U+FFFF included. A
/// reference to what XML holds no character for (U+0000, a surrogate, past U+10FFFF) stays as it was written.
QString xmlUnescaped(const QString& text);

} // namespace cfe

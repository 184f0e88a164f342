/*
 * Builds the SOAP calls to the tax authority, the central bank and the e-invoicing provider, and
 * picks out of each answer the value that the caller wants. A call to the authority goes through
 * `callAction`, which finds the action in a table, signs the envelope, chooses the endpoint,
 * sends, and cuts the kept element out of the answer. The bank's and the provider's calls skip the
 * table and the signature and hand their envelope straight to `send`. That method is the one way
 * to the transport, so the warnings about an unreachable service or an unreadable answer arise
 * there. At the end, a fetched dollar rate is stored in the database.
 */
#include "shop/authority/web_services.hpp"

#include "ground/core/xml_text.hpp"
#include "ground/db/database.hpp"
#include "ground/system/files.hpp"
#include "schema/company.hpp"
#include "schema/money.hpp"

#include <QCryptographicHash>
#include <QDir>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <array>

namespace cfe {

namespace {

// Serves as a namespace and also as the stem of the algorithm names: with "rsa-sha1" or "sha1" put
// after it, it gives the signature and digest algorithms. The closing "#" is therefore needed.
constexpr const char* dsig = "http://www.w3.org/2000/09/xmldsig#";
constexpr const char* soapEnvelope = "http://schemas.xmlsoap.org/soap/envelope/";
constexpr const char* wssUtility = "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd";
constexpr const char* wssExtension =
    "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd";
constexpr const char* x509Token =
    "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-x509-token-profile-1.0#X509v3";
constexpr const char* base64Encoding =
    "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-soap-message-security-1.0#Base64Binary";
constexpr const char* exclusiveC14n = "http://www.w3.org/2001/10/xml-exc-c14n#";
constexpr const char* xmlSchema = "http://www.w3.org/2001/XMLSchema";
constexpr const char* xmlSchemaInstance = "http://www.w3.org/2001/XMLSchema-instance";
// Sent with every issuer query as the lower bound of its audit date filter.
constexpr const char* issuersSince = "2013-05-20T15:18:58Z";
constexpr const char* serviceUnavailable =
    "En este Puesto no ha sido Registrada la Biblioteca para consumir WebServices";

// The content goes in as it stands, so it may be nested elements; plain text must be escaped by
// the caller. The name is repeated in the closing tag and so cannot carry attributes.
QString element(const QString& name, const QString& content) {
    return '<' + name + '>' + content + "</" + name + '>';
}

/// A run of the authority's elements, each value escaped.
QString payloadOf(std::initializer_list<std::pair<const char*, QString>> values) {
    // Elements come out in the order given. A value such as "A&B" under the name Serie becomes
    // <dgi:Serie>A&amp;B</dgi:Serie>.
    QString payload;
    for (const auto& [name, value] : values)
        payload += element(QString("dgi:") + name, xmlEscaped(value));
    return payload;
}

bool beginsWithDigit(const QString& text) {
    return !text.isEmpty() && text.front().isDigit();
}

bool inWorkingFolder(const QString& name) {
    return !os::locate(name).isEmpty();
}

} // namespace

// Each row drives both directions of a call: how the payload is wrapped and what is looked for in
// the answer. A new operation needs a row in the table and no new code in `callAction`.
struct WebServices::Action {
    enum class Endpoint { Invoicing, Queries };

    // Written in lower case, because the word asked for is lowered before it is compared with this
    // one.
    const char* word;
    const char* soapAction; ///< after the authority's namespace
    Endpoint endpoint;
    const char* operation;
    // Outermost first; they lie between the operation's element and the payload.
    std::vector<const char*> wrappers;
    // Whether the payload travels as escaped text instead of as elements. The answer is then
    // unescaped too before the kept element is sought.
    bool escaped;
    std::vector<const char*> answers; ///< the element kept, in its spellings
};

namespace {

using Action = WebServices::Action;
using Endpoint = Action::Endpoint;

const std::vector<Action>& actions() {
    // Built once, on the first call, and constant from then on, so the pointers that `actionOf`
    // gives into it stay good.
    static const std::vector<Action> table{
        {"sobre",
         "action/AWS_EFACTURA.EFACRECEPCIONSOBRE",
         Endpoint::Invoicing,
         "dgi:WS_eFactura.EFACRECEPCIONSOBRE",
         {"dgi:Datain", "dgi:xmlData"},
         true,
         {"xmlData"}},
        {"reporte",
         "action/AWS_EFACTURA.EFACRECEPCIONREPORTE",
         Endpoint::Invoicing,
         "dgi:WS_eFactura.EFACRECEPCIONREPORTE",
         {"dgi:Datain", "dgi:xmlData"},
         true,
         {"xmlData"}},
        {"estado",
         "action/AWS_EFACTURA.EFACCONSULTARESTADOENVIO",
         Endpoint::Invoicing,
         "dgi:WS_eFactura.EFACCONSULTARESTADOENVIO",
         {"dgi:Datain", "dgi:xmlData"},
         true,
         {"xmlData"}},
        {"ruc",
         "action/AWS_eFactura_Consultas.EFACCONSULTARRUCEMISORES",
         Endpoint::Queries,
         "dgi:WS_eFactura_Consultas.EFACCONSULTARRUCEMISORES",
         {"dgi:Consultarucemisores"},
         false,
         {"Rucemisoresmail"}},
        {"statcfe",
         "action/AWS_eFactura_Consultas.EFACCONSULTARESTADOCFE",
         Endpoint::Queries,
         "dgi:WS_eFactura_Consultas.EFACCONSULTARESTADOCFE",
         {"dgi:Cfeid"},
         false,
         {"Ackconsultaestadocfe"}},
        {"statrep",
         "action/AWS_eFactura_Consultas.EFACCONSULTARENVIOSREPORTE",
         Endpoint::Queries,
         "dgi:WS_eFactura_Consultas.EFACCONSULTARENVIOSREPORTE",
         {"dgi:Consultaenviosreporte"},
         false,
         {"Ackconsultaenviosreporte"}},
        {"resprep",
         "action/AWS_eFactura_Consultas.EFACCONSULTARRESPUESTAREPORTE",
         Endpoint::Queries,
         "dgi:WS_eFactura_Consultas.EFACCONSULTARRESPUESTAREPORTE",
         {"dgi:Consultarespuestareporte"},
         false,
         {"Ackrepdiario"}},
        {"diacfe",
         "action/AWS_eFactura_Consultas.EFACCONSULTARCFERECIBIDOS",
         Endpoint::Queries,
         "dgi:WS_eFactura_Consultas.EFACCONSULTARCFERECIBIDOS",
         {"dgi:Consultacferecibidos"},
         false,
         {"Ackconsultaecferecibidos", "Ackconsultacferecibidos"}},
        {"envios",
         "action/AWS_eFactura_Consultas.EFACCONSULTARENVIOSCFE",
         Endpoint::Queries,
         "dgi:WS_eFactura_Consultas.EFACCONSULTARENVIOSCFE",
         {"dgi:Cfeid"},
         false,
         {"Ackconsultaenvioscfe"}},
    };
    return table;
}

const Action* actionOf(const QString& word) {
    // Blanks around the word and its case do not matter: " Sobre " finds "sobre".
    const QString lower = word.trimmed().toLower();
    for (const Action& action : actions()) {
        if (lower == QLatin1String(action.word))
            return &action;
    }
    return nullptr;
}

/// What XML lets a document hold, the characters past the first 65,536 included.
bool isXmlCharacter(char32_t code) {
    // The gaps are the control characters other than tab, line feed and carriage return, the
    // surrogates D800 to DFFF, and FFFE and FFFF.
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
           (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

bool wellFormed(const QByteArray& xml) {
    // The reader must go through the whole document, since an error near its end, such as an
    // answer cut short, shows only when that point is reached.
    QXmlStreamReader reader(xml);
    while (!reader.atEnd())
        reader.readNext();
    return !reader.hasError();
}

} // namespace

QString xmlEscaped(const QString& text) {
    // The ampersand goes first: were it last, the "&lt;" made from "<" would turn into "&amp;lt;".
    // Quotes are left alone, so the result does not fit inside an attribute.
    QString escaped = text;
    return escaped.replace('&', "&amp;").replace('<', "&lt;").replace('>', "&gt;");
}

QString xmlUnescaped(const QString& text) {
    // Matches are sought in the original text and replacements are not read again, so one call
    // undoes one level of escaping: "&amp;lt;" gives "&lt;", not "<". Anything else that begins
    // with "&" is copied unchanged.
    static const QRegularExpression reference("&(#x[0-9A-Fa-f]+|#[0-9]+|lt|gt|quot|apos|amp);");
    QString plain;
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator found = reference.globalMatch(text); found.hasNext();) {
        const QRegularExpressionMatch match = found.next();
        plain += text.mid(from, match.capturedStart() - from);
        const QString name = match.captured(1);
        if (name.startsWith('#')) {
            // A reference to what is no character of XML's stays as it was written.
            const bool hexadecimal = name.startsWith(u"#x");
            bool isNumber = false;
            // "#x41" drops two characters and reads 41 in base 16, "#65" drops one and reads 65 in
            // base 10; both give "A". A number too large for the type leaves `isNumber` false, and
            // 1114112, one past the last code point, fails the character test; either way the
            // whole reference is kept.
            const char32_t code = name.sliced(hexadecimal ? 2 : 1).toUInt(&isNumber, hexadecimal ? 16 : 10);
            plain += isNumber && isXmlCharacter(code) ? QString::fromUcs4(&code, 1) : match.captured();
        } else
            plain += name == u"lt" ? '<' : name == u"gt" ? '>' : name == u"quot" ? '"' : name == u"apos" ? '\'' : '&';
        from = match.capturedEnd();
    }
    // The text after the last reference, or all of it when there was none.
    return plain + text.mid(from);
}

QString WebServices::signedEnvelope(const QString& payload, const QString& word) const {
    const Action* action = actionOf(word);
    if (!action || !signer_.credentials())
        return {};
    const Credentials& credentials = *signer_.credentials();
    const QString space = context_.settings.verbatim("ws_namespace");

    // Values made by `payloadOf` are already escaped once. This second escaping is for actions
    // whose whole document travels as the text of one element.
    QString inner = action->escaped ? xmlEscaped(payload) : payload;
    // Walked from the innermost wrapper outwards: for "sobre" the payload goes into dgi:xmlData,
    // and that into dgi:Datain.
    for (auto wrapper = action->wrappers.rbegin(); wrapper != action->wrappers.rend(); ++wrapper)
        inner = element(*wrapper, inner);
    // This text is both digested and sent, so it is written in canonical form already: namespaces
    // in order of prefix, the attribute after them, and no self-closing tags. A changed blank or
    // order here would alter the digest that the service computes. The payload is joined on after
    // `arg`, so a "%1" inside it is not taken for a placeholder.
    const QString body = QString("<s:Body xmlns=\"%1\" xmlns:dgi=\"%2\" xmlns:s=\"%3\" xmlns:u=\"%4\" xmlns:xsd=\"%5\" "
                                 "xmlns:xsi=\"%6\" u:Id=\"TheBody\">")
                             .arg(dsig, space, soapEnvelope, wssUtility, xmlSchema, xmlSchemaInstance) +
                         element(action->operation, inner) + "</s:Body>";

    // The signature covers the body only through this digest: body first, then its digest inside
    // SignedInfo, then the signature over SignedInfo.
    const QByteArray digest = QCryptographicHash::hash(body.toUtf8(), QCryptographicHash::Sha1).toBase64();
    // Written in canonical form as well, with its own xmlns although the Signature element around
    // it declares the same one: canonicalization puts that declaration on SignedInfo when it is
    // taken alone, and the signed bytes must match.
    const QString signedInfo =
        QString("<SignedInfo xmlns=\"%1\"><CanonicalizationMethod Algorithm=\"%2\"></CanonicalizationMethod>"
                "<SignatureMethod Algorithm=\"%1rsa-sha1\"></SignatureMethod><Reference URI=\"#TheBody\">"
                "<DigestMethod Algorithm=\"%1sha1\"></DigestMethod><DigestValue>%3</DigestValue></Reference>"
                "</SignedInfo>")
            .arg(dsig, exclusiveC14n, QString::fromLatin1(digest));
    const QByteArray signature = credentials.privateKey.sign(signedInfo.toUtf8());
    if (signature.isEmpty())
        return {};

    // The till's services take the header without insisting that it be understood.
    const QString mustUnderstand = variant_ == Variant::Till ? QString() : QString(" s:mustUnderstand=\"1\"");
    // The body and SignedInfo go in exactly as they were digested and signed; the line breaks
    // added here fall outside both. Two names tie the parts together and must change in pairs:
    // "#TheBody" points to the body's u:Id, and "#TheX509Certificate" to the token that carries
    // the certificate.
    return QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<s:Envelope xmlns:dgi=\"%1\" xmlns:s=\"%2\" xmlns:u=\"%3\">\n"
                   "<s:Header><o:Security%4 xmlns:o=\"%5\">\n"
                   "<o:BinarySecurityToken u:Id=\"TheX509Certificate\" ValueType=\"%6\" EncodingType=\"%7\">%8"
                   "</o:BinarySecurityToken>\n")
               .arg(space, soapEnvelope, wssUtility, mustUnderstand, wssExtension, x509Token, base64Encoding,
                    credentials.certificate.base64) +
           QString("<Signature xmlns=\"%1\">%2\n"
                   "<SignatureValue>%3</SignatureValue>\n"
                   "<KeyInfo><o:SecurityTokenReference><o:Reference ValueType=\"%4\" URI=\"#TheX509Certificate\"/>\n"
                   "</o:SecurityTokenReference></KeyInfo></Signature>\n"
                   "</o:Security></s:Header>\n")
               .arg(dsig, signedInfo, QString::fromLatin1(signature.toBase64()), x509Token) +
           body + "\n</s:Envelope>";
}

bool WebServices::refuseWithout(const QString& setting) const {
    // A setting of blanks alone counts as missing. True means that the person was warned and the
    // call must stop.
    if (!context_.settings.verbatim(setting).trimmed().isEmpty())
        return false;
    context_.person.warn("Falta la dirección del servicio web: la configuración " + setting + " está vacía");
    return true;
}

std::optional<QUrl> WebServices::endpointFor(const Action& action) const {
    QString setting = "ws_consultas";
    if (action.endpoint == Endpoint::Invoicing) {
        // The certification marker wins when both files are there, and with neither the call goes
        // to production. Queries do not look at the markers.
        setting = inWorkingFolder(certificationMarker) ? "ws_certificacion"
                  : !inWorkingFolder(testMarker)       ? "ws_produccion"
                                                       : "ws_prueba";
    }
    if (refuseWithout(setting))
        return std::nullopt;
    return QUrl(context_.settings.verbatim(setting).trimmed());
}

std::optional<QByteArray> WebServices::send(const QUrl& endpoint, const QString& soapAction,
                                            const QByteArray& envelope) {
    // Each of the three ways to fail warns once and gives nothing, so callers add no message of
    // their own.
    if (!transport_.available()) {
        context_.person.warn(serviceUnavailable);
        return std::nullopt;
    }
    const ServiceAnswer answer = transport_.callService(endpoint, soapAction.toUtf8(), envelope);
    if (!answer.body) {
        context_.person.warn(answer.failure);
        return std::nullopt;
    }
    if (!wellFormed(*answer.body)) {
        context_.person.warn("La respuesta del servicio web no es un XML válido");
        return std::nullopt;
    }
    return answer.body;
}

QString WebServices::callAction(const QString& word, const QString& payload) {
    const std::optional<Credentials>& credentials = signer_.credentials();
    if (!credentials)
        return {};
    // Checked before anything is signed. The warning takes the expiry date before the certificate
    // is closed.
    if (context_.clock.now() > credentials->certificate.notAfter) {
        context_.person.warn("Este Certificado caducó en " + credentials->certificate.notAfter.toString(Qt::ISODate));
        signer_.closeCertificate();
        return {};
    }
    const Action* action = actionOf(word);
    if (!action)
        return {};
    const QString envelope = signedEnvelope(payload, word);
    const std::optional<QUrl> endpoint = endpointFor(*action);
    if (envelope.isEmpty() || !endpoint)
        return {};
    const std::optional<QByteArray> body =
        send(*endpoint, context_.settings.verbatim("ws_namespace") + action->soapAction, envelope.toUtf8());
    if (!body)
        return {};

    // For an escaped action the element sought exists as markup only once the answer is unescaped;
    // for the others, unescaping would turn escaped values into stray markup.
    const QString answer = QString::fromUtf8(*body);
    // Spellings are tried in the table's order, and the first that yields something is kept.
    for (const char* name : action->answers) {
        const QString kept =
            action->escaped ? xmltext::elementNamed(xmlUnescaped(answer), name) : xmltext::elementNamed(answer, name);
        if (!kept.isEmpty())
            return kept;
    }
    // An answer without the kept element looks to the caller just like a failed call: both are
    // empty.
    return {};
}

QString WebServices::issuerRecord(const QString& taxNumber) {
    if (!beginsWithDigit(taxNumber.trimmed()))
        return {};
    return callAction("ruc", payloadOf({{"Filtro_eFacDocNro", taxNumber.trimmed()},
                                        {"Filtro_eFacDenominacion", ""},
                                        {"Filtro_eFacRUCEmisorAudFchHora", issuersSince}}));
}

QString WebServices::issuerMail(const QString& taxNumber) {
    // The query's answer is not unescaped by `callAction`, so an address holding "&amp;" is put
    // right here.
    return xmlUnescaped(xmltext::elementContent(xmltext::elementNamed(issuerRecord(taxNumber), "MAIL")));
}

QDate WebServices::issuerStartDate(const QString& taxNumber) {
    const QString start = xmltext::elementContent(xmltext::elementNamed(issuerRecord(taxNumber), "FECHA_INICIO"));
    if (!beginsWithDigit(start))
        return {};
    // Reads the year from positions 0 to 3, the month from 5 and 6 and the day from 8 and 9. The
    // separators are not checked, and a time that follows is ignored. Parts that form no real day
    // give the empty date.
    const QDate date(start.mid(0, 4).toInt(), start.mid(5, 2).toInt(), start.mid(8, 2).toInt());
    return date.isValid() ? date : QDate();
}

QString WebServices::cfeStatus(int cfeType, const QString& series, int number) {
    // Sends the same three elements as `cfeSubmissions`; only the action word sets the two queries
    // apart.
    return callAction("statcfe", payloadOf({{"TipoCFE", QString::number(cfeType)},
                                            {"Serie", series.trimmed()},
                                            {"Nro", QString::number(number)}}));
}

QString WebServices::cfeSubmissions(int cfeType, const QString& series, int number) {
    return callAction("envios", payloadOf({{"TipoCFE", QString::number(cfeType)},
                                           {"Serie", series.trimmed()},
                                           {"Nro", QString::number(number)}}));
}

QString WebServices::reportSubmissions(const QString& date, const QString& sequence) {
    return callAction(
        "statrep", payloadOf({{"FechaResumen", date.trimmed()}, {"Secuencia", sequence.trimmed()}, {"IdEmisor", "0"}}));
}

QString WebServices::reportAnswer(const QString& receiver) {
    return callAction("resprep", payloadOf({{"IdReceptor", receiver}}));
}

QString WebServices::receivedCfes(const QString& taxNumber, int cfeType, const QString& from, const QString& to) {
    // The till asks for every series.
    const QString series = variant_ == Variant::Till ? QString() : QString("A");
    return callAction("diacfe", payloadOf({{"RUCEmisor", taxNumber},
                                           {"TipoCFE", QString::number(cfeType)},
                                           {"Serie", series},
                                           {"Nro", "0"},
                                           {"FechaDesde", from.trimmed()},
                                           {"FechaHasta", to.trimmed()}}));
}

int WebServices::servicesAvailable() {
    if (transport_.available())
        return 1;
    context_.person.warn(serviceUnavailable);
    return 0;
}

// Needs no certificate, for the envelope goes out unsigned. The tax number is accepted but not
// used.
Decimal WebServices::dollarQuote(const QString& date, const QString& /*taxNumber*/) {
    if (refuseWithout("ws_cotizaciones"))
        return -1;
    // One day serves as both ends of the range asked for.
    const QString day = xmlEscaped(date.trimmed());
    const QString envelope =
        QString("<soapenv:Envelope xmlns:soapenv=\"%1\" xmlns:cot=\"Cotiza\">\n").arg(soapEnvelope) +
        "<soapenv:Header/><soapenv:Body><cot:wsbcucotizaciones.Execute><cot:Entrada><cot:Moneda>"
        "<cot:item>2225</cot:item></cot:Moneda>" +
        element("cot:FechaDesde", day) + element("cot:FechaHasta", day) +
        "<cot:Grupo>?</cot:Grupo></cot:Entrada></cot:wsbcucotizaciones.Execute></soapenv:Body></soapenv:Envelope>";
    const std::optional<QByteArray> body = send(QUrl(context_.settings.verbatim("ws_cotizaciones").trimmed()),
                                                "Cotizaaction/AWSBCUCOTIZACIONES.Execute", envelope.toUtf8());
    if (!body)
        return -1;
    const QString rate = xmltext::elementContent(xmltext::elementNamed(QString::fromUtf8(*body), "TCC")).trimmed();
    // An answer that came but holds no readable rate gives zero, which callers can tell from the
    // -1 of a failed call.
    return Decimal::parse(rate).value_or(Decimal());
}

int WebServices::sendToProvider(const QString& envelope) {
    // The choice hangs on the path of the working folder: "consolid" anywhere in it, in any case,
    // selects the consolidated address.
    const QString address =
        QDir::currentPath().toLower().contains(u"consolid") ? "ws_proveedor_consolidado" : "ws_proveedor";
    if (refuseWithout(address))
        return -1;
    const std::optional<QByteArray> body = send(QUrl(context_.settings.verbatim(address).trimmed()),
                                                context_.settings.verbatim("ws_proveedor_accion"), envelope.toUtf8());
    if (!body)
        return -1;
    const QString code = xmltext::elementContent(xmltext::elementNamed(QString::fromUtf8(*body), "CodRta")).trimmed();
    // A decimal comma is accepted, so "12,0" is read as "12.0".
    const std::optional<Decimal> number = Decimal::parse(QString(code).replace(',', '.'));
    // A blank or non-numeric code gives -1, the same value as a failed call.
    return code.isEmpty() || !number ? -1 : number->toInt();
}

bool fillOfficialRate(Context& context, WebServices& services, QDate day) {
    const QString taxNumber = context.db.from(EMPRES).orderByKey().first().value_or(db::Row(EMPRES))[EMPRES.Ruc_empres];
    // Asked before the transaction opens, so that no lock is held while the network is waited for.
    const Decimal rate = services.dollarQuote(day.toString(Qt::ISODate), taxNumber.trimmed());
    // Covers both the 0 of an answer without a rate and the -1 of a failure.
    if (rate <= 0)
        return false;
    context.db.transact([&] {
        // The row is locked as it is read, then only its official rate is set. With no row for
        // that currency and day, a new one is inserted with just the key and this rate.
        if (std::optional<db::Row> stored = context.db.findForUpdate(COTIZA, dollarCurrency, day)) {
            stored->set(COTIZA.Imp_cotiz, rate);
            context.db.update(*stored);
        } else {
            context.db.insert(
                COTIZA, {{COTIZA.Cod_moneda, dollarCurrency}, {COTIZA.Fecha_coti, day}, {COTIZA.Imp_cotiz, rate}});
        }
    });
    return true;
}

} // namespace cfe

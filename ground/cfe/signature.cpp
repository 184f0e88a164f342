/*
 * Builds enveloped XML signatures as plain text and reads digests back out. signElements cleans
 * the whole document, then hands each element of the given name to signCanonicalElement, which
 * rewrites the start tag, hashes the element, signs a SignedInfo holding that hash and inserts the
 * Signature before the end tag. No canonicaliser runs here, so the strings must already be the
 * bytes that a verifier computes. An empty string carries a signing failure up to the caller.
 */
#include "ground/cfe/signature.hpp"

#include "ground/cfe/element.hpp"
#include "ground/core/xml_text.hpp"

#include <QCryptographicHash>
#include <QRegularExpression>

namespace cfe {
namespace {

/// The signed element and its SignedInfo both declare these, as canonicalisation would have SignedInfo inherit them.
constexpr auto schemaPrefixes = R"( xmlns:xsd="http://www.w3.org/2001/XMLSchema")"
                                R"( xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance")";

// These exact characters are both signed and inserted, so a change of spacing or attribute order
// changes the signature. Empty elements keep separate end tags because Canonical XML writes them
// so.
constexpr auto signedInfoForm =
    R"(<SignedInfo xmlns="http://www.w3.org/2000/09/xmldsig#"%1>)"
    R"(<CanonicalizationMethod Algorithm="http://www.w3.org/TR/2001/REC-xml-c14n-20010315"></CanonicalizationMethod>)"
    R"(<SignatureMethod Algorithm="http://www.w3.org/2000/09/xmldsig#rsa-sha1"></SignatureMethod>)"
    R"(<Reference URI=""><Transforms>)"
    R"(<Transform Algorithm="http://www.w3.org/2000/09/xmldsig#enveloped-signature"></Transform></Transforms>)"
    R"(<DigestMethod Algorithm="http://www.w3.org/2000/09/xmldsig#sha1"></DigestMethod>)"
    R"(<DigestValue>%2</DigestValue></Reference></SignedInfo>)";

constexpr auto signatureForm =
    R"(<Signature xmlns="http://www.w3.org/2000/09/xmldsig#">%1<SignatureValue>%2</SignatureValue>)"
    R"(<KeyInfo><X509Data><X509IssuerSerial><X509IssuerName>%3</X509IssuerName>)"
    R"(<X509SerialNumber>%4</X509SerialNumber></X509IssuerSerial>)"
    R"(<X509Certificate>%5</X509Certificate></X509Data></KeyInfo></Signature>)";

constexpr char32_t lastAscii = 127;

/// An escaped character goes whole; the escapes of "<" and ">" stay, or the text would change its meaning.
QString withoutUnwantedCharacters(QString xml) {
    // "A &amp; B" loses the whole "&amp;", and "&amp;lt;" becomes "lt;" rather than a new "&lt;".
    static const QRegularExpression unwanted(R"([\t\r'^`\x{B4}]|&(?!lt;|gt;|quot;)(amp;|apos;|#xD;|#13;)?)");
    return xml.remove(unwanted).replace("&quot;", "\"");
}

QString foldedToAscii(const QString& xml) {
    // The two strings run in parallel, so a letter added to one needs its counterpart at the same
    // position in the other. "Año" gives "Ano"; a character outside ASCII and the list, such as
    // "º", is dropped.
    constexpr QStringView accented = u"ÑñàáÀÁèéêÈÉìíÌÍòóÒÓùúüÙÚ";
    constexpr QStringView plain = u"NnaaAAeeeEEiiIIooOOuuuUU";
    QString folded;
    folded.reserve(xml.size());
    for (const QChar character : xml) {
        if (character.unicode() <= lastAscii)
            folded += character;
        else if (const qsizetype index = accented.indexOf(character); index >= 0)
            folded += plain[index];
    }
    return folded;
}

/// The issuer's name must reach a verifier letter for letter, even inside a document of plain ASCII.
QString withCharacterReferences(const QString& text) {
    QString out;
    // Whole code points are taken, not UTF-16 halves, so each character gives one reference: "ñ"
    // becomes "&#241;".
    for (const char32_t code : escaped(text).toUcs4())
        out += code <= lastAscii ? QString(QChar(code)) : QString("&#%1;").arg(static_cast<uint>(code));
    return out;
}

QString withFixedStartTag(const QString& element, const QString& tag) {
    // The start tag is replaced up to its first ">": other attributes are lost, and a version is
    // written as 1.0 whatever it was. Namespace declarations precede attributes, as Canonical XML
    // orders them.
    const qsizetype end = element.indexOf('>');
    const QString version = element.left(end).contains("version=") ? R"( version="1.0")" : "";
    return '<' + tag + " xmlns=\"" + cfeNamespace.data() + '"' + schemaPrefixes + version + element.mid(end);
}

} // namespace

QString signElements(const Credentials& credentials, Variant variant, const QString& xml, const QString& tag) {
    QString text = withoutUnwantedCharacters(xml);
    if (variant == Variant::Till)
        text = foldedToAscii(text);
    QString element = xmltext::elementNamed(text, tag, 1);
    // Without such an element the cleaned text comes back unsigned, so a result that is not empty
    // does not prove a signature.
    if (element.isEmpty())
        return text;
    QString result = text.left(text.indexOf(element));
    // The first element is already in hand, so fetching goes on from the second. Signed elements
    // are joined directly; text between them is not carried over.
    for (int next = 2; !element.isEmpty(); element = xmltext::elementNamed(text, tag, next++)) {
        const QString signedElement = signCanonicalElement(credentials, element, tag);
        if (signedElement.isEmpty())
            return {};
        result += signedElement;
    }
    const QString endTag = "</" + tag + '>';
    return result + text.mid(text.lastIndexOf(endTag) + endTag.size());
}

QString signCanonicalElement(const Credentials& credentials, const QString& element, const QString& tag) {
    const QString endTag = "</" + tag + '>';
    if (!element.contains(endTag))
        return {};
    QString text = withFixedStartTag(element, tag);
    // Hashed before the signature goes in, since the enveloped-signature transform has a verifier
    // take it out before hashing.
    const QString digest = base64FromBytes(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1));
    const QString signedInfo = QString(signedInfoForm).arg(schemaPrefixes, digest);
    const QByteArray signature = credentials.privateKey.sign(signedInfo.toUtf8());
    if (signature.isEmpty())
        return {};
    const Certificate& certificate = credentials.certificate;
    // One call of arg with several values fills them in a single pass, so a "%1" inside an
    // issuer's name stays as it is.
    return text.insert(text.lastIndexOf(endTag),
                       QString(signatureForm)
                           .arg(signedInfo, base64FromBytes(signature), withCharacterReferences(certificate.issuerName),
                                certificate.serialNumber, certificate.base64));
}

QString firstSignedDigest(const QString& signedText) {
    return xmltext::elementContent(xmltext::elementNamed(signedText, "DigestValue", 1));
}

QString cfeDigestInEnvelope(const QString& envelope, int cfeType, const QString& series, int number) {
    // The three elements are looked up as one piece of text, line breaks included, so their order
    // and spacing matter.
    const QString identification = QString("<TipoCFE>%1</TipoCFE>\n<Serie>%2</Serie>\n<Nro>%3</Nro>\n")
                                       .arg(cfeType, 3)
                                       .arg(series.trimmed())
                                       .arg(number);
    return firstSignedDigest(xmltext::enclosingElement(envelope, identification, "CFE", 1));
}

} // namespace cfe

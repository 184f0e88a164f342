/*
 * Seals part of a fiscal document for the tax authority, builds the copy of an envelope that goes
 * to another company, and splits the certificate out of a password-protected bundle. The three
 * public functions share no state and can be called in any order. Sealing runs the complement
 * through Triple DES, then the vector and key through RSA, and splices both results into the text
 * as base64. Envelopes and certificates are read from a located file, and what is made from them
 * is written under a path derived from that file.
 */
#include "shop/authority/fiscal_files.hpp"

#include "ground/cfe/catalogue.hpp"
#include "ground/cfe/openssl.hpp"
#include "ground/cfe/pki.hpp"
#include "ground/core/xml_text.hpp"
#include "ground/system/files.hpp"
#include "shop/authority/web_services.hpp"

#include <QFileInfo>
#include <QRegularExpression>

#include <openssl/pem.h>
#include <openssl/provider.h>
#include <openssl/rsa.h>

namespace cfe {
namespace {

// In bytes: a Triple DES key is three DES keys of 8 bytes, and the vector is one block.
constexpr int blockSize = 8;
constexpr int keyLength = 24;
// Keep the final '#': the algorithm identifiers are made by adding a name such as "tripledes-cbc"
// straight after it.
constexpr const char* xmlEncryption = "http://www.w3.org/2001/04/xmlenc#";
constexpr const char* xmlSignature = "http://www.w3.org/2000/09/xmldsig#";
constexpr const char* recipient = "CERT_DGI_EFACTURA";

// The caller pads: with the cipher's own padding turned off, a text that is not whole blocks could
// not be finished, so it is refused here along with a key or vector of the wrong length.
std::optional<QByteArray> tripleDes(const QByteArray& plain, const QByteArray& key, const QByteArray& vector) {
    if (key.size() != keyLength || vector.size() != blockSize || plain.size() % blockSize != 0)
        return std::nullopt;
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> cipher(EVP_CIPHER_CTX_new(),
                                                                                 EVP_CIPHER_CTX_free);
    // The spare block is room the cipher may ask for; the result is cut to what was written, which
    // without padding is the length of the plain text.
    QByteArray sealed(plain.size() + blockSize, Qt::Uninitialized);
    int written = 0;
    int last = 0;
    const auto* in = reinterpret_cast<const unsigned char*>(plain.constData());
    auto* out = reinterpret_cast<unsigned char*>(sealed.data());
    if (!cipher ||
        EVP_EncryptInit_ex(cipher.get(), EVP_des_ede3_cbc(), nullptr,
                           reinterpret_cast<const unsigned char*>(key.constData()),
                           reinterpret_cast<const unsigned char*>(vector.constData())) != 1 ||
        EVP_CIPHER_CTX_set_padding(cipher.get(), 0) != 1 ||
        EVP_EncryptUpdate(cipher.get(), out, &written, in, static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(cipher.get(), out + written, &last) != 1)
        return std::nullopt;
    sealed.truncate(written + last);
    return sealed;
}

/// PKCS#1 v1.5 encryption with the public key: the encoding and the raw operation in one.
std::optional<QByteArray> sealedFor(const RsaKey& key, const QByteArray& block) {
    const std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(EVP_PKEY_CTX_new(key.handle(), nullptr),
                                                                              EVP_PKEY_CTX_free);
    // The first call, given no output, only tells the largest size the result can have; the second
    // encrypts and sets the length really used. This padding takes at least 11 bytes, so the 32
    // bytes of vector and key need a modulus of 43 or more.
    size_t length = 0;
    const auto* in = reinterpret_cast<const unsigned char*>(block.constData());
    if (!context || EVP_PKEY_encrypt_init(context.get()) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING) != 1 ||
        EVP_PKEY_encrypt(context.get(), nullptr, &length, in, block.size()) != 1)
        return std::nullopt;
    QByteArray sealed(static_cast<qsizetype>(length), Qt::Uninitialized);
    if (EVP_PKEY_encrypt(context.get(), reinterpret_cast<unsigned char*>(sealed.data()), &length, in, block.size()) !=
        1)
        return std::nullopt;
    sealed.truncate(static_cast<qsizetype>(length));
    return sealed;
}

QString contentOf(const QString& text, const QString& name) {
    return xmltext::elementContent(xmltext::elementNamed(text, name));
}

// The content goes in as it is: text from outside the envelope must be escaped first, as the
// observations and notes are.
QString line(const QString& name, const QString& content) {
    return '<' + name + '>' + content + "</" + name + ">\n";
}

/// Where the addenda of an envelope go: its name with "AD.xml" for its extension, and out of the accepted documents.
QString addendaPathOf(const QString& envelopePath) {
    const QFileInfo envelope(envelopePath);
    const qsizetype nameStart = envelopePath.size() - envelope.fileName().size();
    QString path = envelopePath.first(nameStart) + envelope.completeBaseName() + "AD.xml";
    static const QRegularExpression accepted(R"([\\/]aceptads)", QRegularExpression::CaseInsensitiveOption);
    // Everything from the accepted folder down to the file name is dropped, subfolders too:
    // "/x/aceptads/05/E1.xml" has become "/x/aceptads/05/E1AD.xml" and ends as "/x/E1AD.xml". The
    // match begins with a separator, so the last one cannot lie before it.
    if (const qsizetype folder = path.indexOf(accepted); folder >= 0) {
        const qsizetype lastSeparator = std::max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
        path = path.first(folder) + path.sliced(lastSeparator);
    }
    return path;
}

} // namespace

QString encryptComplement(const Context& context, const QString& xml) {
    const QString complement = xmltext::elementNamed(xml, "Compl_Fiscal_Data");
    const qsizetype start = xml.indexOf("<Compl_Fiscal_Data");
    if (complement.isEmpty() || start < 0)
        return xml;
    QByteArray plain = complement.toUtf8();
    // Spaces after the end tag fill the last block and leave the XML as it was: 21 bytes get 3,
    // while 24 get none, thanks to the outer remainder.
    plain.append((blockSize - plain.size() % blockSize) % blockSize, ' ');

    const QByteArray key = bytesFromHex(context.settings.verbatim("cfe_clave3des"));
    const QByteArray vector = bytesFromHex(context.settings.verbatim("cfe_vector3des"));
    const std::optional<QByteArray> data = tripleDes(plain, key, vector);
    const std::optional<RsaKey> authority = rsaReadCertificateKey(os::locate("dgiprueba.pem"));
    // The vector goes before the key, 8 bytes and then 24. A failure in any earlier step also ends
    // here as no key block, so the text is never left half replaced.
    const std::optional<QByteArray> keyBlock = authority && data ? sealedFor(*authority, vector + key) : std::nullopt;
    if (!keyBlock)
        return xml;

    // End tags, not empty-element tags: the signature's digest is taken over this very text.
    const QString encrypted =
        QString("<EncryptedData xmlns:xenc=\"%1\" Type=\"%1Element\">\n"
                "<EncryptionMethod Algorithm=\"%1tripledes-cbc\"></EncryptionMethod>\n"
                "<KeyInfo xmlns:dsig=\"%2\">\n"
                "<EncryptedKey Recipient=\"name:%3\">\n"
                "<EncryptionMethod Algorithm=\"%1rsa-1_5\"></EncryptionMethod>\n"
                "<KeyInfo><KeyName>%3</KeyName></KeyInfo>\n"
                "<CipherData><CipherValue>%4</CipherValue></CipherData></EncryptedKey></KeyInfo>\n"
                "<CipherData><CipherValue>%5</CipherValue></CipherData></EncryptedData>")
            .arg(xmlEncryption, xmlSignature, recipient, base64FromBytes(*keyBlock), base64FromBytes(*data));
    // Replaced by position and length, so a later complement in the same text stays as it is.
    return QString(xml).replace(start, complement.size(), encrypted);
}

bool writeAddendaEnvelope(const QString& envelopePath, const QString& observations, const QString& notes) {
    const QString found = os::locate(envelopePath);
    if (found.isEmpty())
        return false;
    const QString envelope = QString::fromUtf8(os::readWholeFile(found));
    // One CFE element is copied, hence the fixed count of 1. Its text is taken over as it stands
    // in the envelope, not built again.
    const QString text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<EnvioCFE_entreEmpresas version=\"1.0\" xmlns=\"" +
        QString::fromLatin1(cfeNamespace.data(), static_cast<qsizetype>(cfeNamespace.size())) +
        "\">\n<Caratula version=\"1.0\">\n" + line("RutReceptor", contentOf(envelope, "DocRecep").trimmed()) +
        line("RUCEmisor", contentOf(envelope, "RUCEmisor").trimmed()) +
        line("Idemisor", contentOf(envelope, "Idemisor").trimmed()) + line("CantCFE", "1") +
        line("Fecha", contentOf(envelope, "Fecha")) + line("X509Certificate", contentOf(envelope, "X509Certificate")) +
        "</Caratula>\n<CFE_Adenda>\n" + xmltext::elementNamed(envelope, "CFE") + "\n<Adenda>\n" +
        line("Observaciones", xmlEscaped(observations)) + line("Notas", xmlEscaped(notes)) +
        "</Adenda>\n</CFE_Adenda>\n</EnvioCFE_entreEmpresas>";
    // The path comes from the file that was found, not from the name asked for, so the copy
    // follows the envelope's real place.
    return os::writeWholeFile(addendaPathOf(found), text.toUtf8());
}

int exportCertificate(const QString& path, const QString& password) {
    // The extension is optional and in any case: " shop.PFX " and "shop" both look for "shop.pfx".
    QString base = path.trimmed();
    if (base.endsWith(u".pfx", Qt::CaseInsensitive))
        base.chop(4);
    const QString bundleFile = os::locate(base + ".pfx");
    if (bundleFile.isEmpty())
        return -1;
    // Older bundles are encrypted with ciphers such as RC2 that OpenSSL 3 keeps in its legacy
    // provider. It is loaded once per process, and the last argument keeps the default provider
    // available beside it. If it cannot be loaded, bundles with current ciphers can still be
    // opened.
    [[maybe_unused]] static const OSSL_PROVIDER* const older = OSSL_PROVIDER_try_load(nullptr, "legacy", 1);
    const QByteArray bytes = os::readWholeFile(bundleFile);
    const openssl::Owned<PKCS12> bundle(d2i_PKCS12_bio(openssl::reading(bytes).get(), nullptr));
    EVP_PKEY* key = nullptr;
    X509* certificate = nullptr;
    if (!bundle || PKCS12_parse(bundle.get(), password.toUtf8().constData(), &key, &certificate, nullptr) != 1 ||
        !certificate)
        return 1;
    // Parsing hands over both objects to be freed here. Only the certificate is exported, so the
    // private key is released at once.
    EVP_PKEY_free(key);
    const openssl::Owned<X509> owned(certificate);
    const QByteArray der = openssl::written([&](BIO* out) { return i2d_X509_bio(out, owned.get()); });
    const QByteArray pem = openssl::written([&](BIO* out) { return PEM_write_bio_X509(out, owned.get()); });
    const QString stem = bundleFile.chopped(4);
    // The ".pem" is tried only after the ".cer" was written, so a result of 2 can leave a new
    // ".cer" behind.
    return os::writeWholeFile(stem + ".cer", der) && os::writeWholeFile(stem + ".pem", pem) ? 0 : 2;
}

} // namespace cfe

/*
 * Reads RSA keys and X.509 certificates from files through OpenSSL, signs with them, and converts
 * between the text forms of bytes. Each reader loads the whole file, decodes it from a memory
 * stream and hands the raw key to RsaKey::adopt, the one place where a key gets its owner and its
 * algorithm is checked. Failures come out as empty results, and the reason stays in OpenSSL's
 * error queue, where lastPkiError looks.
 */
#include "ground/cfe/pki.hpp"

#include "ground/cfe/openssl.hpp"
#include "ground/system/files.hpp"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/decoder.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/provider.h>

#include <algorithm>

namespace cfe {
namespace {

using openssl::Owned;

const unsigned char* unsignedBytes(const QByteArray& bytes) {
    return reinterpret_cast<const unsigned char*>(bytes.constData());
}

/// Key files made by older tools are sealed with RC2, which OpenSSL 3 keeps in a module of its own.
void enableOlderCiphers() {
    // The static makes this happen once per process. The last argument keeps the fallback to the
    // default provider; without it, loading a module explicitly would stop the default one from
    // loading by itself, and the ordinary algorithms would be missing.
    [[maybe_unused]] static const OSSL_PROVIDER* const provider = OSSL_PROVIDER_try_load(nullptr, "legacy", 1);
}

QString distinguishedName(const X509_NAME* name) {
    // RFC 2253 output escapes bytes above 127, so "ñ" would read \C3\B1; clearing that flag leaves
    // it as UTF-8.
    constexpr unsigned long rfc2253InUtf8 = XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB;
    return QString::fromUtf8(
        openssl::written([&](BIO* out) { return X509_NAME_print_ex(out, name, 0, rfc2253InUtf8); }));
}

QDateTime instant(const ASN1_TIME* time) {
    std::tm fields{};
    if (ASN1_TIME_to_tm(time, &fields) != 1)
        return {};
    // std::tm counts years from 1900 and months from 0, so 124 and 0 stand for January 2024.
    // Certificate times are in UTC.
    return {QDate(fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday),
            QTime(fields.tm_hour, fields.tm_min, fields.tm_sec), Qt::UTC};
}

QString serialNumber(const X509* certificate) {
    const Owned<BIGNUM> number(ASN1_INTEGER_to_BN(X509_get0_serialNumber(certificate), nullptr));
    const Owned<char> digits(number ? BN_bn2dec(number.get()) : nullptr);
    return QString::fromLatin1(digits.get());
}

std::optional<RsaKey> readKey(const QString& path, int selection, const QString& password) {
    enableOlderCiphers();
    const QByteArray bytes = os::readWholeFile(path);
    const QByteArray passphrase = password.toUtf8();
    EVP_PKEY* key = nullptr;
    OSSL_DECODER_CTX* decoder =
        OSSL_DECODER_CTX_new_for_pkey(&key, nullptr, nullptr, "RSA", selection, nullptr, nullptr);
    if (decoder == nullptr)
        return std::nullopt;
    OSSL_DECODER_CTX_set_passphrase(decoder, unsignedBytes(passphrase), static_cast<size_t>(passphrase.size()));
    // The result needs no check of its own: key stays null unless decoding succeeds, and adopt
    // turns null into an empty optional.
    OSSL_DECODER_from_bio(decoder, openssl::reading(bytes).get());
    OSSL_DECODER_CTX_free(decoder);
    return RsaKey::adopt(key);
}

QString keyParameter(const EVP_PKEY* key, const char* name) {
    BIGNUM* found = nullptr;
    if (EVP_PKEY_get_bn_param(key, name, &found) != 1)
        return {};
    // The library allocated this number because found was null on entry, so it is released here.
    // The bytes are big-endian without leading zeros: an exponent of 65537 becomes 01 00 01, in
    // Base64 "AQAB".
    const Owned<BIGNUM> number(found);
    QByteArray bytes(BN_num_bytes(found), '\0');
    BN_bn2bin(found, reinterpret_cast<unsigned char*>(bytes.data()));
    return base64FromBytes(bytes);
}

} // namespace

RsaKey::RsaKey(EVP_PKEY* key) : key_(key, openssl::Release()) {}

std::optional<RsaKey> RsaKey::adopt(EVP_PKEY* key) {
    // Ownership comes before the checks, so a key that is turned down is also freed. Callers must
    // not release the pointer after this call, whatever it returns.
    RsaKey owner(key);
    if (!key || EVP_PKEY_is_a(key, "RSA") != 1)
        return std::nullopt;
    return owner;
}

QByteArray RsaKey::sign(const QByteArray& message) const {
    const Owned<EVP_MD_CTX> digest(EVP_MD_CTX_new());
    // For RSA this size is the length of the modulus, 256 bytes for a 2048-bit key, and a
    // signature fills it exactly. The variable size tells EVP_DigestSign how much room there is.
    QByteArray signature(EVP_PKEY_get_size(handle()), '\0');
    auto size = static_cast<size_t>(signature.size());
    const bool made = digest && EVP_DigestSignInit(digest.get(), nullptr, EVP_sha1(), nullptr, handle()) == 1 &&
                      EVP_DigestSign(digest.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                                     unsignedBytes(message), static_cast<size_t>(message.size())) == 1;
    return made ? signature : QByteArray();
}

bool RsaKey::hasPublicHalfOf(const RsaKey& other) const {
    // Only 1 means equal; keys that differ give 0 and keys that cannot be compared give negative
    // values. The comparison is of public parts, so a private key matches the key of its
    // certificate.
    return EVP_PKEY_eq(handle(), other.handle()) == 1;
}

QString RsaKey::toXml() const {
    return QString("<RSAKeyValue><Modulus>%1</Modulus><Exponent>%2</Exponent></RSAKeyValue>")
        .arg(keyParameter(handle(), OSSL_PKEY_PARAM_RSA_N), keyParameter(handle(), OSSL_PKEY_PARAM_RSA_E));
}

QString Certificate::rut() const {
    // "RUC" and twelve digits make 15 characters. The search is for the value, not the attribute's
    // name: "CN=X,serialNumber=RUC123456789012" yields "RUC123456789012".
    constexpr qsizetype length = 15;
    const qsizetype equalsSign = subjectName.indexOf("=RUC");
    return equalsSign < 0 ? "RUC" : subjectName.mid(equalsSign + 1, length);
}

std::optional<Certificate> readCertificate(const QString& path) {
    const QByteArray bytes = os::readWholeFile(path);
    Owned<X509> parsed(PEM_read_bio_X509(openssl::reading(bytes).get(), nullptr, nullptr, nullptr));
    // The PEM attempt has consumed its stream, so the DER attempt opens a new one over the same
    // bytes.
    if (!parsed)
        parsed.reset(d2i_X509_bio(openssl::reading(bytes).get(), nullptr));
    if (!parsed)
        return std::nullopt;
    X509* x509 = parsed.get();
    // The Base64 text is encoded again from the parsed certificate, so a PEM file and a DER file
    // of one certificate give the same text. A key that is not RSA leaves only publicKey empty.
    return Certificate{
        .base64 = base64FromBytes(openssl::written([&](BIO* out) { return i2d_X509_bio(out, x509); })),
        .issuerName = distinguishedName(X509_get_issuer_name(x509)),
        .subjectName = distinguishedName(X509_get_subject_name(x509)),
        .serialNumber = serialNumber(x509),
        .notBefore = instant(X509_get0_notBefore(x509)),
        .notAfter = instant(X509_get0_notAfter(x509)),
        .publicKey = RsaKey::adopt(X509_get_pubkey(x509)),
    };
}

std::optional<RsaKey> readPfxKey(const QString& path, const QString& password) {
    enableOlderCiphers();
    const QByteArray bytes = os::readWholeFile(path);
    const Owned<PKCS12> bundle(d2i_PKCS12_bio(openssl::reading(bytes).get(), nullptr));
    EVP_PKEY* key = nullptr;
    X509* certificate = nullptr;
    if (!bundle || PKCS12_parse(bundle.get(), password.toUtf8().constData(), &key, &certificate, nullptr) != 1)
        return std::nullopt;
    // PKCS12_parse hands over both objects, and only the key is wanted. A bundle without a key
    // leaves key null, which adopt turns into an empty result.
    X509_free(certificate);
    return RsaKey::adopt(key);
}

std::optional<RsaKey> rsaReadCertificateKey(const QString& path) {
    const auto certificate = readCertificate(path);
    return certificate ? certificate->publicKey : std::nullopt;
}

std::optional<RsaKey> rsaReadPublicKey(const QString& path) {
    return readKey(path, EVP_PKEY_PUBLIC_KEY, {});
}

std::optional<RsaKey> rsaReadPrivateKey(const QString& path, const QString& password) {
    return readKey(path, EVP_PKEY_KEYPAIR, password);
}

std::optional<RsaKey> rsaReadPrivateKeyInfo(const QString& path) {
    return readKey(path, EVP_PKEY_KEYPAIR, {});
}

QString lastPkiError() {
    // Peeking leaves the error in the queue, so asking twice gives the same text. The queue
    // belongs to the thread, so the question must come from the thread where the operation failed.
    return pkiErrorText(ERR_peek_last_error());
}

QString pkiErrorText(unsigned long code) {
    // The texts are loaded by the library's first operation, which a lookup need not follow.
    OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CRYPTO_STRINGS, nullptr);
    // A code without a registered text gives a null pointer, which becomes an empty string.
    return QString::fromLatin1(ERR_reason_error_string(code));
}

QByteArray latin1ToUtf8(const QByteArray& latin1) {
    // Bytes from 0x80 up grow to two: E9 becomes C3 A9.
    return QString::fromLatin1(latin1).toUtf8();
}

QByteArray utf8ToLatin1(const QByteArray& utf8) {
    return QString::fromUtf8(utf8).toLatin1();
}

QString base64FromBytes(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toBase64());
}

QByteArray bytesFromBase64(const QString& base64) {
    // A character outside Latin-1 turns into "?", which is not in the Base64 alphabet, so it stops
    // the decoding as well.
    const auto decoded = QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? *decoded : QByteArray();
}

QString hexFromBytes(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex().toUpper());
}

QByteArray bytesFromHex(const QString& hex) {
    // QByteArray::fromHex skips characters that are not hexadecimal, so without this test "1G2F"
    // would pass as bytes. An empty text is well formed and gives no bytes.
    const bool wellFormed = hex.size() % 2 == 0 && std::ranges::all_of(hex, [](QChar character) {
                                return QStringView(u"0123456789abcdefABCDEF").contains(character);
                            });
    return wellFormed ? QByteArray::fromHex(hex.toLatin1()) : QByteArray();
}

QString base64FromHex(const QString& hex) {
    return base64FromBytes(bytesFromHex(hex));
}

QString hexFromBase64(const QString& base64) {
    return hexFromBytes(bytesFromBase64(base64));
}

} // namespace cfe

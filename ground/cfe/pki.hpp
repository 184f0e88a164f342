#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>

struct evp_pkey_st;

namespace cfe {

/// An RSA key: a public one, or a private one with its public half.
class RsaKey {
public:
    /// Takes the key over. Empty for a null key and for one of another algorithm.
    static std::optional<RsaKey> adopt(evp_pkey_st* key);

    /// The PKCS#1 v1.5 signature with SHA-1; empty on any failure.
    QByteArray sign(const QByteArray& message) const;
    bool hasPublicHalfOf(const RsaKey& other) const;
    /// The public half as an `RSAKeyValue` element.
    QString toXml() const;
    evp_pkey_st* handle() const { return key_.get(); }

private:
    explicit RsaKey(evp_pkey_st* key);

    std::shared_ptr<evp_pkey_st> key_;
};

/// What an X.509 certificate says.
struct Certificate {
    QString base64; ///< the DER encoding, on one line
    QString issuerName;
    QString subjectName;
    QString serialNumber; ///< decimal
    QDateTime notBefore;
    QDateTime notAfter;
    std::optional<RsaKey> publicKey;

    /// The holder's tax id, "RUC" and its twelve digits; "RUC" alone when the subject has none.
    QString rut() const;
};

// The readers take files in PEM or DER form, and give nothing for one that is missing or unreadable.

std::optional<Certificate> readCertificate(const QString& path);
/// The private key of a PKCS#12 file.
std::optional<RsaKey> readPfxKey(const QString& path, const QString& password);
/// The public key of a certificate file.
std::optional<RsaKey> rsaReadCertificateKey(const QString& path);
/// The key of a public-key file.
std::optional<RsaKey> rsaReadPublicKey(const QString& path);
/// The key of an encrypted private-key file.
std::optional<RsaKey> rsaReadPrivateKey(const QString& path, const QString& password);
/// The key of an unencrypted private-key file.
std::optional<RsaKey> rsaReadPrivateKeyInfo(const QString& path);

/// The text of the latest failure of a key or certificate operation.
QString lastPkiError();
/// The text of an error code of the cryptographic library.
QString pkiErrorText(unsigned long code);

// Conversions between the forms in which texts, keys and digests travel. Base64 is always one line, and hexadecimal
// is written in capitals and read in either case. A text that is not what a reader expects gives nothing, never the
// bytes of the part of it that could be read.

QByteArray latin1ToUtf8(const QByteArray& latin1);
/// A character that Latin-1 lacks becomes a question mark.
QByteArray utf8ToLatin1(const QByteArray& utf8);

QString base64FromBytes(const QByteArray& bytes);
QByteArray bytesFromBase64(const QString& base64);
QString hexFromBytes(const QByteArray& bytes);
QByteArray bytesFromHex(const QString& hex);
QString base64FromHex(const QString& hex);
QString hexFromBase64(const QString& base64);

} // namespace cfe

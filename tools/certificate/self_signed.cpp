/*
 * Builds a certificate whose issuer is its own subject, signs it with the process's key, and saves
 * it alone as PEM and together with that key as PKCS#12. Both are complete in memory before either
 * file is written, and a step that fails ends in std::runtime_error.
 */
#include "tools/certificate/self_signed.hpp"

#include "ground/cfe/openssl.hpp"
#include "ground/cfe/pki.hpp"
#include "ground/system/files.hpp"

#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <stdexcept>

namespace tools {
namespace {

using openssl::Owned;

void require(bool done, const QString& what) {
    if (!done)
        throw std::runtime_error(("No se pudo crear " + what + ": " + cfe::lastPkiError()).toStdString());
}

// Made at the first call and owned by the static, so callers must not free it. A failed generation
// is not tried again: the null stays, and later calls throw too.
EVP_PKEY* processKey() {
    static const Owned<EVP_PKEY> key(EVP_RSA_gen(2048));
    require(key != nullptr, "la clave");
    return key.get();
}

// The length of -1 has OpenSSL measure the text up to its terminating zero. It refuses a CN of
// more than 64 characters, so a longer holder makes certify() throw.
bool addName(X509_NAME* name, const char* field, const QString& value) {
    const QByteArray utf8 = value.toUtf8();
    return X509_NAME_add_entry_by_txt(name, field, MBSTRING_UTF8,
                                      reinterpret_cast<const unsigned char*>(utf8.constData()), -1, -1, 0) == 1;
}

Owned<X509> certify(const SelfSigned& request) {
    Owned<X509> certificate(X509_new());
    X509* x509 = certificate.get();
    X509_NAME* name = X509_get_subject_name(x509);
    // The order matters: the issuer is a copy of the name, so the name must be whole by then, and
    // the signature comes last because it covers all the rest.
    require(addName(name, "C", "UY") && addName(name, "serialNumber", "RUC" + request.rut) &&
                addName(name, "CN", request.holder) && X509_set_issuer_name(x509, name) == 1 &&
                ASN1_INTEGER_set_uint64(X509_get_serialNumber(x509), QRandomGenerator::system()->generate64()) == 1 &&
                ASN1_TIME_set(X509_getm_notBefore(x509), request.notBefore.toSecsSinceEpoch()) != nullptr &&
                ASN1_TIME_set(X509_getm_notAfter(x509), request.notAfter.toSecsSinceEpoch()) != nullptr &&
                X509_set_pubkey(x509, processKey()) == 1 && X509_sign(x509, processKey(), EVP_sha256()) > 0,
            "el certificado");
    return certificate;
}

/// The key's file is the shop's secret, and the two go together: their owner's alone, whole, and never through a link
/// that was put in their place.
void save(const QString& path, const QByteArray& bytes) {
    // No bytes means that the encoding failed, which must not leave an empty file behind.
    require(!bytes.isEmpty(), path);
    // Cleared so that an older error is not reported as this one's, and copied right after the
    // failure, before another call can change it.
    errno = 0;
    if (os::writePrivateFile(path, bytes))
        return;
    const int error = errno;
    const QString reason = os::reasonOf(error);
    throw std::runtime_error(
        ("No se pudo crear " + path + ": " + (reason.isEmpty() ? QString::fromLocal8Bit(std::strerror(error)) : reason))
            .toStdString());
}

} // namespace

void SelfSigned::write(const QString& basePath) const {
    const Owned<X509> certificate = certify(*this);
    const Owned<PKCS12> bundle(
        PKCS12_create(password.toUtf8().constData(), nullptr, processKey(), certificate.get(), nullptr, 0, 0, 0, 0, 0));
    require(bundle != nullptr, "el archivo de clave privada");
    // The .pfx goes last because certifyCompany() takes its presence to mean that both files are
    // there: if the .pem fails, the next call writes the two again.
    save(basePath + ".pem", openssl::written([&](BIO* out) { return PEM_write_bio_X509(out, certificate.get()); }));
    save(basePath + ".pfx", openssl::written([&](BIO* out) { return i2d_PKCS12_bio(out, bundle.get()); }));
}

} // namespace tools

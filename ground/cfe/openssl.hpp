#pragma once

#include <QByteArray>
#include <memory>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

/// Ownership of OpenSSL's objects. For source files only: no other header shows OpenSSL to its users.
namespace openssl {

struct Release {
    void operator()(BIO* bio) const { BIO_free(bio); }
    void operator()(BIGNUM* number) const { BN_free(number); }
    void operator()(EVP_MD_CTX* digest) const { EVP_MD_CTX_free(digest); }
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
    void operator()(PKCS12* bundle) const { PKCS12_free(bundle); }
    void operator()(X509* certificate) const { X509_free(certificate); }
    void operator()(char* text) const { OPENSSL_free(text); }
};

template <typename T>
using Owned = std::unique_ptr<T, Release>;

/// The bytes must outlive the stream.
inline Owned<BIO> reading(const QByteArray& bytes) {
    return Owned<BIO>(BIO_new_mem_buf(bytes.constData(), static_cast<int>(bytes.size())));
}

/// What `write` puts into the stream that it is given; nothing when it reports a failure.
template <typename Write>
QByteArray written(Write write) {
    const Owned<BIO> stream(BIO_new(BIO_s_mem()));
    if (!stream || write(stream.get()) <= 0)
        return {};
    char* data = nullptr;
    const long size = BIO_get_mem_data(stream.get(), &data);
    return {data, size};
}

} // namespace openssl

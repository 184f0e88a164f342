/*
 * Loads a company certificate with its private key, checks that the two belong together, and signs
 * documents with them while they are valid. loadCertificate has to succeed before signDocument
 * yields anything; the pair then stays in loaded_ until another path is loaded, the certificate is
 * found expired or the caller closes it. Refusals while loading and expiry are shown to the
 * operator, and the caller only sees false or an empty string.
 */
#include "ground/cfe/signer.hpp"

#include "ground/core/scramble.hpp"
#include "ground/system/files.hpp"

namespace cfe {
namespace {

constexpr QStringView certificateExtension = u".pem";

bool namesCertificate(const QString& path) {
    return path.endsWith(certificateExtension, Qt::CaseInsensitive);
}

QString withoutExtension(const QString& path) {
    return namesCertificate(path) ? path.chopped(certificateExtension.size()) : path;
}

QString expiryMessage(const Certificate& certificate) {
    return "Este Certificado caducó en " + certificate.notAfter.toString(Qt::ISODate);
}

/// Reads a certificate that is valid now, with its key.
std::optional<Credentials> readValidCredentials(Context& context, const QString& path, const QString& password) {
    const auto refuse = [&](const QString& message) {
        context.person.warn(message);
        return std::nullopt;
    };
    const auto certificate = readCertificate(os::locate(path));
    // The public key is required here because the private key is compared with it at the end.
    if (!certificate || !certificate->publicKey)
        return refuse("No pudo leerse el Archivo de Certificado '" + path + "'");
    if (certificate->serialNumber.isEmpty())
        return refuse("No pudo leerse el archivo de certificado '" + path + "'");
    // Both limits are inclusive: a certificate is accepted at the very instant of notBefore and of
    // notAfter.
    if (context.clock.now() < certificate->notBefore) {
        return refuse("Este Certificado recién será válido a partir de " +
                      certificate->notBefore.toString(Qt::ISODate));
    }
    if (context.clock.now() > certificate->notAfter)
        return refuse(expiryMessage(*certificate));

    // The key stands beside the certificate under the same name: "firma.pem" leads to "firma.pfx".
    const QString keyName = withoutExtension(path) + ".pfx";
    const QString keyFile = namesCertificate(path) ? os::locate(keyName) : QString();
    if (namesCertificate(path) && keyFile.isEmpty())
        return refuse("No se encuentra Archivo de Clave Privada '" + keyName + "'");
    const auto key = readPfxKey(keyFile, password);
    if (!key)
        return refuse("No es válida la contraseña");
    // A key file can open with its password and still belong to another certificate; signatures
    // made with it would not verify against the certificate sent along.
    if (!key->hasPublicHalfOf(*certificate->publicKey))
        return refuse("La Clave Privada '" + keyName + "' no corresponde al Certificado");
    return Credentials{*certificate, *key};
}

} // namespace

bool Signer::loadCertificate(Context& context, const QString& path, const QString& storedPassword) {
    const QString baseName = withoutExtension(path.trimmed()).toLower();
    // Paths that differ only in case or in the ".pem" ending count as the same, and a changed
    // password alone does not cause a reload. After a failure loaded_ is empty, so the next call
    // tries again.
    if (!loaded_ || baseName != baseName_) {
        const QString stored = storedPassword.trimmed();
        loaded_ = readValidCredentials(context, path.trimmed(),
                                       stored.isEmpty() ? baseName : scrambledText(context.settings, stored));
        baseName_ = baseName;
    }
    return loaded_.has_value();
}

QString Signer::signDocument(Context& context, const QString& xml, const QString& tag, Scope scope) {
    if (!loaded_)
        return {};
    // Tested at each signing, as a certificate loaded earlier may run out while the program is
    // open.
    if (context.clock.now() > loaded_->certificate.notAfter) {
        // The message reads the loaded certificate, so it must come before closing.
        context.person.warn(expiryMessage(loaded_->certificate));
        closeCertificate();
        return {};
    }
    // WholeText skips the cleaning and the folding to ASCII, so variant_ has no effect there and
    // the text must already be canonical.
    return scope == Scope::WholeText ? signCanonicalElement(*loaded_, xml, tag)
                                     : signElements(*loaded_, variant_, xml, tag);
}

// Works without a Signer and checks no dates, so the key of an expired certificate can be read
// too.
QString certificateKeyXml(Context& context, const QString& path) {
    if (const auto key = rsaReadCertificateKey(os::locate(path)))
        return key->toXml();
    context.person.warn("Cannot read certificate file '" + path + "'");
    return {};
}

} // namespace cfe

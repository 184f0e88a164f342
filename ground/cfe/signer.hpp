#pragma once

#include "ground/cfe/signature.hpp"
#include "ground/core/context.hpp"

namespace cfe {

/// Holds a program's company certificate, so that its files are read once and not for every document.
/// Whatever stops it from loading or signing is shown to the operator; the key's password never is.
class Signer {
public:
    enum class Scope { EveryElement, WholeText };

    explicit Signer(Variant variant) : variant_(variant) {}

    /// Loads the certificate of a ".pem" file and the key of the ".pfx" file beside it, unless they are the ones
    /// loaded. The password comes in its stored form; an empty one stands for the base name in lower case, which older
    /// key files were locked with. False, and nothing stays loaded, when they cannot be used.
    bool loadCertificate(Context& context, const QString& path, const QString& storedPassword);

    /// Signs every element of that name in a document, or the text as the one element that it is.
    /// Empty without a certificate, and when it has expired since it was loaded, which also closes it.
    QString signDocument(Context& context, const QString& xml, const QString& tag, Scope scope = Scope::EveryElement);

    /// Lets go of the certificate and its key.
    void closeCertificate() { loaded_.reset(); }

    const std::optional<Credentials>& credentials() const { return loaded_; }

private:
    Variant variant_;
    std::optional<Credentials> loaded_;
    QString baseName_;
};

/// The public key of a certificate file as XML. Tells the operator, and is empty, when the file cannot be read.
QString certificateKeyXml(Context& context, const QString& path);

} // namespace cfe

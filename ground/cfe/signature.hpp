#pragma once

#include "ground/cfe/pki.hpp"

namespace cfe {

/// A company certificate with its private key.
struct Credentials {
    Certificate certificate;
    RsaKey privateKey;
};

/// The tills sign plain ASCII; the back office keeps accented letters.
enum class Variant { BackOffice, Till };

/// Cleans a document and gives every element of a name its own enveloped signature. Empty on any failure.
QString signElements(const Credentials& credentials, Variant variant, const QString& xml, const QString& tag);

/// Gives one element, which must be in Canonical XML form, its enveloped signature. Empty on any failure.
QString signCanonicalElement(const Credentials& credentials, const QString& element, const QString& tag);

/// The digest of the first signed element of a text, in Base64.
QString firstSignedDigest(const QString& signedText);

/// The digest of one CFE of an envelope; empty when the envelope does not hold it.
QString cfeDigestInEnvelope(const QString& envelope, int cfeType, const QString& series, int number);

} // namespace cfe

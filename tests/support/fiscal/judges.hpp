#pragma once

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

/// Programs that are not ours, asked what they make of our documents.
namespace judges {

/// The tax authority's schema of a CFE, below the folder that DGI_SCHEMAS names; empty when that is not set.
QString cfeSchema();

/// `xmllint` finds the document valid against that schema.
testing::AssertionResult obeysSchema(const QString& xml);

/// `xmlsec1` accepts the document's signature, trusting only the certificate in that file.
testing::AssertionResult signatureHolds(const QString& xml, const QString& certificateFile);

/// The document as `xmllint` canonicalises it.
QString canonical(const QString& xml);

/// What `zbarimg` reads from the code in a picture file.
QString readCode(const QString& pictureFile);

} // namespace judges

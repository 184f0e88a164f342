#pragma once

#include "ground/core/context.hpp"
#include "schema/document_key.hpp"

namespace pos {

/// The authorisation (CAE) under which a document was numbered.
struct Authorisation {
    int cfeType = 0;   ///< the tax authority's code of the document's type, known even without a range
    qint64 number = 0; ///< 0 when no range holds the document
    int first = 0;
    int last = 0;
    QString series;
    QDate expiry;
};

/// The range of a branch that holds a document and had not expired when it was issued; of several, the newest.
Authorisation authorisationOfDocument(Context& context, const DocumentKey& document, int branch, QDate issued);

/// The description of a document type, given with or without its series.
QString documentTypeDescription(Context& context, const QString& type);

/// The tax authority's code of a document type, given with or without its series; 0 when it has none.
int authorityTypeCode(Context& context, const QString& type);

/// The tax id that a branch issues under: its own, or else the company's, which is also that of branch 0.
QString issuingTaxId(Context& context, int branch);

/// The net amount, in national currency, from which the tax authority wants a buyer named today.
/// 0 while the indexed unit has no value.
Decimal identificationThreshold(Context& context);

/// A date as a CFE writes it.
QString cfeDate(QDate date);

/// The check digit of an identity card, from the digits that the text begins with.
int identityCardCheckDigit(const QString& identityNumber);

} // namespace pos

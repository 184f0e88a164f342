#pragma once

#include "pos/fiscal/cfe_builder.hpp"

#include <functional>
#include <variant>

namespace pos {

struct Till;

/// Has the till's signer load the company's certificate: the file that the company's row names, or else the one
/// named after the company's first word. False, in silence, when neither exists.
bool loadCompanyCertificate(Till& till);

/// What the till says at start-up when the company's key would be opened with a password that the program derives:
/// its certificate's path, while `EMPRES.EmprCertPw` is empty, or the company's first word, for the certificate named
/// after it. Blank when the key has a password of its own, or there is no certificate.
QString guessableKeyWarning(Till& till);

/// Looks at the text of a CFE before it is signed, and tells why it must not be, in words for the cashier.
using CfeCheck = std::function<std::optional<QString>(const QString& unsignedCfe)>;

/// Builds, signs and stores the CFE of a fiscal document, unless it has one. A failure leaves the row as it was; one
/// that the check finds is a failure that `Disagrees`.
/// It holds no lock until the one write, so it must not be called inside a transaction.
std::optional<CfeFailure> signAndStoreCfe(Till& till, const DocumentKey& key, const CfeCheck& check = {});
/// The same for a document that has been read unsigned, which becomes what was signed: what its voucher must print.
std::optional<CfeFailure> signAndStoreCfe(Till& till, FiscalDocument& document, const CfeCheck& check = {});

/// A CFE built and signed, not yet stored.
struct SignedCfe {
    QString xml;
    QString digest;
    QString timeStamp; ///< that it states
    QDate begun;       ///< the day on which its signing began
};

/// Builds and signs the CFE of a document read unsigned, and stores nothing. A failure that the check finds
/// `Disagrees`.
std::variant<SignedCfe, CfeFailure> signCfe(Till& till, const FiscalDocument& document, const CfeCheck& check = {});
/// What stores a signed CFE in its document's row.
std::vector<db::Assignment> cfeColumns(const DocumentKey& key, const SignedCfe& cfe);
/// Stores a signed CFE as its document's, unless the row has one by now, and makes the document what was signed; when
/// another till signed it meanwhile, that signature stands, and the document is read again. Inside a transaction it
/// commits with it.
void storeCfe(Context& context, FiscalDocument& document, const SignedCfe& cfe);

/// Warns the cashier that a document has no CFE, and why.
void warnNotIssued(Till& till, const DocumentKey& key, const CfeFailure& failure);

/// The same as signAndStoreCfe, and on a failure warns the cashier, naming the document. True when it has its CFE.
bool issueCfe(Till& till, const DocumentKey& key);

} // namespace pos

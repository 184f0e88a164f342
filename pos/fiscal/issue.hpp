#pragma once

#include "pos/fiscal/cfe_builder.hpp"

namespace pos {

struct Till;

/// Has the till's signer load the company's certificate: the file that the company's row names, or else the one
/// named after the company's first word. False, in silence, when neither exists.
bool pgetcertemp(Till& till);

/// Builds, signs and stores the CFE of a fiscal document, unless it has one. A failure leaves the row as it was.
/// It holds no lock until the one write, so it must not be called inside a transaction.
std::optional<CfeFailure> penviacfe2(Till& till, const DocumentKey& key);

/// The same, and on a failure warns the cashier, naming the document. True when the document has its CFE.
bool issueCfe(Till& till, const DocumentKey& key);

} // namespace pos

#pragma once

#include "schema/document_key.hpp"
#include "shared/core/context.hpp"

namespace pos {

/// Prints the voucher of a fiscal document; with its QR code and authorisation when `issueCfe` has signed it.
/// A printer that fails is reported to the cashier. The setting `hostQR` names the host that the code leads to.
void pkimpr(Context& context, const DocumentKey& key);

} // namespace pos

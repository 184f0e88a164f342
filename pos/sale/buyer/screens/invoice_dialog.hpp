#pragma once
#include "pos/sale/document/sale_header.hpp"

namespace pos {

/// Has the cashier confirm or correct the name, address and RUT of an invoice. Empty when he leaves instead.
std::optional<InvoiceData> confirmInvoiceData(Context& context, const InvoiceData& proposed);

} // namespace pos

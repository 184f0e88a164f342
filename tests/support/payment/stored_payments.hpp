#pragma once
#include "schema/document_key.hpp"
#include "shared/core/context.hpp"

/// A ticket's payment rows in key order, each as type, currency and amount: "CHEQ 1 900.00, EFEC 2 5.00".
QString storedPayments(Context& context, const DocumentKey& ticket);

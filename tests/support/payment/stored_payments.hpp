#pragma once
#include "ground/core/context.hpp"
#include "schema/document_key.hpp"

/// A ticket's payment rows in key order, each as type, currency and amount: "CHEQ 1 900.00, EFEC 2 5.00".
QString storedPayments(Context& context, const DocumentKey& ticket);

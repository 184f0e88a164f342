#pragma once
#include "schema/document_key.hpp"
#include "shared/core/context.hpp"

namespace pos {

/// Adds a line of up to 40 characters to the tills' audit trail. User 0 stands for the one bound to this workstation.
void pkaudito(Context& context, int user, const QString& text);

/// A document as audit texts name it: the type in 7 characters, then the number right-aligned in `numberWidth` or more.
QString auditedDocument(const DocumentKey& document, int numberWidth = 6);

} // namespace pos

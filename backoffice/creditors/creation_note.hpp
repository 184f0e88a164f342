#pragma once
#include "ground/core/context.hpp"

namespace backoffice {

/// Writes a creditor's first note line, once in its life, and commits. Nothing for a creditor that is gone or has its
/// note already.
void writeCreditorCreationNote(Context& context, int creditor, const QString& note);

} // namespace backoffice

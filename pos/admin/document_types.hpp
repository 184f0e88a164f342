#pragma once
#include "ground/core/context.hpp"

#include <QString>

#include <optional>

namespace pos {

/// The form of the sale document types, each with the record of its authorised ranges.
void editDocumentTypes(Context& context);

/// Picks one of the types enabled at this branch: its code in 5 characters and then its series in 2.
std::optional<QString> pickBranchDocumentType(Context& context);

} // namespace pos

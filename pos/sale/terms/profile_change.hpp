#pragma once
#include "ground/core/context.hpp"
#include "schema/document_key.hpp"

#include <optional>

namespace pos {

inline constexpr std::optional<int> everyProfile;

struct SaleLine;

/// The profile that moveGoodsToProfile() gives the line.
int profileMovedTo(Context& context, const SaleLine& line, std::optional<int> from, int to);

/// Moves a sale's goods from one due-date profile to another. When they are moved from `everyProfile`, collection lines
/// take the profile that the default policy suggests and lines tied to an earlier document keep theirs.
void moveGoodsToProfile(Context& context, const DocumentKey& sale, std::optional<int> from, int to);

/// Stores the due-date profile of one line, whatever the line and the code.
void storeLineProfile(Context& context, const DocumentKey& sale, int lineNumber, int profile);

} // namespace pos

#pragma once

#include "ground/db/table.hpp"

#include <span>

namespace schema {

/// The columns that hold stored passwords, under a scramble that anybody can undo. No screen, file, printer or template
/// is given what they hold.
std::span<const db::Column* const> secretColumns();

bool isSecret(const db::Column& column);
/// Whether the column of that table, named in any case, is one of them.
bool isSecretColumn(QStringView table, QStringView column);

} // namespace schema

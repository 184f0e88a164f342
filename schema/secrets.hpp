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

/// Whether the setting, named in any case, is a credential or can carry one, and so reads as never set wherever it
/// would be printed or shown: the database's source, user and password, the mail account's user, password and server
/// (whose address can hold a login), each with a profile before it, the keys that seal the fiscal complement and the
/// scramble of stored passwords.
bool isSecretSetting(QStringView name);

} // namespace schema

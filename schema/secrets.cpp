/*
 * Matches database columns against one fixed list of two, by object address or by table and column
 * name. Setting names go through a separate test of their own.
 */
#include "schema/secrets.hpp"

#include "ground/core/settings.hpp"
#include "schema/company.hpp"
#include "schema/users.hpp"

#include <algorithm>
#include <array>

namespace schema {

std::span<const db::Column* const> secretColumns() {
    static constexpr std::array<const db::Column*, 2> secrets{&USUARI.UsuaPwd, &EMPRES.EmprCertPw};
    return secrets;
}

bool isSecret(const db::Column& column) {
    // Compares addresses, so a copy of a listed column does not match.
    return std::ranges::find(secretColumns(), &column) != secretColumns().end();
}

bool isSecretColumn(QStringView table, QStringView column) {
    return std::ranges::any_of(secretColumns(), [&](const db::Column* secret) {
        return table.compare(QLatin1StringView(secret->table().tableName()), Qt::CaseInsensitive) == 0 &&
               column.compare(QLatin1StringView(secret->name()), Qt::CaseInsensitive) == 0;
    });
}

bool isSecretSetting(QStringView name) {
    // The comparisons below are case-sensitive, so " DbUser " has to become "dbuser" first.
    const QString key = name.trimmed().toString().toLower();
    return isPasswordSetting(key) || key == u"datasource" || key == u"dbuser" || key.endsWith(u"mailuser") ||
           key.endsWith(u"mailserver");
}

} // namespace schema

#include "schema/secrets.hpp"

#include "schema/company.hpp"
#include "schema/users.hpp"

#include <QStringList>

#include <algorithm>
#include <array>

namespace schema {

std::span<const db::Column* const> secretColumns() {
    static constexpr std::array<const db::Column*, 2> secrets{&USUARI.UsuaPwd, &EMPRES.EmprCertPw};
    return secrets;
}

bool isSecret(const db::Column& column) {
    return std::ranges::find(secretColumns(), &column) != secretColumns().end();
}

bool isSecretColumn(QStringView table, QStringView column) {
    return std::ranges::any_of(secretColumns(), [&](const db::Column* secret) {
        return table.compare(QLatin1StringView(secret->table().tableName()), Qt::CaseInsensitive) == 0 &&
               column.compare(QLatin1StringView(secret->name()), Qt::CaseInsensitive) == 0;
    });
}

bool isSecretSetting(QStringView name) {
    static const QStringList secrets{"datasource", "dbuser",        "dbpassword",
                                     "scramble",   "cfe_clave3des", "cfe_vector3des"};
    const QString key = name.trimmed().toString().toLower();
    return secrets.contains(key) || key.endsWith(u"mailuser") || key.endsWith(u"mailserver") ||
           key.contains(u"password");
}

} // namespace schema

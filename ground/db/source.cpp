#include "ground/db/source.hpp"

namespace db {

Source Source::from(const Settings& settings, const QString& defaultName) {
    const QString name = settings.verbatim("datasource");
    return {name.isEmpty() ? defaultName : name, settings.verbatim("dbuser"), settings.verbatim("dbpassword")};
}

bool Source::isFile() const {
    return name.endsWith(".db", Qt::CaseInsensitive) || name.endsWith(".sqlite", Qt::CaseInsensitive);
}

} // namespace db

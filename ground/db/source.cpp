#include "ground/db/source.hpp"

namespace db {

namespace {

/// A setting of whole seconds, above zero; the fallback when it is empty or is not one.
std::chrono::seconds seconds(const Settings& settings, const QString& key, std::chrono::seconds fallback) {
    bool isNumber = false;
    const int value = settings.verbatim(key).trimmed().toInt(&isNumber);
    return isNumber && value > 0 ? std::chrono::seconds(value) : fallback;
}

} // namespace

Source Source::from(const Settings& settings, const QString& defaultName) {
    const QString name = settings.verbatim("datasource");
    Source source{name.isEmpty() ? defaultName : name, settings.verbatim("dbuser"), settings.verbatim("dbpassword")};
    source.consolePassword = settings.verbatim("dbconsolepassword");
    source.answerLimit = seconds(settings, "dbtimeout", defaultAnswerLimit);
    source.keepalive = seconds(settings, "dbkeepalive", defaultKeepalive);
    source.idleInTransaction = seconds(settings, "dbidleintransaction", defaultIdleInTransaction);
    return source;
}

bool Source::isFile() const {
    return name.endsWith(".db", Qt::CaseInsensitive) || name.endsWith(".sqlite", Qt::CaseInsensitive);
}

} // namespace db

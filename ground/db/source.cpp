#include "ground/db/source.hpp"

#include <QRegularExpression>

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

QString Source::odbcConnection(const QString& asUser, const QString& withPassword) const {
    // A driver takes a data source's name only as it stands: in braces it is another name, and then none.
    QString text = name.contains(u'=') ? name : "DSN=" + name;
    // Another user replaces the string's, and its password with it: the user's and the password given, braced or not.
    static const QRegularExpression credentials(R"((^|;)\s*(UID|PWD)\s*=\s*(\{([^}]|\}\})*\}|[^;]*))",
                                                QRegularExpression::CaseInsensitiveOption);
    // Braces keep a ";" in a value from starting another attribute. A driver may take them for part of a plain value,
    // as PostgreSQL's does of a user's name, so a value that needs none has none.
    const auto braced = [](QString value) {
        static const QRegularExpression special("[;{}= ]");
        return value.contains(special) ? u'{' + value.replace(u'}', "}}") + u'}' : value;
    };
    if (!asUser.isEmpty())
        text.remove(credentials).append(";UID=" + braced(asUser));
    if (!withPassword.isEmpty())
        text += ";PWD=" + braced(withPassword);
    return text;
}

QString Source::settingsLines() const {
    QString lines = "datasource=" + name + '\n';
    const auto line = [&lines](const char* key, const QString& value) {
        if (!value.isEmpty())
            lines += QString(key) + '=' + value + '\n';
    };
    line("dbuser", user);
    line("dbpassword", password);
    line("dbconsolepassword", consolePassword);
    return lines;
}

bool Source::isFile() const {
    return name.endsWith(".db", Qt::CaseInsensitive) || name.endsWith(".sqlite", Qt::CaseInsensitive);
}

QStringList Source::filesOnDisk() const {
    if (!isFile())
        return {};
    return {name, name + "-wal", name + "-shm", name + "-journal", name + "-reservations"};
}

} // namespace db

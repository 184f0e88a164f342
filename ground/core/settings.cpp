#include "ground/core/settings.hpp"

#include "ground/core/text.hpp"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

bool isKey(const QString& key) {
    return !key.isEmpty() && std::ranges::all_of(key, [](QChar c) { return c.isLetterOrNumber() || c == u'_'; });
}

/// Headings and remarks set nothing, and are no mistake either.
bool isRemark(const QString& line) {
    return line.isEmpty() || QStringView(u"[;#*").contains(line.front());
}

} // namespace

void Settings::setLocals(const QString& key, const QString& value) {
    if (isKey(key))
        values_.insert(key.toLower(), value);
}

void Settings::setLocals(const QString& key, Decimal value) {
    setLocals(key, value.toString());
}

void Settings::setDefault(const QString& key, const QString& value) {
    if (verbatim(key).isEmpty())
        setLocals(key, value);
}

QStringList Settings::loadLocals(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    files_ << QFileInfo(path).absoluteFilePath();

    QStringList problems;
    bool setsAPassword = false;
    int lineNumber = 0;
    for (const QString& raw : text::decode(file.readAll()).split(u'\n')) {
        ++lineNumber;
        const QString line = raw.trimmed();
        const QString key = line.section(u'=', 0, 0).trimmed();
        if (line.contains(u'=') && isKey(key)) {
            const QString value = line.section(u'=', 1).trimmed();
            setLocals(key, value);
            setsAPassword = setsAPassword || (isPasswordSetting(key) && !value.isEmpty()) ||
                            (key.compare(u"datasource", Qt::CaseInsensitive) == 0 && carriesPassword(value)) ||
                            (isMailServerSetting(key) && carriesLogin(value));
        } else if (!isRemark(line))
            problems += QString("%1, línea %2: se ignora, no tiene la forma clave=valor").arg(path).arg(lineNumber);
    }
    if (setsAPassword)
        filesWithPasswords_ << files_.back();
    return problems;
}

QString Settings::getLocals(const QString& key) const {
    return verbatim(key).toUpper();
}

QString Settings::verbatim(const QString& key) const {
    return values_.value(key.toLower());
}

bool Settings::is(const QString& key, const QString& literal) const {
    return getLocals(key).startsWith(literal);
}

Decimal Settings::number(const QString& key, Decimal fallback) const {
    const QString value = verbatim(key);
    if (value.isEmpty())
        return fallback;
    if (const std::optional<Decimal> parsed = Decimal::parse(value))
        return *parsed;
    throw Error(QString("La configuración %1 debe ser un número y dice \"%2\"").arg(key, value));
}

bool isPasswordSetting(QStringView name) {
    const QString key = name.trimmed().toString().toLower();
    return key.contains(u"password") || key == u"scramble" || key == u"cfe_clave3des" || key == u"cfe_vector3des";
}

namespace {

/// A connection string's attributes, each its key in capitals and its value as the driver takes it: a value runs to the
/// next ";", unless braces keep one in it, in which "}}" is a brace; "{}" is as empty as nothing.
std::vector<std::pair<QString, QString>> attributesOf(QStringView text) {
    std::vector<std::pair<QString, QString>> attributes;
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype equals = text.indexOf(u'=', at);
        const qsizetype end = text.indexOf(u';', at);
        if (equals < 0)
            break;
        if (end >= 0 && end < equals) { // a part without a value
            at = end + 1;
            continue;
        }
        const QString key = text.mid(at, equals - at).trimmed().toString().toUpper();
        at = equals + 1;
        while (at < text.size() && text[at].isSpace())
            ++at;
        QString value;
        if (at < text.size() && text[at] == u'{') {
            for (++at; at < text.size(); ++at) {
                if (text[at] == u'}' && !(at + 1 < text.size() && text[at + 1] == u'}'))
                    break;
                if (text[at] == u'}')
                    ++at;
                value += text[at];
            }
            const qsizetype next = text.indexOf(u';', at);
            at = next < 0 ? text.size() : next + 1;
        } else {
            const qsizetype next = text.indexOf(u';', at);
            value = text.mid(at, next < 0 ? -1 : next - at).trimmed().toString();
            at = next < 0 ? text.size() : next + 1;
        }
        attributes.emplace_back(key, value);
    }
    return attributes;
}

/// Whether the options that PostgreSQL's driver hands to its library as they stand (`sslmode=disable
/// password=Secreta9`: keywords and values apart by blanks, a value in quotes holding blanks, with "\'" and "\\" in
/// it) give a password that is not empty.
bool optionsCarryPassword(QStringView options) {
    static const QRegularExpression password(R"((^|\s)password\s*=\s*('([^'\\]|\\.)+'|[^'\s]))",
                                             QRegularExpression::CaseInsensitiveOption);
    return password.match(options).hasMatch();
}

} // namespace

bool carriesPassword(QStringView connectionString) {
    return std::ranges::any_of(attributesOf(connectionString), [](const std::pair<QString, QString>& attribute) {
        const auto& [key, value] = attribute;
        if (key == u"PWD" || key == u"PASSWORD")
            return !value.isEmpty();
        return key == u"PQOPT" && optionsCarryPassword(value);
    });
}

bool isMailServerSetting(QStringView name) {
    const QString key = name.trimmed().toString().toLower();
    return key == u"mailserver" || key.endsWith(u"_mailserver");
}

bool carriesLogin(QStringView address) {
    // A login is what comes before the host's "@", a password what follows its ":"; the address's path has no "@" of
    // its own before it, and its scheme no ":" after "//".
    static const QRegularExpression login(R"(^\s*([a-z][a-z0-9+.-]*://)?[^/@:]*:[^/@]+@)",
                                          QRegularExpression::CaseInsensitiveOption);
    return login.match(address).hasMatch();
}

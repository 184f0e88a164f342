#include "ground/system/program.hpp"

#include <QCoreApplication>
#include <QFileInfo>

#include <clocale>

#include <langinfo.h>
#include <pwd.h>
#include <unistd.h>

namespace os {
namespace {

QFileInfo executable() {
    return QFileInfo(QFile::symLinkTarget("/proc/self/exe")); // known even before there is an application object
}

} // namespace

QString programName() {
    return executable().completeBaseName().toLower();
}

QString programVersion() {
    return QCoreApplication::applicationVersion();
}

DirectoryEntry executableEntry() {
    const QFileInfo file = executable();
    return {file.fileName(), file.size(), file.lastModified()};
}

QString executableDate() {
    return executableEntry().changed.toString("dd/MM/yy HH:mm:ss");
}

QString logonName() {
    // Rights can hang on this name, so it comes from the account and not from a variable that anyone may set.
    const passwd* account = getpwuid(getuid());
    return account != nullptr ? QString::fromLocal8Bit(account->pw_name).toUpper() : QString();
}

Separators regionalSettings() {
    Separators separators{",", "."};
    if (const locale_t region = newlocale(LC_MONETARY_MASK, "", nullptr)) {
        const QString decimal = QString::fromUtf8(nl_langinfo_l(MON_DECIMAL_POINT, region));
        if (!decimal.isEmpty())
            separators = {decimal, QString::fromUtf8(nl_langinfo_l(MON_THOUSANDS_SEP, region)).trimmed()};
        freelocale(region);
    }
    return separators;
}

} // namespace os

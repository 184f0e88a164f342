#include "pos/till/state_files.hpp"

#include "ground/db/error.hpp"
#include "ground/system/files.hpp"
#include "ground/system/open_folder.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <array>

#include <unistd.h>

namespace pos {

namespace {

/// Every file that a till keeps.
constexpr std::array everyRemembered{Remembered::Confirmations, Remembered::UnfinishedSale, Remembered::ServerProcess,
                                     Remembered::Withdrawal,    Remembered::Close,          Remembered::OrderSlips,
                                     Remembered::Coupons};

QString stemOf(Remembered what) {
    switch (what) {
    case Remembered::Confirmations: return "confirmacion-sin-respuesta";
    case Remembered::UnfinishedSale: return "venta-sin-terminar";
    case Remembered::ServerProcess: return "conexion";
    case Remembered::Withdrawal: return "retiro-sin-imprimir";
    case Remembered::Close: return "cierre-sin-imprimir";
    case Remembered::OrderSlips: return "orden-sin-imprimir";
    case Remembered::Coupons: return "cupones-sin-imprimir";
    }
    return {};
}

/// The workstation's name as part of a file's name, one to one: an ASCII capital or digit stands for itself, and
/// every other byte of the name's UTF-8 becomes "_" and its two hexadecimal digits, so that no two names meet, not
/// even on a file system that ignores case ("caja1" and "CAJA1", "CAJA-1" and "CAJA_1", "CAJA-Ñ" and "CAJA-Ü"), and
/// none can point outside the folder.
QString fileNameOf(const QString& workstation) {
    QString name;
    for (const char byte : workstation.toUtf8()) {
        const auto code = static_cast<unsigned char>(byte);
        if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9'))
            name += QChar(code);
        else
            name += QString("_%1").arg(code, 2, 16, QChar('0')).toUpper();
    }
    return name;
}

/// Far beyond what a till writes in any of its files: a line of some hundred bytes for each sale, voucher, paper or
/// slip that it is waiting to print, of which a stop leaves a handful.
constexpr qint64 longestStateFile = qint64(1) << 20;

QDir stateFolderOf(const Context& context) {
    const QString folder = context.settings.verbatim("statefolder").trimmed();
    return QDir(folder.isEmpty() ? QString(".") : folder);
}

} // namespace

StateFile::StateFile(const Context& context, Remembered what)
    : path_(stateFolderOf(context).filePath(stemOf(what) + '-' + fileNameOf(context.workstation) + ".txt")) {}

bool StateFile::write(const QStringList& lines) const {
    // The user's alone, whatever stood under its name: one that others may write is read as nobody's.
    return os::writePrivateFile(path_, (lines.join('\n') + '\n').toUtf8());
}

void StateFile::writeBefore(const QStringList& lines) const {
    if (!write(lines))
        refuseUnwritten();
}

QString StateFile::unwritten() const {
    return "no se puede escribir " + QFileInfo(path_).absoluteFilePath();
}

void StateFile::refuseUnwritten(const QString& aftermath) const {
    db::StateNotWritten refusal(unwritten());
    if (!aftermath.isEmpty())
        refusal.tellAftermath(aftermath);
    throw refusal;
}

os::OwnFileContent StateFile::read() const {
    return os::readOwnFile(path_, longestStateFile);
}

std::vector<QStringList> StateFile::lines() const {
    QStringList whole = QString::fromUtf8(read().bytes).split('\n');
    whole.removeLast(); // what follows the last end of a line: nothing, or a line cut short
    std::vector<QStringList> lines;
    for (const QString& line : whole) {
        if (!line.isEmpty())
            lines.push_back(line.split(' ', Qt::SkipEmptyParts));
    }
    return lines;
}

std::optional<QStringList> StateFile::tornLine() const {
    const os::OwnFileContent content = read();
    if (!content.isRead() || (!content.bytes.isEmpty() && content.bytes.endsWith('\n')))
        return std::nullopt;
    return QString::fromUtf8(content.bytes.mid(content.bytes.lastIndexOf('\n') + 1)).split(' ', Qt::SkipEmptyParts);
}

bool StateFile::provesNothing() const {
    return !os::onlyThisUserMayWrite(QFileInfo(path_).absolutePath());
}

QString StateFile::refused() const {
    const os::OwnFileContent content = read();
    return content.isSuspect() ? QFileInfo(path_).fileName() + ' ' + os::describe(content.refusal) : QString();
}

os::LockAttempt StateFile::lock() const {
    return os::FileLock::take(path_.chopped(QString(".txt").size()) + ".lock");
}

bool StateFile::forget() const {
    return os::removeFile(path_);
}

void StateFile::clearUnfinishedWrites() const {
    os::removeUnfinishedWrites(path_);
}

void clearUnfinishedWrites(const Context& context) {
    for (const Remembered what : everyRemembered)
        StateFile(context, what).clearUnfinishedWrites();
}

bool isStateFileName(const QString& fileName) {
    // A workstation's name, as fileNameOf writes it, is capitals, digits and "_"; the file or the lock beside it.
    static const QRegularExpression name = [] {
        QStringList alternatives;
        for (const Remembered what : everyRemembered)
            alternatives += QRegularExpression::escape(stemOf(what));
        return QRegularExpression("^(" + alternatives.join('|') + ")-[A-Z0-9_]+\\.(txt|lock)$",
                                  QRegularExpression::CaseInsensitiveOption);
    }();
    return name.match(fileName).hasMatch();
}

std::optional<DocumentKey> keyInWords(const QStringList& words) {
    // A document's type has no blanks.
    bool isNumber = false;
    const int number = words.value(1).toInt(&isNumber);
    if (words.size() < 2 || words[0].isEmpty() || !isNumber || number <= 0)
        return std::nullopt;
    return DocumentKey{words[0], number};
}

QStringList stateFolderWarnings(const Context& context) {
    const QString folder = stateFolderOf(context).absolutePath();
    QStringList warnings;
    if (QFileInfo(folder).isDir() && !os::onlyThisUserMayWrite(folder)) {
        const bool another = QFileInfo(folder).ownerId() != geteuid();
        const bool moved = !another && !os::othersMayWrite(folder);
        const QString whose = another ? "La carpeta %1, donde la caja anota lo que debe recordar si se detiene, es de "
                                        "otro usuario de la máquina"
                              : moved ? "Otros usuarios de la máquina pueden escribir en una carpeta que contiene la "
                                        "carpeta %1, donde la caja anota lo que debe recordar si se detiene, y "
                                        "cambiarla por otra"
                                      : "Otros usuarios de la máquina pueden escribir en la carpeta %1, donde la caja "
                                        "anota lo que debe recordar si se detiene";
        const QString remedy = another ? "chown " + os::userName() + ' ' + folder
                               : moved ? "chmod go-w en cada carpeta que contiene " + folder
                                       : "chmod 700 " + folder;
        warnings += (whose + ": podrían dejar allí una venta que no fue, y nada de lo que hay en ella prueba que algo "
                             "no se imprimió. Sólo el usuario del programa debería, como dice la instalación (%2).")
                        .arg(folder, remedy);
    }
    QStringList refused;
    for (const Remembered what : everyRemembered) {
        if (const QString file = StateFile(context, what).refused(); !file.isEmpty())
            refused += file;
    }
    if (!refused.isEmpty())
        warnings += QString("En la carpeta %1, donde la caja anota lo que debe recordar si se detiene, hay lo que el "
                            "programa no escribió: %2. No lo lee ni imprime nada por ello; bórrelo y averigüe quién "
                            "pudo escribir allí.")
                        .arg(folder, refused.join(", "));
    return warnings;
}

} // namespace pos

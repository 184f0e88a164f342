#include "pos/till/state_files.hpp"

#include "ground/db/error.hpp"
#include "ground/system/files.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <array>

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

QDir stateFolderOf(const Context& context) {
    const QString folder = context.settings.verbatim("statefolder").trimmed();
    return QDir(folder.isEmpty() ? QString(".") : folder);
}

} // namespace

StateFile::StateFile(const Context& context, Remembered what)
    : path_(stateFolderOf(context).filePath(stemOf(what) + '-' + fileNameOf(context.workstation) + ".txt")) {}

bool StateFile::write(const QStringList& lines) const {
    return os::writeWholeFile(path_, (lines.join('\n') + '\n').toUtf8());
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

std::vector<QStringList> StateFile::lines() const {
    QStringList whole = QString::fromUtf8(os::readWholeFile(path_)).split('\n');
    whole.removeLast(); // what follows the last end of a line: nothing, or a line cut short
    std::vector<QStringList> lines;
    for (const QString& line : whole) {
        if (!line.isEmpty())
            lines.push_back(line.split(' ', Qt::SkipEmptyParts));
    }
    return lines;
}

std::optional<QStringList> StateFile::tornLine() const {
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray content = file.readAll();
    if (!content.isEmpty() && content.endsWith('\n'))
        return std::nullopt;
    return QString::fromUtf8(content.mid(content.lastIndexOf('\n') + 1)).split(' ', Qt::SkipEmptyParts);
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

QString openStateFolderWarning(const Context& context) {
    const QString folder = stateFolderOf(context).absolutePath();
    if (!os::othersMayWrite(folder))
        return {};
    return QString("Otros usuarios de la máquina pueden escribir en la carpeta %1, donde la caja anota lo que debe "
                   "recordar si se detiene: podrían dejar allí una venta que no fue. Sólo el usuario del programa "
                   "debería, como dice la instalación (chmod 700 %1).")
        .arg(folder);
}

} // namespace pos

#include "pos/sale/completion/unanswered_confirmation.hpp"

#include "ground/system/files.hpp"

#include <QDir>
#include <QFile>

namespace pos {
namespace {

/// The workstation's name as a file name: whatever is not a letter or a digit becomes an underscore, so that no name
/// can point outside the folder.
QString fileName(const Context& context) {
    QString name = context.workstation;
    for (QChar& character : name) {
        if (!character.isLetterOrNumber() || character.unicode() > 0x7f)
            character = '_';
    }
    return "confirmacion-sin-respuesta-" + name + ".txt";
}

QString pathOf(const Context& context) {
    const QString folder = context.settings.verbatim("statefolder").trimmed();
    return QDir(folder.isEmpty() ? QString(".") : folder).filePath(fileName(context));
}

/// "TICKAA 32": a document's type has no blanks.
QString lineOf(const DocumentKey& key) {
    return key.type + ' ' + QString::number(key.number);
}

std::optional<DocumentKey> keyIn(const QStringList& words) {
    bool isNumber = false;
    const int number = words.value(1).toInt(&isNumber);
    if (words.size() < 2 || words[0].isEmpty() || !isNumber || number <= 0)
        return std::nullopt;
    return DocumentKey{words[0], number};
}

} // namespace

bool rememberUnanswered(const Context& context, const UnansweredConfirmation& confirmation) {
    // The first line is the ticket and the moment of its confirmation, each further one a voucher to print.
    QStringList lines{lineOf(confirmation.ticket) + ' ' + confirmation.stamp.toString(Qt::ISODate)};
    for (const DocumentKey& voucher : confirmation.vouchers)
        lines += lineOf(voucher);
    return os::writeWholeFile(pathOf(context), (lines.join('\n') + '\n').toUtf8());
}

std::optional<UnansweredConfirmation> recallUnanswered(const Context& context) {
    const QStringList lines = QString::fromUtf8(os::readWholeFile(pathOf(context))).split('\n', Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return std::nullopt;
    const QStringList first = lines[0].split(' ', Qt::SkipEmptyParts);
    const std::optional<DocumentKey> ticket = keyIn(first);
    const QDateTime stamp = QDateTime::fromString(first.value(2), Qt::ISODate);
    if (!ticket || !stamp.isValid())
        return std::nullopt;
    UnansweredConfirmation confirmation{.ticket = *ticket, .stamp = stamp};
    for (const QString& line : lines.sliced(1)) {
        if (const std::optional<DocumentKey> voucher = keyIn(line.split(' ', Qt::SkipEmptyParts)))
            confirmation.vouchers.push_back(*voucher);
    }
    return confirmation;
}

bool forgetUnanswered(const Context& context) {
    const QString path = pathOf(context);
    return QFile::remove(path) || !QFile::exists(path);
}

} // namespace pos

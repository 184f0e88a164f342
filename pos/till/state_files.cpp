#include "pos/till/state_files.hpp"

#include <QDir>

namespace pos {

QString stateFile(const Context& context, const QString& stem) {
    QString workstation = context.workstation;
    for (QChar& character : workstation) {
        if (!character.isLetterOrNumber() || character.unicode() > 0x7f)
            character = '_';
    }
    const QString folder = context.settings.verbatim("statefolder").trimmed();
    return QDir(folder.isEmpty() ? QString(".") : folder).filePath(stem + '-' + workstation + ".txt");
}

std::optional<DocumentKey> keyInWords(const QStringList& words) {
    // A document's type has no blanks.
    bool isNumber = false;
    const int number = words.value(1).toInt(&isNumber);
    if (words.size() < 2 || words[0].isEmpty() || !isNumber || number <= 0)
        return std::nullopt;
    return DocumentKey{words[0], number};
}

} // namespace pos

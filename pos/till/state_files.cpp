#include "pos/till/state_files.hpp"

#include "ground/system/files.hpp"

#include <QDir>
#include <QFile>

namespace pos {

namespace {

QString stemOf(Remembered what) {
    switch (what) {
    case Remembered::UnansweredConfirmation: return "confirmacion-sin-respuesta";
    case Remembered::UnfinishedSale: return "venta-sin-terminar";
    }
    return {};
}

} // namespace

StateFile::StateFile(const Context& context, Remembered what) {
    QString workstation = context.workstation;
    for (QChar& character : workstation) {
        if (!character.isLetterOrNumber() || character.unicode() > 0x7f)
            character = '_';
    }
    const QString folder = context.settings.verbatim("statefolder").trimmed();
    path_ = QDir(folder.isEmpty() ? QString(".") : folder).filePath(stemOf(what) + '-' + workstation + ".txt");
}

bool StateFile::write(const QStringList& lines) const {
    return os::writeWholeFile(path_, (lines.join('\n') + '\n').toUtf8());
}

std::vector<QStringList> StateFile::lines() const {
    std::vector<QStringList> lines;
    for (const QString& line : QString::fromUtf8(os::readWholeFile(path_)).split('\n', Qt::SkipEmptyParts))
        lines.push_back(line.split(' ', Qt::SkipEmptyParts));
    return lines;
}

bool StateFile::forget() const {
    return QFile::remove(path_) || !QFile::exists(path_);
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

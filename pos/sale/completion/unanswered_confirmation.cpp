#include "pos/sale/completion/unanswered_confirmation.hpp"

#include "ground/system/files.hpp"
#include "pos/till/state_files.hpp"
#include "pos/till/wording.hpp"

#include <QFile>

namespace pos {
namespace {

QString pathOf(const Context& context) {
    return stateFile(context, "confirmacion-sin-respuesta");
}

} // namespace

bool rememberUnanswered(const Context& context, const UnansweredConfirmation& confirmation) {
    // The first line is the ticket and the moment of its confirmation, each further one a voucher to print.
    QStringList lines{documentName(confirmation.ticket) + ' ' + confirmation.stamp.toString(Qt::ISODate)};
    for (const DocumentKey& voucher : confirmation.vouchers)
        lines += documentName(voucher);
    return os::writeWholeFile(pathOf(context), (lines.join('\n') + '\n').toUtf8());
}

std::optional<UnansweredConfirmation> recallUnanswered(const Context& context) {
    const QStringList lines = QString::fromUtf8(os::readWholeFile(pathOf(context))).split('\n', Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return std::nullopt;
    const QStringList first = lines[0].split(' ', Qt::SkipEmptyParts);
    const std::optional<DocumentKey> ticket = keyInWords(first);
    const QDateTime stamp = QDateTime::fromString(first.value(2), Qt::ISODate);
    if (!ticket || !stamp.isValid())
        return std::nullopt;
    UnansweredConfirmation confirmation{.ticket = *ticket, .stamp = stamp};
    for (const QString& line : lines.sliced(1)) {
        if (const std::optional<DocumentKey> voucher = keyInWords(line.split(' ', Qt::SkipEmptyParts)))
            confirmation.vouchers.push_back(*voucher);
    }
    return confirmation;
}

bool forgetUnanswered(const Context& context) {
    const QString path = pathOf(context);
    return QFile::remove(path) || !QFile::exists(path);
}

} // namespace pos

/*
 * Keeps an unanswered confirmation as lines of text in the till's state file, reads it back and
 * drops it. The layout that rememberUnanswered writes is the one that recallUnanswered parses, so
 * the two must change together.
 */
#include "pos/sale/completion/unanswered_confirmation.hpp"

#include "pos/till/state_files.hpp"
#include "pos/till/wording.hpp"

#include <span>

namespace pos {

bool rememberUnanswered(const Context& context, const UnansweredConfirmation& confirmation) {
    // The first line is the ticket and the moment of its confirmation, each further one a voucher to print.
    QStringList lines{documentName(confirmation.ticket) + ' ' + confirmation.stamp.toString(Qt::ISODate)};
    for (const DocumentKey& voucher : confirmation.vouchers)
        lines += documentName(voucher);
    return StateFile(context, Remembered::UnansweredConfirmation).write(lines);
}

std::optional<UnansweredConfirmation> recallUnanswered(const Context& context) {
    const std::vector<QStringList> lines = StateFile(context, Remembered::UnansweredConfirmation).lines();
    if (lines.empty())
        return std::nullopt;
    const std::optional<DocumentKey> ticket = keyInWords(lines[0]);
    // The stamp is the third word, after those of the ticket. On a shorter line value() gives an
    // empty string and so an invalid date, and nothing is recalled.
    const QDateTime stamp = QDateTime::fromString(lines[0].value(2), Qt::ISODate);
    if (!ticket || !stamp.isValid())
        return std::nullopt;
    UnansweredConfirmation confirmation{.ticket = *ticket, .stamp = stamp};
    // An unreadable voucher line is left out, without losing the ticket or the other vouchers.
    for (const QStringList& line : std::span(lines).subspan(1)) {
        if (const std::optional<DocumentKey> voucher = keyInWords(line))
            confirmation.vouchers.push_back(*voucher);
    }
    return confirmation;
}

bool forgetUnanswered(const Context& context) {
    return StateFile(context, Remembered::UnansweredConfirmation).forget();
}

} // namespace pos

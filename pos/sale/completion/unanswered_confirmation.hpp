#pragma once
#include "ground/core/context.hpp"
#include "schema/document_key.hpp"

#include <QDateTime>

#include <optional>
#include <vector>

namespace pos {

/// A confirmation whose commit was sent and never answered, when no new connection could be had to ask whether the
/// server kept it. The till remembers it in a small file of its own (`StateFile`), so that its next start finds out and
/// tells the cashier.
struct UnansweredConfirmation {
    DocumentKey ticket;
    QDateTime
        stamp; ///< of the confirmation: the ticket kept it is stamped so many seconds later, as `confirmTicket` does
    std::vector<DocumentKey> vouchers; ///< the documents whose vouchers that confirmation was to print
};

/// False when the file could not be written.
[[nodiscard]] bool rememberUnanswered(const Context& context, const UnansweredConfirmation& confirmation);

/// Empty when there is none, or the file cannot be read as one.
[[nodiscard]] std::optional<UnansweredConfirmation> recallUnanswered(const Context& context);

/// False when a remembered one is still there.
bool forgetUnanswered(const Context& context);

} // namespace pos

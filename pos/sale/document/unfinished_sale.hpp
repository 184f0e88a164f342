#pragma once
#include "ground/core/context.hpp"
#include "pos/sale/document/sale_line.hpp"
#include "schema/document_key.hpp"

#include <optional>

namespace pos {

/// The sale whose lines a till is entering. Its lines are stored before its header, and its header before it is
/// finished, so a till that stops in between (killed, its connection lost, its power cut) leaves them with no header,
/// or a header that nothing will finish, and nobody else can tell whose they are; a till that stops between the draw of
/// its number and its first line leaves a number that nothing holds. So the till remembers the sale in a small file of
/// its own (`StateFile`) from the draw of its number until the sale ends, and its next login takes the sale back, or
/// names in the trail the number that it never used.
struct UnfinishedSale {
    DocumentKey key;
    QString session;     ///< the cash session that it was entered in
    bool voided = false; ///< by a login whose cashier has not yet read so
};

/// Overwrites the one remembered before. False when the file could not be written.
[[nodiscard]] bool rememberUnfinished(const Context& context, const UnfinishedSale& sale);

/// Has the sale that `document` opens in `session` remembered from its number's draw, in the draw's transaction, and
/// again once the draw has committed: a sale that cannot be remembered draws no number, or takes no line
/// (db::StateNotWritten).
void rememberFromItsNumber(const Context& context, OpenDocument& document, const QString& session);

/// Empty when there is none, or the file cannot be read as one. A sale whose number was being drawn as the till
/// stopped is none: the draw may never have committed, and the number be another till's by now.
[[nodiscard]] std::optional<UnfinishedSale> recallUnfinished(const Context& context);

/// Voids the sale remembered if the till left it unfinished (`voidLeftUnfinished`): lines that are not voided and no
/// header, voided as its console's void does, or a ticket recorded and never finished. Its number shows as used by a
/// voided sale, and nothing of it is counted anywhere. Gives the sale when it voided one, or when an earlier login did
/// and its cashier may not have read so; the sale is then remembered as voided until forgetUnfinished(). Names in the
/// trail the number of one that the till drew and left with neither a line nor a header (recordUnusedNumber). Forgets
/// any other.
std::optional<DocumentKey> takeBackUnfinished(Context& context);

/// Once the cashier has read that the sale was voided.
void forgetUnfinished(const Context& context);

} // namespace pos

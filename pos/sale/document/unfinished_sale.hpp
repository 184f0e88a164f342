#pragma once
#include "ground/core/context.hpp"
#include "schema/document_key.hpp"

#include <optional>

namespace pos {

/// The sale whose lines a till is entering. Its lines are stored before its header, and its header before it is
/// finished, so a till that stops in between (killed, its connection lost, its power cut) leaves them with no header,
/// or a header that nothing will finish, and nobody else can tell whose they are. So the till remembers the sale in a
/// small file of its own (`StateFile`) once its first line has drawn its number until the sale ends, and its next login
/// takes the sale back.
struct UnfinishedSale {
    DocumentKey key;
    QString session;     ///< the cash session that it was entered in
    bool voided = false; ///< by a login whose cashier has not yet read so
};

/// Overwrites the one remembered before. False when the file could not be written.
[[nodiscard]] bool rememberUnfinished(const Context& context, const UnfinishedSale& sale);
/// The same, before the sale takes its first line, which it does not when the file cannot be written
/// (db::StateNotWritten).
void rememberUnfinishedBefore(const Context& context, const UnfinishedSale& sale);

/// Empty when there is none, or the file cannot be read as one.
[[nodiscard]] std::optional<UnfinishedSale> recallUnfinished(const Context& context);

/// Voids the sale remembered if the till left it unfinished (`voidLeftUnfinished`): lines that are not voided and no
/// header, voided as its console's void does, or a ticket recorded and never finished. Its number shows as used by a
/// voided sale, and nothing of it is counted anywhere. Gives the sale when it voided one, or when an earlier login did
/// and its cashier may not have read so; the sale is then remembered as voided until forgetUnfinished(). Forgets any
/// other.
std::optional<DocumentKey> takeBackUnfinished(Context& context);

/// Once the cashier has read that the sale was voided.
void forgetUnfinished(const Context& context);

} // namespace pos

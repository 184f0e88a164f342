#pragma once
#include "schema/document_key.hpp"
#include "shared/core/context.hpp"

namespace pos {

struct Till;

enum class Vouchers { Print, Omit };

/// Hands a paid ticket over to the daemon: signs its fiscal documents, confirms them and the ticket in one commit, and
/// only then prints. Whatever is confirmed already is left alone.
void pkconf(Till& till, const DocumentKey& ticket, Vouchers vouchers);

/// Moves a ticket and its fiscal documents, as far as they are not confirmed, to another cash session.
void moveToSession(Context& context, const DocumentKey& ticket, const QString& session);

} // namespace pos

#pragma once
#include "ground/core/context.hpp"

// What is not on record reads as 0 or blank.

namespace pos {

QString customerName(Context& context, int customer);
QString productDescription(Context& context, qint64 product);

/// The user who opened a cash session, as its row has it.
int openerOf(Context& context, const QString& session);

} // namespace pos

#pragma once
#include "pos/cash/close_record.hpp"
#include "pos/cash/drawer.hpp"

namespace pos {

struct Till;

/// Prints one slip of a withdrawal that a supervisor has allowed.
void printWithdrawalSlip(Context& context, int supervisor, const QString& session, const Withdrawal& withdrawal);

/// Closes a session with its cashier's declaration, and prints the report. It is closed even if nothing prints.
void closeWithDeclaration(Till& till, const QString& session, const Declaration& declaration);

/// Prints the close report of a session again.
void reprintCloseReport(Till& till, const QString& session);

} // namespace pos

#pragma once
#include "ground/report/document.hpp"
#include "ground/report/printer.hpp"
#include "pos/cash/close_record.hpp"
#include "pos/cash/drawer.hpp"

namespace pos {

struct Till;

/// One slip of a withdrawal that a supervisor has allowed, headed as a copy when it is one.
[[nodiscard]] report::Document withdrawalSlip(Context& context, int supervisor, const QString& session,
                                              const Withdrawal& withdrawal,
                                              report::PrintedAs printed = report::PrintedAs::Original);

/// Closes a session with its cashier's declaration, and prints the report. It is closed even if nothing prints. The
/// close is remembered in the till's file (`RememberedClose`) from before its commit until its report is printed.
void closeWithDeclaration(Till& till, const QString& session, const Declaration& declaration);

/// Tells whoever logs in what became of each close that the till remembers, as it stopped or its printer failed before
/// the report came out: whether its session was closed, and if it was, prints its report, as a copy unless the printer
/// says that the original never came out or it was never handed over. Then forgets it. Nothing when there is none.
void tellRememberedCloses(Till& till);

/// Prints the close report of a session again.
void reprintCloseReport(Till& till, const QString& session);

} // namespace pos

#pragma once
#include "pos/cash/reports/remembered_close.hpp"
#include "pos/cash/supervisor_close.hpp"

/// The two layouts of a supervisor's close.
namespace pos {

/// Makes the close that the supervisor asked, and prints it on pages of the workstation's printer. The close is
/// remembered in the till's file (`RememberedClose`) from before it ends any session until its report is printed: not
/// written down, it is not made, and the till ends as on a full disk of the database.
void closeAndPrintAsPages(Till& till, const SupervisorCloseAsked& asked,
                          const std::function<std::optional<SupervisorClose>()>& close);

/// Tells whoever logs in what became of a supervisor's close that the till remembers, as it stopped or its printer
/// failed before the report came out: whether it was made, and if it was, prints its report, counted again, as a copy
/// unless the printer says that the original never came out or it was never handed over. Then forgets it.
void tellRememberedSupervisorClose(Till& till, const RememberedClose& close, const PrinterOutcomes& outcomes);

/// As plain text in code page 850, to the serial ticket printer or else to the default printer.
void printAsText(Till& till, const SupervisorClose& close);

} // namespace pos

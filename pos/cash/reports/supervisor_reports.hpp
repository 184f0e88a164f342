#pragma once
#include "pos/cash/supervisor_close.hpp"

/// The two layouts of a supervisor's close.
namespace pos {

/// On pages of the workstation's printer.
void printAsPages(Till& till, const SupervisorClose& close);

/// As plain text in code page 850, to the serial ticket printer or else to the default printer.
void printAsText(Till& till, const SupervisorClose& close);

} // namespace pos

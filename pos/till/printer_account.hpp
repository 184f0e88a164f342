#pragma once
#include "ground/core/context.hpp"
#include "ground/report/printer.hpp"

#include <span>

namespace pos {

/// Asks the till's printer what became of the documents handed over under those jobs' names and whether it is
/// stopped, in one question (`report::Printer::account`), off the window's thread: meanwhile the screen stays painted,
/// as busy, and what the cashier types is dropped. It ends within a few seconds, however many jobs it asks about and
/// whatever the print server does.
[[nodiscard]] report::Printer::Account askPrinter(Context& context, std::span<const QString> jobs);

/// Tells the cashier, in a box that waits to be read, that the till's printer is stopped, or that its print server
/// does not answer, when the account says so: whatever it is given waits, in its queue or for the server. And, first,
/// what lies in the print folder under the name of a document's file and is not the program's own, which proves
/// nothing.
void tellIfStopped(Context& context, const report::Printer::Account& account);

} // namespace pos

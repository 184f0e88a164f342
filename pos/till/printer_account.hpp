#pragma once
#include "ground/core/context.hpp"
#include "ground/report/printer.hpp"

#include <functional>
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
/// nothing. A printer that prints takes the papers that waited off the strip (`watchWaits`).
void tellIfStopped(Context& context, const report::Printer::Account& account);

// The papers that the printer keeps waiting, each named as the boxes name it, with its article, which says whether it
// is one or more: "el comprobante e-Ticket Serie AA Nro. 3", "los recibos de la venta TICKAA 12".

/// What the cashier is told of a paper that waits: where, and until when.
[[nodiscard]] QString waitingPaper(const QString& named, const report::Printer::Delay& delay);

/// What the cashier is told of a paper of which the printer can no longer tell whether it came out, and when its copy
/// is printed.
[[nodiscard]] QString paperInDoubt(const QString& named, const QString& said, bool printsNow);

/// Gives the paper's watch what tells the cashier that it waits (`report::Printer::Watch::waiting`): a box over what
/// stands once the till waits for her, which she must read before it takes a key, and a line on the strip, which stays
/// while the paper waits, as far as the till can hear: until it, or a paper handed over after it, goes out without
/// waiting (`Watch::wentOut`), or a login finds the printer printing.
void watchWaits(Context& context, const QString& named, report::Printer::Watch& watch);

} // namespace pos

#pragma once
#include "daemon/batch/batch_memory.hpp"
#include "ground/db/row.hpp"

// A customer's closing window is the stretch of due dates that the current statement covers: the month after a
// document's issue or, for instalments that go by the closing calendar, what that calendar's rules say.
// Both shares take a row of DOCUME, and are in its currency.
namespace noctar {

/// The part of a debit that falls due inside the window.
Decimal debitInWindow(BatchMemory& memory, const db::Row& debit);

/// A credit's total, less what it pays of instalments outside the window.
Decimal creditInWindow(BatchMemory& memory, const db::Row& credit);

} // namespace noctar

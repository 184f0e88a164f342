#pragma once
#include "pos/cash/drawer.hpp"
#include "pos/till/remembered_printout.hpp"

#include <vector>

namespace pos {

/// One slip of a withdrawal that the till remembers from before its commit until the slip is printed, in a small file
/// of its own (`StateFile`): a till that stops in between tells at its next login whether the withdrawal was recorded,
/// so that nobody takes the cash twice, and prints the slips left, each by the one rule of original or copy. A
/// withdrawal prints two.
struct RememberedSlip {
    QString session;
    int supervisor = 0;
    Withdrawal withdrawal;
    Decimal totalAfter; ///< the session's total of its currency once it is recorded, which tells it apart from others
    int slip = 1;       ///< counted from 1
    PrintoutNote note;

    /// Whether it is a slip of the same withdrawal.
    [[nodiscard]] bool isOfTheSameAs(const RememberedSlip& other) const {
        return session == other.session && withdrawal.currency == other.withdrawal.currency &&
               totalAfter == other.totalAfter;
    }
};

/// The file of the till's remembered withdrawals, which may be written on any thread.
[[nodiscard]] StateFile withdrawalsFile(const Context& context);

/// Adds each slip to those remembered, in place of the same one. False when the file could not be written.
[[nodiscard]] bool rememberSlips(const StateFile& file, const std::vector<RememberedSlip>& slips);

/// Each one remembered, oldest first; empty when there is none. A withdrawal written before its slips were noted one
/// by one gives both, as slips that may have come out, and so does one whose line a power cut left cut short after its
/// figures.
[[nodiscard]] std::vector<RememberedSlip> recallSlips(const StateFile& file);

/// Changes the note of that slip and writes the file again: false when it could not be written, or does not name it.
bool changeNote(const StateFile& file, const RememberedSlip& slip, const std::function<void(PrintoutNote&)>& change);

/// Forgets that slip, or every slip of its withdrawal.
void forgetSlip(const StateFile& file, const RememberedSlip& slip);
void forgetWithdrawal(const StateFile& file, const RememberedSlip& slip);

} // namespace pos

#pragma once
#include "pos/cash/supervisor_close.hpp"
#include "pos/till/remembered_printout.hpp"

#include <vector>

namespace pos {

/// A close that the till remembers from before its commit until its report is printed, in a small file of its own
/// (`StateFile`): a till that stops in between, killed, its power or its connection cut, or whose printer fails, tells
/// at its next login whether the session was closed, and prints its report then. A supervisor's close, whose report
/// is printed on pages, is remembered so from before it ends any session.
struct RememberedClose {
    QString session;                                ///< the cashier's that it closes; blank for a supervisor's close
    std::optional<SupervisorCloseAsked> supervisor; ///< what a supervisor's close was asked
    PrintoutNote note;                              ///< of its report

    friend bool operator==(const RememberedClose&, const RememberedClose&) = default;
};

/// What tells a remembered close from the others: a cashier's close by its session.
[[nodiscard]] QString keyOf(const RememberedClose& close);

/// The file of the till's remembered closes, which may be written on any thread.
[[nodiscard]] StateFile closesFile(const Context& context);

/// Adds a close to those remembered, in place of one of the same key. False when the file could not be written.
[[nodiscard]] bool rememberClose(const StateFile& file, const RememberedClose& close);

/// Each one remembered, oldest first; empty when there is none. One whose line a power cut left cut short, after its
/// session's key, is taken as one whose report may have come out.
[[nodiscard]] std::vector<RememberedClose> recallCloses(const StateFile& file);

/// Forgets the close of that key (`keyOf`). False when it is still remembered.
bool forgetClose(const StateFile& file, const QString& key);

/// Changes the note of the report of the close of that key (`keyOf`), and writes the file again: false when it could
/// not be written, or does not name the close.
bool changeNote(const StateFile& file, const QString& key, const std::function<void(PrintoutNote&)>& change);

} // namespace pos

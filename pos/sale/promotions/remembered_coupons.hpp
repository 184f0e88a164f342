#pragma once
#include "pos/till/remembered_printout.hpp"
#include "schema/document_key.hpp"
#include "schema/promotions.hpp"

#include <vector>

namespace pos {

/// One print job of the coupons of a ticket's win that the till remembers from before the commit that stores the win
/// until the job is printed, in a small file of its own (`StateFile`): a till that stops in between prints at its next
/// login the coupons left, each job by the one rule of original or copy.
struct RememberedCoupons {
    DocumentKey ticket;
    int promotion = 0;
    PrizeKind kind = PrizeKind::Coupons;
    QString drawCode; ///< printed when the promotion's row is gone
    int job = 1;      ///< of the win's, counted from 1
    int copies = 1;   ///< identical coupons in the job
    int toClaim = 0;  ///< that its coupons announce
    PrintoutNote note;

    friend bool operator==(const RememberedCoupons&, const RememberedCoupons&) = default;

    /// Whether it is a job of the same win.
    [[nodiscard]] bool isOfTheSameWinAs(const RememberedCoupons& other) const {
        return ticket == other.ticket && promotion == other.promotion;
    }
};

/// The file of the till's remembered coupons, which may be written on any thread.
[[nodiscard]] StateFile couponsFile(const Context& context);

/// Remembers the jobs of one win in place of those of the same win. False when the file could not be written.
[[nodiscard]] bool rememberCoupons(const StateFile& file, const std::vector<RememberedCoupons>& jobs);

/// Each one remembered, oldest first; empty when there is none. One whose line a power cut left cut short after its
/// figures is taken as one that may have come out.
[[nodiscard]] std::vector<RememberedCoupons> recallCoupons(const StateFile& file);

/// Changes the note of that job and writes the file again: false when it could not be written, or does not name it.
bool changeNote(const StateFile& file, const RememberedCoupons& job, const std::function<void(PrintoutNote&)>& change);

/// Forgets that job, or every job of the ticket's wins that `keeps` does not keep.
void forgetCoupons(const StateFile& file, const RememberedCoupons& job);
void forgetCouponsOf(const StateFile& file, const DocumentKey& ticket,
                     const std::function<bool(const RememberedCoupons&)>& keeps);

} // namespace pos

#pragma once
#include "daemon/batch/batch_memory.hpp"

#include <vector>

namespace noctar {

/// The journals that we write to, by their stored type.
enum class Journal { Cash = 2, Sales = 3, CostOfSales = 5 };

/// A journal entry that lines can be posted to.
struct Entry {
    int number = 0;
    QDate date;
};

/// Finds or opens the entry that gathers a journal's postings of one day, branch and user. User 0 stands for the one
/// bound to this workstation. Throws Refusal when no entry number can be drawn.
Entry entryOfDay(BatchMemory& memory, Journal journal, QDate date, int branch, int user = 0);

struct Folder {
    QString type;
    int number = 0;
};

/// A value that is already known in both currencies.
struct KnownValue {
    Decimal national;
    Decimal dollars;
};

/// An amount to post. A negative one goes to the other side, and 0 goes nowhere.
struct JournalLine {
    Decimal account;
    Side side = Side::Debit;
    Decimal amount;
    int currency = nationalCurrency;
    std::optional<KnownValue> value; ///< takes the place of amount and currency
    QDate rateDate;
    QString caption;
    QString reference;
    int branch = 0;
    std::optional<Folder> folder = Folder{}; ///< empty also joins a line that has a folder type but no number
    CostCentre centre;
    bool summarised = true; ///< joins an equal line of the entry, if there is one

    /// This line with another account, side and amount.
    JournalLine posting(Decimal onAccount, Side onSide, Decimal forAmount) const;
};

inline Side opposite(Side side) {
    return side == Side::Debit ? Side::Credit : Side::Debit;
}

/// Posts lines to an entry, and adds them to its totals and to the monthly totals of their accounts, in the batch's
/// open entries (BatchMemory::openEntries()), which write them when the batch ends. Throws Refusal when a foreign
/// amount has no value in national currency.
void postLines(BatchMemory& memory, const Entry& entry, const std::vector<JournalLine>& lines);

/// Each line is converted and rounded by itself, so lines that balance can still differ by cents in national currency
/// and in dollars. This is the debit that would level them in each; a credit where negative.
KnownValue missingDebit(BatchMemory& memory, const std::vector<JournalLine>& lines);

/// What `missingDebit` found, as a value for each currency that misses anything: a levelling line takes each, so that
/// no line debits one currency and credits the other.
std::vector<KnownValue> levellingParts(const KnownValue& missing);

} // namespace noctar

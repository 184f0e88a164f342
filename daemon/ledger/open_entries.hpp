#pragma once
#include "daemon/ledger/journal.hpp"
#include "ground/db/database.hpp"
#include "ground/db/row.hpp"

#include <map>
#include <span>
#include <tuple>
#include <vector>

namespace noctar {

/// The three values that a stored line carries, none negative.
struct LineValues {
    Decimal national;
    Decimal own; ///< in the account's currency; 0 when that is the national one
    Decimal dollars;

    void add(const LineValues& more) {
        national += more.national;
        own += more.own;
        dollars += more.dollars;
    }
};

/// The journal entries that a batch of sales posts to, with their headers, their lines and the monthly totals of their
/// accounts, kept in memory and written once when the batch ends. All the sales of one day, journal, branch and user
/// share one entry, and reading and writing its rows again for each sale was most of what its journal cost.
///
/// The headers are read, and on a server locked, the first time that the batch posts to them, and stay locked until
/// it commits. Each line keeps the number that it would have had if the sales had been written one by one, and
/// store() writes every row with the values that posting them one by one leaves.
class OpenEntries {
public:
    /// What a sale changes in memory is taken back with its savepoint: leaving the scope without commit() brings back
    /// the entries as they were when it began, and commit() keeps them only when they balance.
    class Savepoint {
    public:
        explicit Savepoint(OpenEntries& entries);
        Savepoint(const Savepoint&) = delete;
        Savepoint& operator=(const Savepoint&) = delete;
        ~Savepoint();

        /// Throws Refusal, as refuseUnbalanced() does, and keeps nothing then.
        void commit();

    private:
        OpenEntries& entries_;
        bool open_ = true;
    };

    OpenEntries() = default;
    OpenEntries(const OpenEntries&) = delete;
    OpenEntries& operator=(const OpenEntries&) = delete;

    /// As postLines(), in memory. Throws Refusal when a foreign amount has no value in national currency.
    void post(BatchMemory& memory, const Entry& entry, const std::vector<JournalLine>& lines);

    /// The entry that entryOfDay() found for these in this batch.
    [[nodiscard]] std::optional<int> found(Journal journal, QDate date, int branch, int user) const;
    void remember(Journal journal, QDate date, int branch, int user, int number);
    /// The header of an entry, read and locked where it was found, for the batch to post to it without reading it
    /// again; one that the batch keeps already stays as the batch has changed it.
    void keepLocked(const Entry& entry, db::Row header);
    /// The entry's line counter as the batch keeps it; empty when the batch has not read its header.
    [[nodiscard]] std::optional<int> lastLine(int number) const;

    /// Throws Refusal, naming the currency, the two sides and the entry, when what was posted to an entry since the
    /// savepoint began, or since the entries were opened, does not balance in pesos or in dollars: a sale's lines must
    /// level where they are kept. The sides may part by what the rounding of the lines can leave, and no more.
    void refuseUnbalanced() const;

    /// Writes every row that was posted to, and forgets them. Throws Refusal when an entry does not balance, as
    /// refuseUnbalanced() does for all that was posted to it, or when a key is taken, and db::OutOfRange when a total
    /// does not fit its column: the batch cannot go on then. The batch's other rows that its end writes go with the
    /// entries' changes, in one statement on a server: `changed` as db::Database::writeTogether() writes its updates,
    /// `more` as it writes its own.
    void store(db::Database& db, std::span<db::Row* const> changed = {},
               std::span<const db::Database::Update> more = {});

private:
    /// What the batch posted to an entry on each side, in one currency.
    struct Sides {
        Decimal debit;
        Decimal credit;
        /// The most by which the two may part: what rounding each of its lines to the cent can have left.
        Decimal leeway;

        Sides since(const Sides& before) const {
            return {debit - before.debit, credit - before.credit, leeway - before.leeway};
        }
    };
    struct Open {
        Entry entry;
        db::Row header;
        Sides national;
        Sides dollars;
        std::vector<Decimal> fetched; ///< the accounts whose stored lines have been read
        bool numbered = false;        ///< the highest of its stored line numbers has been read
    };
    struct Line {
        int entry;
        db::Row row;
        bool stored; ///< read from the database, and updated; else inserted
    };
    struct MonthKey {
        Decimal account;
        QDate month;
        int branch;

        bool operator<(const MonthKey& other) const {
            return std::tie(account, month, branch) < std::tie(other.account, other.month, other.branch);
        }
    };
    struct MonthSums {
        int entry = 0; ///< the first that posted to it, for a refusal's text
        std::optional<LineValues> debit;
        std::optional<LineValues> credit;
    };
    using FoundKey = std::tuple<Journal, QDate, int, int>;

    /// What a sale may change, as it was when the sale began.
    struct Kept {
        std::map<int, Open> entries;
        std::map<MonthKey, MonthSums> months;
        std::map<FoundKey, int> found;
        std::size_t lines = 0;
        std::vector<std::pair<std::size_t, db::Row>> changedLines; ///< lines of earlier sales, as they were
    };

    friend class EntryPosting;
    Open& open(BatchMemory& memory, const Entry& entry);
    /// As refuseUnbalanced(), for what was posted since `before`, or for all of it without.
    void refuseUnbalanced(const std::map<int, Open>* before) const;
    /// Keeps a line of an earlier sale as it was, before the sale being posted changes it.
    void keep(std::size_t line);

    std::map<int, Open> entries_;
    std::vector<Line> lines_; ///< of every entry, in the order in which they were read or added
    std::map<MonthKey, MonthSums> months_;
    std::map<FoundKey, int> found_;
    std::optional<Kept> kept_;
};

} // namespace noctar

#pragma once
#include "daemon/batch/known_numbers.hpp"
#include "ground/core/context.hpp"
#include "ground/db/database.hpp"
#include "schema/document_key.hpp"
#include "shop/numbering/ranges.hpp"

#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace noctar {

/// The number ranges that a batch's collections draw from, locked, with their counters as its postings have left
/// them, this workstation's reservation in LOGIN and what the batch knows of the numbers already stored. The batch
/// writes the counters and the reservation once, when it ends; a sale taken back to its savepoint has them, and the
/// ranges that it locked first, as it found them.
class NumberRanges {
public:
    explicit NumberRanges(Context& context) : context_(context) {}

    /// The ranges of a document type at a branch that are valid on a day, locked. A sale taken back has them read
    /// again.
    std::vector<numbering::Range>& lockedRanges(const QString& type, int branch, QDate day);
    /// Makes a number the last one used of a range that lockedRanges() gave, when the batch ends.
    void countNumber(numbering::Range& range, int number);
    /// Records on this workstation's row in LOGIN the number that it is issuing: the last one, when the batch ends.
    void reserveNumber(const DocumentKey& document);
    /// What the batch knows of the numbers of a type with its series.
    KnownNumbers& knownNumbers(const QString& type);

    /// The counters and the reservation that the batch holds, for it to write when it ends.
    [[nodiscard]] std::vector<db::Database::Update> changes() const;
    /// Once those have been written.
    void stored();

    void keep();
    void takeBack();

private:
    /// A type, a branch and a day.
    using RangeKey = std::tuple<QString, int, QDate>;
    /// By their key in VTIPSUC, whose day is the first that they are valid on.
    using CountedRanges = std::map<RangeKey, int>;

    Context& context_;
    std::map<RangeKey, std::vector<numbering::Range>> lockedRanges_; ///< by the day that they were asked for
    CountedRanges countedRanges_;                                    ///< the counters to be written
    std::optional<DocumentKey> reservation_;                         ///< to be written
    std::map<QString, KnownNumbers> knownNumbers_;                   ///< by the type with its series
    /// As they were when the sale being posted began: the ranges with their counters and the reservation, which the
    /// batch had not written.
    struct Kept {
        std::map<RangeKey, std::vector<numbering::Range>> lockedRanges;
        CountedRanges countedRanges;
        std::optional<DocumentKey> reservation;
        /// What was known of each type that the sale asked for; none for one that the batch knew nothing of.
        std::map<QString, std::optional<KnownNumbers>> knownNumbers;
    } kept_;
};

} // namespace noctar

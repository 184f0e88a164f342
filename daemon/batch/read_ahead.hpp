#pragma once
#include "ground/db/row.hpp"
#include "schema/document_key.hpp"

#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

namespace noctar {

/// What the posting of a sale begins with.
struct SaleRows {
    std::optional<db::Row> header; ///< locked, with what the posting reads with it; none when there is no such sale
    std::vector<db::Row> lines;    ///< of a document, those that it takes, in their order
    std::vector<db::Row> payments; ///< of a ticket, in their order
    /// Of a ticket, the keys of the sales that name it, in their order; their rows, unlocked, may change meanwhile.
    std::vector<DocumentKey> documents;
};

/// What a batch reads for several of the sales that it is about to post at once, in a few statements for all of them
/// where each sale would make its own: the rows that each sale begins with, and the movements among which a product's
/// stored cost is searched first. Each sale takes its rows once; they belong to the savepoint that read them, and are
/// dropped with it or with the batch. Besides, the searches for a stored cost that found none, which
/// outlive the batch.
class ReadAhead {
public:
    void keepAhead(const DocumentKey& sale, SaleRows rows);
    /// Whether the batch has read its rows ahead, whether it has taken them since or not.
    [[nodiscard]] bool hasReadAhead(const DocumentKey& sale) const;
    /// None when they were not read ahead, or have been taken or forgotten: the sale reads them itself.
    std::optional<SaleRows> takeAhead(const DocumentKey& sale);
    /// As takeAhead(), leaving them where they are.
    [[nodiscard]] const SaleRows* ahead(const DocumentKey& sale) const;
    /// For a write that may have changed what was read with its header: its due dates.
    void forgetAhead(const DocumentKey& sale);

    /// The movements among which a product's stored cost on a day is searched first, under the batch's criterion, read
    /// ahead for the documents to come (searchCostsAhead() in daemon/stock); none when they were not.
    void keepCostMovementsAhead(qint64 product, QDate day, std::vector<db::Row> movements);
    [[nodiscard]] const std::vector<db::Row>* costMovementsAhead(qint64 product, QDate day) const;

    /// The products whose stored cost on a day a search gave up on in the last month, where it met none among more
    /// movements than it looks through, under a criterion by its number. The same search over the same movements and
    /// any more that give no cost gives up again, so it is not done again while none that can give one is written:
    /// every sale of a best seller without a recent purchase counted its month of sales once more. The daemon keeps
    /// them from one batch and pass to the next, and forgets a product's when it writes a movement that can give it a
    /// cost; one that another program writes, dated on or after the product's newest movement that enters stock, is
    /// found by the search of that date, which comes first. Those found in a batch count from its commit; the batch's
    /// savepoints taken back forget them, as the movements that they counted may have gone with them.
    struct CostlessSearches {
        std::set<std::tuple<qint64, QDate, int>> searches;
    };
    [[nodiscard]] bool searchedWithoutCost(qint64 product, QDate day, int criterion) const;
    void rememberSearchWithoutCost(qint64 product, QDate day, int criterion);
    /// For a movement being written that can give the product a cost.
    void forgetSearchesWithoutCost(qint64 product);
    /// What the next batch starts from: those that this one started from, with those that it found when it committed.
    [[nodiscard]] CostlessSearches costlessSearches(bool committed) const;
    /// Those that a batch before this one left.
    void startFrom(CostlessSearches remembered) { costless_ = std::move(remembered); }

    /// The sale's savepoint is taken back: what was read ahead went with it, and so may the movements that its
    /// costless searches counted.
    void takeBack();

private:
    std::map<std::pair<QString, int>, std::optional<SaleRows>> ahead_; ///< none once taken or forgotten
    std::map<std::pair<qint64, QDate>, std::vector<db::Row>> costMovementsAhead_;
    CostlessSearches costless_;      ///< as the batch started, less those forgotten since
    CostlessSearches costlessFound_; ///< by this batch
};

} // namespace noctar

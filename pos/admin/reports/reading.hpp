#pragma once
#include "ground/core/decimal.hpp"
#include "ground/db/database.hpp"
#include "pos/questions/report_questions.hpp"
#include "schema/sales.hpp"

#include <QDateTime>

#include <functional>
#include <map>

// What the supervisor's reports have in common: the days and branches that they cover, the value of a line, and its
// totals by payment means.
namespace pos {

/// Up to the midnight after the last day, which is not included, so that no fraction of a second is lost.
db::Condition within(const db::Timestamp& stamp, Days days);
db::Condition within(const db::Integer& branch, Branches branches);

/// What a line of KVENTA1 comes to with VAT, to the cent, as its sale reckons it.
Decimal lineAmount(const db::Row& line);
/// What that amount holds without VAT; unrounded.
Decimal lineNet(const db::Row& line);

/// Reads of the lines only what their value and their totals need, and the terms named.
template <class... Terms>
db::Query& valuing(db::Query& query, const Terms&... more) {
    return query.select(KVENTA1.kvenplazo, KVENTA1.klinmoneda, KVENTA1.kvenprecio, KVENTA1.kvencantid,
                        KVENTA1.kvenbonili, KVENTA1.kvendtolin, KVENTA1.kvenreclin, KVENTA1.kPor_iva, more...);
}

/// Headers of confirmed tickets and invoices: not the fiscal documents, which repeat the ticket's lines.
db::Condition confirmedSaleRows();

/// Sales and returns of one payment means in one currency, VAT included and unrounded. Returns are positive.
struct MeansSums {
    int means = 0;
    int currency = 0;
    QString name; ///< of the means, where the report looks it up
    Decimal sales;
    Decimal returns;

    [[nodiscard]] Decimal total() const { return sales - returns; }
};

/// The payment means of a due-date profile, as a report reads it.
struct Means {
    int code = 0;
    QString name;
};
using MeansOf = std::function<Means(int profile)>;

/// Adds lines by due-date profile and currency, and then gives them by payment means, each where its first line was.
class MeansTotals {
public:
    void add(const db::Row& line);
    [[nodiscard]] bool empty() const { return entries_.empty(); }
    void clear() { entries_.clear(); }
    /// Profiles that share a means add up in one entry, named after the first of them.
    [[nodiscard]] std::vector<MeansSums> byMeans(const MeansOf& meansOf) const;

private:
    std::vector<MeansSums> entries_; ///< the means is the profile until byMeans()
};

/// The means of a profile: that of its PERFIL row, 0 when it has none. Each profile is read once.
MeansOf meansOfProfile(db::Database& database);
/// The same, and the means must be in KMPAG too: else it is 0 and named "No existe".
MeansOf knownMeansOfProfile(db::Database& database);

} // namespace pos

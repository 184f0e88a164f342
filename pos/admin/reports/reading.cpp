/*
 * Supplies the filters, line values and totals by payment means that reports share. A report
 * narrows the headers with the conditions, feeds its lines to MeansTotals::add(), which sums them
 * by due-date profile, and then has byMeans() turn profiles into means through a MeansOf. Both
 * makers of a MeansOf keep a reference to the database, which must outlive what they return.
 */
#include "pos/admin/reports/reading.hpp"

#include "pos/sale/document/conditions.hpp"
#include "schema/credit_terms.hpp"
#include "schema/payments.hpp"
#include "schema/sales.hpp"
#include "shop/prices/line_value.hpp"

#include <memory>

namespace pos {
namespace {

/// Reads each profile once per report.
MeansOf cached(std::function<Means(int profile)> read) {
    // Shared, because copying a std::function copies what it holds: all copies go on using one
    // map.
    auto known = std::make_shared<std::map<int, Means>>();
    return [known, read = std::move(read)](int profile) {
        auto [place, isNew] = known->try_emplace(profile);
        if (isNew)
            place->second = read(profile);
        return place->second;
    };
}

} // namespace

db::Condition within(const db::Timestamp& stamp, Days days) {
    // Days 3 to 5 run from the 3rd at 00:00 to just before the 6th at 00:00.
    return stamp >= QDateTime(days.first, QTime(0, 0)) && stamp < QDateTime(days.last.addDays(1), QTime(0, 0));
}

db::Condition within(const db::Integer& branch, Branches branches) {
    return db::between(branch, branches.first, branches.last);
}

Decimal lineNet(const db::Row& line) {
    return prices::lineValueOf(line).net();
}

Decimal lineAmount(const db::Row& line) {
    return prices::lineValueOf(line).amount();
}

db::Condition confirmedSaleRows() {
    return saleRows() && KVENTA.kvenstatus >= SaleStatus::Confirmed;
}

void MeansTotals::add(const db::Row& line) {
    const int profile = line[KVENTA1.kvenplazo];
    const int currency = line[KVENTA1.klinmoneda];
    auto entry = std::ranges::find_if(
        entries_, [&](const MeansSums& sums) { return sums.means == profile && sums.currency == currency; });
    if (entry == entries_.end())
        entry = entries_.insert(entries_.end(), MeansSums{.means = profile, .currency = currency});
    // The sign of the quantity alone tells a return from a sale.
    const Decimal amount = lineAmount(line);
    // The amount of a return is negative, so subtracting it keeps returns positive: a line of -121
    // adds 121.
    if (line[KVENTA1.kvencantid].sign() < 0)
        entry->returns -= amount;
    else
        entry->sales += amount;
}

std::vector<MeansSums> MeansTotals::byMeans(const MeansOf& meansOf) const {
    std::vector<MeansSums> merged;
    for (const MeansSums& entry : entries_) {
        const Means means = meansOf(entry.means);
        auto into = std::ranges::find_if(
            merged, [&](const MeansSums& sums) { return sums.means == means.code && sums.currency == entry.currency; });
        if (into == merged.end()) {
            merged.push_back({.means = means.code, .currency = entry.currency, .name = means.name});
            // push_back() may move the vector's storage and invalidate the iterator, so it is
            // taken again.
            into = merged.end() - 1;
        }
        into->sales += entry.sales;
        into->returns += entry.returns;
    }
    return merged;
}

MeansOf meansOfProfile(db::Database& database) {
    return cached([&database](int profile) {
        const std::optional<db::Row> row = database.find(PERFIL, profile);
        // Profiles without a row all get means 0, so byMeans() merges them into one entry per
        // currency.
        return Means{row ? (*row)[PERFIL.MPagCod] : 0, {}};
    });
}

MeansOf knownMeansOfProfile(db::Database& database) {
    return cached([&database](int profile) {
        const std::optional<db::Row> found =
            database.from(PERFIL).join(KMPAG, KMPAG.MPagCod == PERFIL.MPagCod).where(PERFIL.PlazCod == profile).first();
        if (!found)
            return Means{0, "No existe"};
        return Means{(*found)[KMPAG.MPagCod], (*found)[KMPAG.MPagDesc]};
    });
}

} // namespace pos

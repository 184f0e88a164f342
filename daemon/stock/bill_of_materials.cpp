/*
 * Expands a product into the materials its process takes, scaled to the quantity asked for. The
 * first level is read, then opened in place if all levels are wanted, then checked for mutual use,
 * and repeated materials are merged last, because opening needs each occurrence with its own
 * quantity and path. After a cycle the lines read so far are still returned, so `fault` has to be
 * looked at before they are used.
 */
#include "daemon/stock/bill_of_materials.hpp"

#include "ground/db/database.hpp"
#include "schema/production.hpp"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace noctar {
namespace {

using Fault = BillOfMaterials::Fault;

/// Empty when no process is in force.
QDate versionInForce(db::Database& db, qint64 product, QDate date) {
    return db.from(PRPROM)
        .key(product, QString(costedProcess))
        .where(PRPROM.PrPrInicio <= date)
        .value(db::max(PRPROM.PrPrInicio));
}

/// A second discount counts only beside a first one or a surcharge.
Decimal costFactor(const db::Row& line) {
    // With a discount of 10, a surcharge of 5 and a second discount of 2 the factor is 1 + (5 - 10
    // - 2) / 100 = 0.93; with the second discount alone it is 1.
    const Decimal discount = line[PRMP.PrPrMPDto1];
    const Decimal surcharge = line[PRMP.PrPrMPReca];
    if (discount <= 0 && surcharge <= 0)
        return 1;
    return 1 + (surcharge - discount - line[PRMP.PrPrMPDto2]) / 100;
}

std::vector<BillLine> materialsOf(db::Database& db, qint64 product, QDate version, Decimal quantity) {
    std::vector<BillLine> lines;
    for (const db::Row& row : db.from(PRMP).key(product, QString(costedProcess), version).orderByKey().all())
        lines.push_back({.material = row[PRMP.PrPrMatP],
                         .parent = product,
                         .consumed = scaledTo(quantity, row[PRMP.PrPrMPCant], row[PRMP.PrPrMPRef]),
                         .revision = row[PRMP.PrMPRevisi],
                         .criterion = costs::costCriterion(row[PRMP.PrPrMPCrit]),
                         .priceList = row[PRMP.PrPrMPList],
                         .costFactor = costFactor(row)});
    return lines;
}

// Works through `lines` as a queue, appending each material's own materials at the end, so levels
// come out in order. `goesInto` runs parallel to it and holds the materials above each line. If A
// takes B and B takes A, the second A finds itself in {A, B} and ends the loop. The product is in
// no path, hence its separate check.
Fault openMaterials(db::Database& db, std::vector<BillLine>& lines, qint64 product, QDate date) {
    std::vector<std::set<qint64>> goesInto(lines.size());
    for (std::size_t at = 0; at < lines.size(); ++at) {
        BillLine& line = lines[at];
        if (line.material == product)
            return Fault::ContainsItself;
        std::set<qint64> path = goesInto[at];
        if (!path.insert(line.material).second)
            return Fault::Cycle;

        const QDate version = line.revision.isNull() ? versionInForce(db, line.material, date) : line.revision;
        const std::vector<BillLine> below = materialsOf(db, line.material, version, line.consumed);
        // Must follow the reading of the level below, which scales by `consumed`. `line` refers
        // into the vector, and the insertion that follows may move it, so it cannot be used after
        // that.
        if (!below.empty())
            line.made = std::exchange(line.consumed, 0);
        lines.insert(lines.end(), below.begin(), below.end());
        goesInto.resize(lines.size(), path);
    }
    return Fault::None;
}

bool hasMutualUse(const std::vector<BillLine>& lines) {
    std::set<std::pair<qint64, qint64>> uses;
    return std::ranges::any_of(lines, [&](const BillLine& line) {
        // Entered before the lookup, so a product that lists itself is caught by its own line,
        // even at OneLevel, where openMaterials() does not run.
        uses.emplace(line.parent, line.material);
        return uses.contains({line.material, line.parent});
    });
}

// Quantities of 3 and 2 become 5 and 0. Opened materials have nothing consumed and never become
// the first line. The pointers hold because no line is added or removed here.
void gatherRepeatedMaterials(std::vector<BillLine>& lines) {
    std::map<qint64, BillLine*> first;
    for (BillLine& line : lines) {
        if (const auto earlier = first.find(line.material); earlier != first.end())
            earlier->second->consumed += std::exchange(line.consumed, 0);
        else if (line.consumed > 0)
            first[line.material] = &line;
    }
}

} // namespace

BillOfMaterials billOfMaterialsFor(Context& context, qint64 product, Decimal quantity, QDate date, BillDepth depth) {
    BillOfMaterials bill{.version = versionInForce(context.db, product, date)};
    if (bill.version.isNull())
        return {.fault = Fault::NoProcess};

    bill.lines = materialsOf(context.db, product, bill.version, quantity);
    if (depth == BillDepth::AllLevels)
        bill.fault = openMaterials(context.db, bill.lines, product, date);
    if (bill.fault == Fault::None && hasMutualUse(bill.lines))
        bill.fault = Fault::Cycle;
    gatherRepeatedMaterials(bill.lines);
    return bill;
}

} // namespace noctar

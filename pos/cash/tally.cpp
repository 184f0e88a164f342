/*
 * Keeps the running totals of a cash count by payment paper and currency. emptyTally lists the
 * known papers at zero, Tally::add files each payment under its paper, and the sums are worked out
 * afresh from the papers at each call.
 */
#include "pos/cash/tally.hpp"

#include "ground/db/database.hpp"

#include <algorithm>
#include <iterator>

namespace pos {
namespace {

Amounts sumOf(const std::vector<PaperTotal>& papers, Amounts PaperTotal::*column) {
    Amounts sum;
    for (const PaperTotal& paper : papers)
        sum += paper.*column;
    return sum;
}

} // namespace

Amounts& operator+=(Amounts& sum, const Amounts& more) {
    sum.national += more.national;
    sum.dollars += more.dollars;
    return sum;
}

PaperTotal& Tally::paper(const QString& code) {
    const auto found = std::ranges::find(papers, code, &PaperTotal::code);
    if (found != papers.end())
        return *found;
    // Appending may move the papers in memory, so a reference obtained earlier does not survive
    // the arrival of an unknown code.
    papers.push_back({.code = code, .description = "NO DEFINIDO", .defined = false});
    return papers.back();
}

void Tally::add(const PaymentItem& item) {
    PaperTotal& total = paper(item.paper);
    total.items.push_back(item);
    // The item and the total grow together here, but a supervisor's close also corrects the cash
    // total directly, so computed need not equal the sum of the items.
    total.computed[item.currency] += item.amount;
}

std::vector<PaperTotal> Tally::papersInUse() const {
    std::vector<PaperTotal> used;
    // A paper whose items cancel out to zero is still listed. These are copies, and sorting them
    // puts undefined codes among the others.
    std::ranges::copy_if(papers, std::back_inserter(used),
                         [](const PaperTotal& each) { return !each.items.empty() || each.declared != Amounts{}; });
    std::ranges::sort(used, {}, &PaperTotal::code);
    return used;
}

Amounts Tally::computed() const {
    return sumOf(papers, &PaperTotal::computed);
}

Amounts Tally::declared() const {
    return sumOf(papers, &PaperTotal::declared);
}

Tally emptyTally(Context& context) {
    Tally tally;
    for (const int currency : tillCurrencies) {
        const db::Row row = context.db.findOrBlank(MONEDA, currency);
        tally.currencies[currency] = {row[MONEDA.Nom_moneda], row[MONEDA.Simbolo_mo].trimmed()};
    }
    for (const db::Row& row : context.db.from(OFTIP).orderByKey().all())
        tally.papers.push_back({row[OFTIP.OpFiTipo], row[OFTIP.OpFiDesc]});
    return tally;
}

} // namespace pos

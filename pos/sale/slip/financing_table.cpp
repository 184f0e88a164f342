/*
 * Sums sale lines into groups of one profile and one currency, then prints a heading and a row for
 * each group. The caller supplies the money format, so the table writes amounts just as the rest
 * of its document does.
 */
#include "pos/sale/slip/financing_table.hpp"

#include "pos/printout/printout.hpp"
#include "pos/sale/terms/profile_terms.hpp"

#include <algorithm>

namespace pos {
namespace {

using sheet::bold;

struct Financing {
    int profile = 0;
    int currency = 0;
    Decimal amount;
};

std::vector<Financing> financingOf(const SaleLines& lines) {
    std::vector<Financing> rows;
    for (const SaleLine& line : lines) {
        // A linear search over a vector keeps the order of first appearance, which a sorted map
        // would lose. Lines of 100 on profile 1, 50 on profile 2 and 30 on profile 1, in one
        // currency, give 130 and then 50.
        auto row = std::ranges::find_if(rows, [&](const Financing& each) {
            return each.profile == line.profile && each.currency == line.currency;
        });
        // Inserting may move the vector's storage, so row takes the iterator that insert returns.
        if (row == rows.end())
            row = rows.insert(row, {line.profile, line.currency, 0});
        row->amount += line.value().amount();
    }
    return rows;
}

std::vector<report::Cell> cells(const QString& profile, const QString& name, const QString& instalments,
                                const QString& amount) {
    return {{profile, 36}, {name}, {instalments, 24, report::Align::Right}, {amount, 38, report::Align::Right}};
}

} // namespace

void addFinancingTable(Context& context, report::Composer& page, const SaleLines& lines, const MoneyFormat& money) {
    if (lines.empty())
        return;
    page.add(page.block()
                 .space(6)
                 .text("Financiamiento", bold)
                 .row(cells("Perfil", "Descripción", "Cuotas", "Importe"), bold)
                 .rule());
    for (const Financing& row : financingOf(lines)) {
        const ProfileTerms terms = profileTerms(context, row.profile);
        page.add(page.block().row(cells(QString::number(row.profile), terms.description,
                                        QString::number(terms.instalments), money(row.amount, row.currency))));
    }
}

} // namespace pos

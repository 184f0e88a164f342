#pragma once
#include "ground/report/composer.hpp"
#include "pos/sale/document/sale_line.hpp"

#include <functional>

namespace pos {

using MoneyFormat = std::function<QString(Decimal amount, int currency)>;

/// Adds the table "Financiamiento" to an A4 document: what the lines come to by due-date profile and currency, in the
/// order in which those first appear. Without lines it adds nothing.
void addFinancingTable(Context& context, report::Composer& page, const SaleLines& lines, const MoneyFormat& money);

} // namespace pos

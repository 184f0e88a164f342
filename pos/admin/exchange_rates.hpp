#pragma once
#include "ground/core/context.hpp"
#include "ground/core/decimal.hpp"

#include <QDate>

namespace pos {

/// The form of today's dollar rates.
void editTodaysDollarRates(Context& context);

/// The form of one currency's rates on one day. It closes once they are stored.
void editDayRates(Context& context, int currency, QDate day);

/// The dollar's fiscal rate on the last day before `day` that has rates; 0 when none has.
Decimal lastFiscalDollarRate(Context& context, QDate day);

} // namespace pos

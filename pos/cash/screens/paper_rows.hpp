#pragma once
#include "ground/ui/model/list.hpp"
#include "pos/cash/close_record.hpp"

/// The list of an amount per payment paper and currency, which the declaration fills in and the cash state shows.
namespace pos {

struct PaperRow : Declared {
    QString paperName;
    QString currencyName;
};

/// Two rows for each defined paper, with its computed amounts.
std::vector<PaperRow> paperRows(const Tally& tally);

/// The columns that come before the amount.
void addPaperColumns(ui::List<PaperRow>& list);

} // namespace pos

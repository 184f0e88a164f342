#pragma once
#include "shared/db/database.hpp"

struct Context;

namespace ui {

/// Shows the rows that a statement gave, read-only. Columns that hold passwords are hidden behind asterisks.
/// Without the `decimals` of each column, numbers show as many as they need.
void browse(Context& context, const QString& title, const db::RawResult& result, const std::vector<int>& decimals = {});

/// Shows every column of a table. The name reaches the database only as a quoted identifier.
void xbrowse(Context& context, const QString& table);

} // namespace ui

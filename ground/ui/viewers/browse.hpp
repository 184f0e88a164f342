#pragma once
#include "ground/db/database.hpp"

struct Context;

namespace ui {

/// Shows the rows that a statement gave, read-only, as they are: what must not be seen is taken out before.
/// Without the `decimals` of each column, numbers show as many as they need.
void browse(Context& context, const QString& title, const db::RawResult& result, const std::vector<int>& decimals = {});

} // namespace ui

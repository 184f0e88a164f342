#pragma once
#include "ground/export/format.hpp"

#include <functional>

struct Context;

namespace ui {
class ListModel;
}

namespace listing {

/// Asks where a grid's rows are to go; empty when the operator gives up. Each program has its own dialog for it.
using AskDestination = std::function<std::optional<Destination>()>;

/// From now on a right click on a heading of any list of the context's desk offers to print it, to export it and to
/// open it as a spreadsheet.
void installGridMenu(const Context& context, AskDestination ask);

/// Sends the rows of a list, in the order shown and those not yet fetched included, under names made of its headings.
void sendList(Context& context, ui::ListModel& list, const Destination& destination);

} // namespace listing

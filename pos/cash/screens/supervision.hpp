#pragma once
#include <QString>

namespace pos {

struct Till;

/// Shows what a session should hold in each paper and currency.
void showSessionHoldings(Till& till, const QString& session);

/// Lists who is logged in at the branch's tills, and shows the cash state of a cashier's.
void showTillsInUse(Till& till);

/// Lists the sessions opened on a day, and prints their closes again.
void listDaySessions(Till& till);

} // namespace pos

#pragma once

namespace pos {

struct Till;

/// Records the containers that a customer brings back, as any number of returns of their own.
/// Gives the account that they go to: for customer 0, the user's general-public account.
int recordContainerReturns(Till& till, int customer);

} // namespace pos

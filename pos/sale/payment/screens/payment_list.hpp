#pragma once

namespace pos {

class Payment;
struct Till;

/// Lists the payments recorded so far, to be changed or deleted. It closes by itself as soon as nothing is missing.
void editPayments(Till& till, Payment& payment);

} // namespace pos

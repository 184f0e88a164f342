#pragma once
#include "pos/sale/document/sale.hpp"

namespace pos {

struct Till;

/// Shows a financed sale by due-date profile, with the customer's credit, until its plan is accepted or it is voided.
/// Voiding the lines is left to the caller.
StepResult showFinancedSale(Till& till, const Sale& sale);

} // namespace pos

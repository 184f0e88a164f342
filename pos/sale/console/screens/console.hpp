#pragma once
#include "pos/sale/document/sale.hpp"

namespace pos {

struct Till;

/// The console on which the products of a sale are scanned. The sale stays unnumbered when nothing is sold.
StepResult runProductConsole(Till& till, Sale& sale);

} // namespace pos

#pragma once
#include "ground/core/context.hpp"

namespace pos {

/// The form of the templates by which a scanned code gives a product, a quantity, an amount or a date.
void editBarcodeTemplates(Context& context);

} // namespace pos

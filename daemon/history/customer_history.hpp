#pragma once
#include "ground/core/context.hpp"

namespace noctar {

/// Appends a line to a customer's history, signed by the user bound to this workstation.
/// A line whose number is taken is dropped, and so is every line after the 9999th.
void appendCustomerHistory(Context& context, int customer, const QString& text);

} // namespace noctar

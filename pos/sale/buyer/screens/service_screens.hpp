#pragma once
#include "pos/sale/document/sale_line.hpp"

// The sale goes on however these are left: Esc gives an empty Service.
namespace pos {

/// Asks for the patient, the doctor and the TRM of a sale in the medical mode.
Service askMedicalService(Context& context, int customer, const QString& name);

/// Asks for the waiter, the table and the minuta (the slip number) of a sale in the restaurant mode.
Service askRestaurantService(Context& context, int customer, const QString& name);

} // namespace pos

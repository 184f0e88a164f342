#pragma once
#include "pos/sale/buyer/medical.hpp"
#include "pos/sale/buyer/restaurant.hpp"

// Each gives nothing when it is left without a choice, and blanks for a choice in an empty list.
namespace pos {

/// A doctor or a waiter.
struct Professional {
    int code = 0;
    QString name;
};

/// Chooses a doctor who has not withdrawn.
std::optional<Professional> chooseListedDoctor(Context& context);

/// Chooses a waiter in service.
std::optional<Professional> chooseListedWaiter(Context& context);

/// Chooses a table in use.
std::optional<RestaurantTable> chooseListedTable(Context& context);

/// Chooses one of an account's patients. The cashier may type over a row, so the result is still to be checked.
std::optional<Patient> chooseListedPatient(Context& context, int customer);

} // namespace pos

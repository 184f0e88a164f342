#include "daemon/batch/locked_customers.hpp"

#include "daemon/batch/kept_entries.hpp"
#include "ground/db/database.hpp"
#include "schema/company.hpp"
#include "schema/customers.hpp"

namespace noctar {

void LockedCustomers::stampBranch(int branch) {
    if (stampedBranches_.insert(branch).second)
        context_.db.from(SUCU).key(branch).update({{SUCU.SucuTime, context_.clock.now()}});
}

db::Row* LockedCustomers::lockedCustomer(int customer) {
    auto [held, isNew] = customers_.try_emplace(customer);
    // Whoever asks for the row may change it: kept once a sale, as the sale found it.
    if (kept_.customers.try_emplace(customer).second && !isNew)
        kept_.customers[customer] = held->second;
    if (isNew)
        held->second = context_.db.findForUpdate(DEUDOR, customer);
    return held->second ? &*held->second : nullptr;
}

void LockedCustomers::changedRows(std::vector<db::Row*>& rows) {
    for (auto& [number, customer] : customers_) {
        if (customer)
            rows.push_back(&*customer);
    }
}

void LockedCustomers::keep() {
    kept_ = {.stampedBranches = stampedBranches_, .customers = {}};
}

// A stamp that the sale wrote went back with its savepoint and is to be written again; what it changed of the
// customers had not been written.
void LockedCustomers::takeBack() {
    stampedBranches_ = std::move(kept_.stampedBranches);
    restoreKept(customers_, kept_.customers);
    kept_ = {};
}

} // namespace noctar

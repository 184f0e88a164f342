#pragma once
#include "ground/core/context.hpp"
#include "ground/db/row.hpp"

#include <map>
#include <optional>
#include <set>
#include <vector>

namespace noctar {

/// The rows that the first posting of a batch locks and the others take as the last one left them: the branches'
/// stamps in SUCU and the customers' rows in DEUDOR, with the balances that the batch's postings have moved. They are
/// held until the batch ends; a sale taken back to its savepoint has them as it found them.
class LockedCustomers {
public:
    explicit LockedCustomers(Context& context) : context_(context) {}

    /// Stamps a branch in SUCU, which locks its row: the postings of one branch take turns, one batch after another.
    void stampBranch(int branch);
    /// The customer's row, locked, with the balance as the batch's postings have left it; none when there is no such
    /// customer. Only the balance and the closing window are kept up to date in it.
    db::Row* lockedCustomer(int customer);
    /// Adds the customers' rows, for the batch to write the changes of when it ends.
    void changedRows(std::vector<db::Row*>& rows);

    void keep();
    void takeBack();

private:
    Context& context_;
    std::set<int> stampedBranches_;
    std::map<int, std::optional<db::Row>> customers_;
    /// As they were when the sale being posted began: the stamps, and each customer that it has asked for, if the
    /// batch held it then.
    struct Kept {
        std::set<int> stampedBranches;
        std::map<int, std::optional<std::optional<db::Row>>> customers;
    } kept_;
};

} // namespace noctar

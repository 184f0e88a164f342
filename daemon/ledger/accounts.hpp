#pragma once
#include "daemon/ledger/journal.hpp"

#include <span>
#include <utility>

// Which account, folder and branch an amount is posted to.
namespace noctar {

/// The kind of auxiliary account that customers have.
inline constexpr char customerAccounts[] = "DXV";

/// The account that a subject has to itself in a currency, or else `usual`.
Decimal subjectOwnAccount(BatchMemory& memory, const QString& kind, int subject, int currency, Decimal usual);

/// Reads at once the accounts that customers may have to themselves in the currencies of their sales, one pair each,
/// for subjectOwnAccount() to find: a batch's sales are mostly of different customers.
void readCustomersOwnAccounts(BatchMemory& memory, std::span<const std::pair<int, int>> customersInCurrencies);

/// The folder associated with another; none when that one is not on record.
Folder associatedFolder(Context& context, const Folder& folder);

/// The sales account of a product's subfamily.
Decimal subfamilySalesAccount(BatchMemory& memory, qint64 product);

/// The branch that the lines of a document carry: its own, or else this workstation's, or else the first.
int postingBranch(BatchMemory& memory, int documentBranch);

struct VatPosting {
    Decimal account; ///< 0 when the code's tax is not posted
    Decimal rate;
};

/// Where and at what rate the tax of a VAT code is posted on a date.
VatPosting vatPostingOn(BatchMemory& memory, int vatCode, QDate date);

struct SoldProduct {
    qint64 product = 0;
    int list = 0;         ///< the list that it was priced from, if known
    int customerList = 0; ///< the likeliest one otherwise
    int currency = 0;
    Decimal vatRate;
    QDate date;
};

struct SalesAccount {
    Decimal account;
    int vatCode = 0;
    bool doubtful = false; ///< chosen on little evidence
};

/// The sales account and VAT code of a sold product: those of the list that priced it, or else of the sales list that
/// fits the sale best, or else of its subfamily.
SalesAccount salesAccountOf(BatchMemory& memory, const SoldProduct& sold);

} // namespace noctar

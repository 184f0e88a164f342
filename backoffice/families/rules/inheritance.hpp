#pragma once
#include "ground/core/decimal.hpp"
#include "ground/db/database.hpp"
#include "schema/products.hpp"

#include <array>

namespace backoffice {

/// The account that an imputation posts to, and its name.
struct PostingAccount {
    int account = 0;
    QString name;
    bool onFile = false; ///< both `IMPUTA` has the imputation and `RUBROS` its account
};

/// Account 0 and a blank name where `IMPUTA` lacks the imputation; a blank name where `RUBROS` lacks the account.
PostingAccount postingAccount(db::Database& db, Decimal imputation);

/// The four imputations of a subfamily, in the order in which it is shown and checked.
enum class Posting { PurchasesAndStock, Sales, CostOfSales, Consumption };
inline constexpr std::array postings{Posting::PurchasesAndStock, Posting::Sales, Posting::CostOfSales,
                                     Posting::Consumption};

const db::Number& imputationColumn(Posting posting);
/// The name that its refusals give: "No existe "VenPrd"..".
QString imputationEntity(Posting posting);

/// What a subfamily imposes on every product of it: its row, with its switches, codes and imputations, and what those
/// codes name. A product stores only its family and subfamily and reads all the rest through here.
struct Inheritance {
    db::Row subfamily{SUBFAM};
    QString packing;
    QString section; ///< the name of the elaboration's section
    QString unit;
    std::array<PostingAccount, postings.size()> accounts;
    /// The first reference that is not on file, worded as the product's refusal; empty when all are.
    QString refusal;

    const PostingAccount& account(Posting posting) const { return accounts.at(static_cast<std::size_t>(posting)); }
};

/// Reads the subfamily and then its references in the order that a product checks them: packing, the elaboration's
/// section, unit, and each imputation with its account. Every code is looked up whatever its value, so one of 0 is on
/// file only where its table has a row 0. A missing subfamily reads as a blank row and refuses before the rest.
Inheritance inheritance(db::Database& db, int family, int subfamily);

} // namespace backoffice

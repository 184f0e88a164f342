#pragma once
#include "backoffice/office/office.hpp"
#include "ground/core/decimal.hpp"

namespace backoffice {

/// The level of the chart whose account is missing above a new code, named as the refusal names it.
enum class MissingParent { None, Subheading, Heading, Subchapter, Chapter };

/// Whether a new account code has its parent, the account one level up, in the chart. Only that one is looked for;
/// a code that skips the level above its own has none.
MissingParent missingParentOf(db::Database& database, int account);
/// What the account form says when the parent is missing.
QString refusalFor(MissingParent missing);

/// Keeps the chart of accounts.
void chartOfAccountsForm(Office& office);

/// Offers to give a posting account one more imputation code.
void offerImputationCode(Office& office, int account, const QString& name);
/// Gives the account a new imputation code and commits; false when the code exists already.
bool addImputationCode(db::Database& database, Decimal imputation, int account);

} // namespace backoffice

#pragma once
#include "ground/core/context.hpp"
#include "ground/db/query.hpp"

// The ways to find an account. None minds its flags: recognition decides what the one chosen may do.
// In a `name` that narrows a search, which is the beginning of the holder's, `%` and `_` are wildcards.
namespace pos {

/// Every account from that name on, in the order of the names.
db::Query accountsFromName(Context& context, const QString& first);

db::Query accountsWithDocument(Context& context, const QString& document);

db::Query accountsWithCollectionNumber(Context& context, qint64 number, const QString& name);

/// The rows of SUBCLI that may buy on an account.
db::Query authorisedPersonsOf(Context& context, int customer);

/// The same on whichever account, each with its holder's name.
db::Query authorisedPersonsWithCard(Context& context, int identityCard, const QString& name);

} // namespace pos

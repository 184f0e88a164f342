#pragma once
#include "ground/core/context.hpp"

#include <optional>

// Each panel gives nothing when it is left without a choice, and zeros for a choice in an empty list.
namespace pos {

/// Somebody who may buy on an account.
struct AuthorisedPerson {
    int customer = 0;
    int number = 0;
    int identityCard = 0;
};

/// Chooses an account among those whose names come from `name` on.
std::optional<int> chooseAccountByName(Context& context, const QString& name);

/// Chooses one of the accounts that carry a collection number.
std::optional<int> chooseAccountByCollectionNumber(Context& context, qint64 collectionNumber);

/// Chooses one of the accounts on which the owner of an identity card is authorised.
std::optional<AuthorisedPerson> chooseAccountOfAuthorisedPerson(Context& context, int identityCard);

/// Chooses one of the accounts that share a document.
std::optional<int> chooseAccountByDocument(Context& context, const QString& document);

/// Chooses one of an account's authorised persons.
std::optional<AuthorisedPerson> chooseFromAuthorisedPersons(Context& context, int customer);

struct DocumentMatch {
    bool known = false; ///< some account has the document
    int customer = 0;   ///< 0 when several have it and none was chosen
};

/// Finds the account of a C.I. or RUT, asking which when there are several.
DocumentMatch findAccountByDocument(Context& context, const QString& document);

} // namespace pos

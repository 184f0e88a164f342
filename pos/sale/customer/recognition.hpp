#pragma once
#include "ground/core/context.hpp"
#include "ground/core/decimal.hpp"

#include <optional>

namespace pos {

/// In national currency. All 0 for a buyer who gets no credit from the house.
struct Credit {
    Decimal global;
    Decimal window;  ///< what is left of it; unrounded, and negative when overdrawn
    Decimal ceiling; ///< the whole window

    bool operator==(const Credit&) const = default;
};

/// A customer account that may operate.
struct Account {
    int number = 0;
    QString name;
    QString address;
    QString identityCard; ///< of a person
    QString rut;          ///< of a company
    qint64 collectionNumber = 0;
    bool hasAuthorisedPersons = false;
    int policy = 0;
    int priceList = 0;
    int qualification = 0;
    Decimal owed;
    Credit credit;
};

/// Recognises the account on which its holder (`subCustomer` 0) or an authorised person buys.
/// Empty, after telling the cashier why, when it does not exist or may not operate.
std::optional<Account> recogniseAccount(Context& context, int customer, int subCustomer = 0);

} // namespace pos

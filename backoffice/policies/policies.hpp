#pragma once
#include "backoffice/office/office.hpp"
#include "ground/core/decimal.hpp"
#include "ground/db/row.hpp"

#include <optional>

namespace backoffice {

/// The form of the commercial policies: each policy, its scopes of currency, family and subfamily, and the due-date
/// profiles that a scope allows. A policy other than 0 binds the form to that one.
void policiesForm(Office& office, int policy = 0);

/// The form of the due-date profiles and their instalment lines. A profile other than 0 binds the form to that one.
void profilesForm(Office& office, int profile = 0);

struct FamilySubfamily {
    int family = 0;
    int subfamily = 0;
    bool operator==(const FamilySubfamily&) const = default;
};

/// Picks a family and then one of its subfamilies; empty when the operator leaves either.
std::optional<FamilySubfamily> pickFamilyAndSubfamily(Office& office);

struct TermsCopy {
    int policy = 0;
    int currency = 0;
    FamilySubfamily from;
    FamilySubfamily to;
};

/// Gives the scope `to` of the policy and currency the terms of the scope `from` that it lacks, and the scope row
/// itself when it has none. Terms that `to` holds already keep their values. Gives the number of terms copied.
int copyMissingTerms(Context& context, const TermsCopy& copy);

struct InstalmentTotals {
    Decimal percent; ///< in hundredths, as stored
    int lines = 0;
};

/// What the instalment lines of a profile add up to.
InstalmentTotals sumInstalmentLines(const std::vector<db::Row>& lines);

} // namespace backoffice

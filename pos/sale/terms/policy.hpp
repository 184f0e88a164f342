#pragma once
#include "ground/core/context.hpp"
#include "ground/core/decimal.hpp"
#include "ground/db/query.hpp"

#include <optional>

namespace pos {

struct SaleLine;

/// The commercial policy that applies where the customer's own is silent.
inline constexpr int defaultPolicy = 999;

/// What a policy's terms are looked up by.
struct PolicyScope {
    int currency = 0;
    int family = 0;
    int subfamily = 0;
};

/// The scope of a line's currency and product; family and subfamily are 0 for a product that does not exist.
PolicyScope scopeOf(Context& context, const SaleLine& line);

/// The rows of POLITE that a policy has for a scope, as a query.
db::Query termsQuery(Context& context, int policy, const PolicyScope& scope);

/// A profile that a policy allows, with the percentages that it applies to it.
struct PolicyTerm {
    int profile = 0;
    Decimal discount;
    Decimal surcharge;
};

/// The profile that a policy suggests; profile 0 when it suggests none.
PolicyTerm suggestedTerm(Context& context, int policy, const PolicyScope& scope);

/// A policy's term for one profile.
std::optional<PolicyTerm> policyTermFor(Context& context, int policy, const PolicyScope& scope, int profile);

/// The policy's term for the line's profile, else the default policy's, else no discount and no surcharge.
PolicyTerm termFor(Context& context, int policy, const SaleLine& line);

} // namespace pos

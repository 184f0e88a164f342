/*
 * Finds the discount and surcharge that a commercial policy gives a sale line. The line is first
 * reduced to a scope of currency, family and subfamily; the lookups then narrow one shared POLITE
 * query, by profile or by the suggested mark, and take its first row.
 */
#include "pos/sale/terms/policy.hpp"

#include "ground/db/database.hpp"
#include "pos/sale/document/sale_line.hpp"
#include "schema/credit_terms.hpp"
#include "schema/products.hpp"

namespace pos {
namespace {

std::optional<PolicyTerm> firstTerm(const db::Query& query) {
    const std::optional<db::Row> row = query.first();
    if (!row)
        return std::nullopt;
    return PolicyTerm{(*row)[POLITE.PlazCod], (*row)[POLITE.PlazDesF], (*row)[POLITE.PlazRecF]};
}

} // namespace

PolicyScope scopeOf(Context& context, const SaleLine& line) {
    const db::Row product = context.db.from(PRODUC)
                                .key(line.product)
                                .select(PRODUC.Cod_famili, PRODUC.SFamCod)
                                .first()
                                .value_or(db::Row(PRODUC));
    return {line.currency, product[PRODUC.Cod_famili], product[PRODUC.SFamCod]};
}

db::Query termsQuery(Context& context, int policy, const PolicyScope& scope) {
    // Matches a scope's rows for whatever profile, so callers add the condition that singles one
    // out.
    return context.db.from(POLITE).key(policy, scope.currency, scope.family, scope.subfamily);
}

PolicyTerm suggestedTerm(Context& context, int policy, const PolicyScope& scope) {
    // Key order settles which term wins if several are marked "S".
    return firstTerm(termsQuery(context, policy, scope).where(POLITE.PlazSug == "S").orderByKey())
        .value_or(PolicyTerm{});
}

std::optional<PolicyTerm> policyTermFor(Context& context, int policy, const PolicyScope& scope, int profile) {
    return firstTerm(termsQuery(context, policy, scope).where(POLITE.PlazCod == profile));
}

PolicyTerm termFor(Context& context, int policy, const SaleLine& line) {
    const PolicyScope scope = scopeOf(context, line);
    if (const std::optional<PolicyTerm> own = policyTermFor(context, policy, scope, line.profile))
        return *own;
    // The fallback goes by profile, not by policy: a customer's policy with a term for profile 1
    // but none for 5 still takes profile 5 from policy 999.
    return policyTermFor(context, defaultPolicy, scope, line.profile).value_or(PolicyTerm{.profile = line.profile});
}

} // namespace pos

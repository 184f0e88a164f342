/*
 * Picks a family with one of its subfamilies, and fills one scope of a policy with the terms
 * another scope has. The copy is all database work in one transaction, so it can run without a
 * form and its caller must read its rows again.
 */
#include "backoffice/policies/policies.hpp"

#include "backoffice/prompts/catalogue.hpp"
#include "ground/db/database.hpp"
#include "schema/credit_terms.hpp"
#include "schema/money.hpp"
#include "schema/products.hpp"

namespace backoffice {

std::optional<FamilySubfamily> pickFamilyAndSubfamily(Office& office) {
    const std::optional<int> family = pickFamily(office);
    if (!family)
        return std::nullopt;
    // The subfamily is asked for within the family just picked, so the order of the prompts
    // matters.
    const std::optional<int> subfamily = pickSubfamily(office, *family);
    if (!subfamily)
        return std::nullopt;
    return FamilySubfamily{*family, *subfamily};
}

namespace {

db::Condition termsOf(int policy, int currency, const FamilySubfamily& scope) {
    return POLITE.PoliCod == policy && POLITE.PoliMoneda == currency && POLITE.Cod_famili == scope.family &&
           POLITE.SFamCod == scope.subfamily;
}

} // namespace

int copyMissingTerms(Context& context, const TermsCopy& copy) {
    db::Database& db = context.db;
    // A scope names a currency and a subfamily that exist, as the form's own checks would require.
    if (copy.from == copy.to || !db.find(MONEDA, copy.currency) || !db.find(SUBFAM, copy.to.family, copy.to.subfamily))
        return 0;
    db::Transaction transaction(db);
    int copied = 0;
    // Each term is rewritten under the new scope and inserted; one that `to` already holds is not
    // inserted or counted. With terms for profiles 1, 2 and 3 in `from` and 2 in `to`, the result
    // is 2.
    for (db::Row term : db.from(POLITE).where(termsOf(copy.policy, copy.currency, copy.from)).orderByKey().all()) {
        term.set(POLITE.Cod_famili, copy.to.family);
        term.set(POLITE.SFamCod, copy.to.subfamily);
        if (db.insert(term))
            ++copied;
    }
    if (copied > 0)
        db.insert(POLMSF, {{POLMSF.PoliCod, copy.policy},
                           {POLMSF.PoliMoneda, copy.currency},
                           {POLMSF.Cod_famili, copy.to.family},
                           {POLMSF.SFamCod, copy.to.subfamily}});
    transaction.commit();
    return copied;
}

} // namespace backoffice

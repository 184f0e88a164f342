/*
 * Reads what a due-date profile means for payment and splits amounts by it. profileTerms() joins
 * the profile to its means of payment and, for house credit alone, replaces the default
 * percentages with those of the instalment schedule. priceUnderTerms() then applies them to a
 * line's value.
 */
#include "pos/sale/terms/profile_terms.hpp"

#include "ground/db/database.hpp"
#include "pos/sale/document/sale_line.hpp"
#include "schema/credit_terms.hpp"

namespace pos {
namespace {

constexpr int creditWindowDays = 31;

void applySchedule(Context& context, int profile, ProfileTerms& terms) {
    // Both ends count: day 0 and day 31 are read, day 32 is not. Later instalments enter neither
    // percentage.
    const auto instalments = context.db.from(PLAZOS)
                                 .key(profile)
                                 .where(db::between(PLAZOS.PlazDias, 0, creditWindowDays))
                                 .orderByKey()
                                 .all();
    // Clears the default of 100 before the loop adds to it.
    terms.percentToday = 0;
    terms.percentFirstPayment = instalments.empty() ? Decimal() : instalments.front()[PLAZOS.PlazPorcen];
    for (const db::Row& instalment : instalments) {
        Decimal& share = instalment[PLAZOS.PlazDias] == 0 ? terms.percentToday : terms.percentToExpire;
        share += instalment[PLAZOS.PlazPorcen];
    }
}

} // namespace

PlanPrice ProfileTerms::sharesOf(Decimal total) const {
    // Credit is the remainder, so it also holds instalments beyond the window. With 30 percent
    // today and 20 to expire, 1000 gives 300 today, 700 credit and 200 to expire.
    const Decimal today = total * percentToday / 100;
    return {.total = total, .today = today, .credit = total - today, .toExpire = total * percentToExpire / 100};
}

ProfileTerms profileTerms(Context& context, int profile) {
    if (profile <= 0)
        return {};
    const auto row = context.db.from(PERFIL).key(profile).leftJoin(KMPAG, KMPAG.MPagCod == PERFIL.MPagCod).first();
    if (!row)
        return {};

    ProfileTerms terms{.found = true,
                       .description = (*row)[PERFIL.PlazDesc],
                       .paper = (*row)[KMPAG.MPagDocu],
                       .medium = (*row)[KMPAG.MPagTipo],
                       .cancelsPromotions = (*row)[PERFIL.PlazDesFvs],
                       .instalments = (*row)[PERFIL.MPagCuot]};
    if (terms.medium == MediumType::HouseCredit)
        applySchedule(context, profile, terms);
    return terms;
}

const ProfileTerms& KnownProfiles::operator[](int profile) {
    const auto known = terms_.find(profile);
    // Unknown profiles are kept too. A std::map does not move its elements, so references handed
    // out earlier survive later lookups.
    return known != terms_.end() ? known->second : terms_[profile] = profileTerms(context_, profile);
}

PlanPrice priceUnderTerms(const SaleLine& line, const ProfileTerms& terms) {
    return terms.sharesOf(line.value().amount());
}

} // namespace pos

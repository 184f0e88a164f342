#pragma once
#include "ground/core/context.hpp"
#include "ground/core/decimal.hpp"
#include "schema/payments.hpp"

#include <map>

namespace pos {

struct SaleLine;

/// An amount with VAT under a plan, and its shares. Nothing is rounded.
struct PlanPrice {
    Decimal total;
    Decimal today;
    Decimal credit;
    Decimal toExpire; ///< a part of the credit
};

/// What a due-date profile means at the till. The defaults are those of a profile that does not exist.
struct ProfileTerms {
    bool found = false;
    QString description = QStringLiteral("Perfil no existente");
    QString paper;
    MediumType medium = MediumType::None;
    bool cancelsPromotions = false;
    int instalments = 0;
    Decimal percentToday = 100;
    Decimal percentFirstPayment = 100;
    Decimal percentToExpire; ///< falls due within 31 days, and so counts against the credit window

    PlanPrice sharesOf(Decimal total) const;
};

/// The two profiles of electronic payment under which a final consumer may get part of the VAT back.
constexpr bool isVatRefundProfile(int profile) {
    return profile == 101 || profile == 141;
}

/// The terms of a profile. Only house credit has a schedule here: everything else is wholly paid today.
ProfileTerms profileTerms(Context& context, int profile);

/// profileTerms() for a walk over many lines: each profile is read once.
class KnownProfiles {
public:
    explicit KnownProfiles(Context& context) : context_(context) {}

    const ProfileTerms& operator[](int profile);

private:
    Context& context_;
    std::map<int, ProfileTerms> terms_;
};

/// Prices a line, with the discount and surcharge that it carries, under a profile's terms.
PlanPrice priceUnderTerms(const SaleLine& line, const ProfileTerms& terms);

} // namespace pos

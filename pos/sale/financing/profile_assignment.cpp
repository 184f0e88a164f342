/*
 * Picks due-date profiles for the lines of a sale by weighing the policy's terms against what may
 * still fall due within 30 days. Planner takes the lines in order: it settles a payment medium,
 * measures the matching terms as candidates and chooses one, and under house credit that choice
 * leaves less headroom for later lines. The results are gathered first and stored in one
 * transaction at the end. The medium belongs to the caller, so what is found out here serves the
 * next run.
 */
#include "pos/sale/financing/profile_assignment.hpp"

#include "ground/db/database.hpp"
#include "pos/sale/document/sale_line.hpp"
#include "pos/sale/terms/plan_totals.hpp"
#include "pos/sale/terms/policy.hpp"
#include "pos/sale/terms/profile_change.hpp"
#include "schema/credit_terms.hpp"

#include <algorithm>
#include <map>

namespace pos {
namespace {

constexpr int firstMonthDays = 30;
constexpr int firstReservedMedium = 990;

/// What a profile's instalments come to.
struct Schedule {
    int instalments = 0;
    Decimal percentInFirstMonth; ///< without what is paid at the till
};

/// A term of the policy, measured for one line.
struct Candidate {
    int profile = 0;
    bool suggested = false;
    int instalments = 0;
    Decimal firstMonth; ///< in national currency
};

// Lives for one run: it holds the request and the questions by reference, while headroom_ is its
// own copy and shrinks.
class Planner {
public:
    Planner(Context& context, const PlanRequest& request, PlanMedium& medium, const MediumQuestions& ask)
        : context_(context), request_(request), medium_(medium), ask_(ask), headroom_(request.headroom) {
        readMedium();
    }

    // Voided, returned and gift lines keep the profile they have, whatever the request.
    bool concerns(const SaleLine& line) const {
        if (line.isVoided() || line.kind == LineKind::Returned || line.kind == LineKind::Gift)
            return false;
        return request_.lines == PlannedLines::All || line.profile == 0;
    }

    /// Empty when planning cannot go on.
    std::optional<int> profileFor(const SaleLine& line) {
        // Collections take the policy's suggested term without needing a medium or using up
        // headroom.
        if (line.isCollection())
            return suggestedTerm(context_, request_.policy, scopeOf(context_, line)).profile;
        if (!settleMedium())
            return std::nullopt;
        const Candidate chosen = choose(candidatesFor(line));
        // With headroom 100, a first line that takes 60 leaves 40, so a second one of 60 no longer
        // fits. Under other media the headroom stays whole for the next line.
        if (medium_.type == MediumType::HouseCredit)
            headroom_ -= chosen.firstMonth;
        return chosen.profile;
    }

private:
    bool suggests() const { return request_.criterion == Criterion::Suggested; }

    // Runs at construction for a medium kept from an earlier run, and again after a choice. Code 0
    // or a missing row leaves type and opensDueDates_ as they were.
    void readMedium() {
        if (const auto row = medium_.code > 0 ? context_.db.find(KMPAG, medium_.code) : std::nullopt) {
            medium_.type = (*row)[KMPAG.MPagTipo];
            opensDueDates_ = (*row)[KMPAG.MPagVenc] != u"N";
        }
    }

    bool settleMedium() {
        if (medium_.type == MediumType::None && ask_.wantsHouseCredit())
            medium_.type = MediumType::HouseCredit;
        // The suggested plan can do without a medium, since suggested terms are taken whatever
        // theirs is.
        if (medium_.code > 0 || suggests())
            return true;
        const bool houseCredit = medium_.type == MediumType::HouseCredit;
        // No choice becomes code 0, which ends planning for the whole sale. After a choice, the
        // row read next may change the type, and with it whether headroom is used up.
        medium_.code = ask_.chooseMedium(houseCredit ? MediaOffered::HouseCredit : MediaOffered::AllOthers).value_or(0);
        readMedium();
        return medium_.code > 0;
    }

    const Schedule& scheduleOf(int profile) {
        // Instalments are read once per profile; references into a std::map stay valid as entries
        // are added.
        const auto [known, isNew] = schedules_.try_emplace(profile);
        Schedule& schedule = known->second;
        if (!isNew)
            return schedule;
        for (const db::Row& instalment : context_.db.from(PLAZOS).key(profile).all()) {
            ++schedule.instalments;
            // Instalments of 25 percent at 0, 30, 60 and 90 days count as 4, with 25 percent in
            // the first month: day 0 is paid at the till and day 31 is already outside.
            if (const int days = instalment[PLAZOS.PlazDias]; days > 0 && days <= firstMonthDays)
                schedule.percentInFirstMonth += instalment[PLAZOS.PlazPorcen];
        }
        return schedule;
    }

    /// By profile code.
    std::vector<Candidate> candidatesFor(const SaleLine& line) {
        const auto terms = termsQuery(context_, request_.policy, scopeOf(context_, line))
                               .join(PERFIL, PERFIL.PlazCod == POLITE.PlazCod)
                               .orderByKey()
                               .all();
        std::vector<Candidate> candidates;
        for (const db::Row& term : terms) {
            const bool suggested = suggests() && term[POLITE.PlazSug] == u"S";
            if (!suggested && term[PERFIL.MPagCod] != medium_.code)
                continue;
            prices::LineValue value = line.value();
            // The term's own percentages replace the line's, because they change the amount to be
            // spread: 1200 with 25 percent in the first month gives 300.
            value.discount = term[POLITE.PlazDesF];
            value.surcharge = term[POLITE.PlazRecF];
            const Schedule& schedule = scheduleOf(term[POLITE.PlazCod]);
            const Decimal firstMonth = value.amount() * schedule.percentInFirstMonth / 100;
            candidates.push_back({term[POLITE.PlazCod], suggested, schedule.instalments,
                                  inNationalCurrency(context_, firstMonth, line.currency)});
        }
        return candidates;
    }

    /// Ties go to the lowest code.
    Candidate choose(std::vector<Candidate> candidates) const {
        // A suggested term wins before the headroom is looked at, and may push it below 0.
        if (const auto suggested = std::ranges::find(candidates, true, &Candidate::suggested);
            suggested != candidates.end())
            return *suggested;
        // When the medium opens no due dates, nothing has to fit the headroom and the lowest code
        // will do.
        if (!suggests() && !opensDueDates_ && !candidates.empty())
            return candidates.front();

        std::erase_if(candidates, [&](const Candidate& each) { return each.firstMonth > headroom_; });
        // An empty candidate has profile 0 and takes nothing from the headroom.
        if (candidates.empty())
            return {};
        if (suggests())
            return candidates.front();
        return request_.criterion == Criterion::FewestInstalments
                   ? std::ranges::min(candidates, {}, &Candidate::instalments)
                   : std::ranges::max(candidates, {}, &Candidate::instalments);
    }

    Context& context_;
    const PlanRequest& request_;
    PlanMedium& medium_;
    const MediumQuestions& ask_;
    Decimal headroom_;
    bool opensDueDates_ = true;
    std::map<int, Schedule> schedules_;
};

} // namespace

std::vector<db::Row> paymentMedia(Context& context, MediaOffered offered) {
    return context.db.from(KMPAG)
        .where(KMPAG.MPagCod < firstReservedMedium)
        .where(offered == MediaOffered::HouseCredit ? KMPAG.MPagTipo == MediumType::HouseCredit
                                                    : KMPAG.MPagTipo != MediumType::HouseCredit)
        .orderByKey()
        .all();
}

void assignDueDateProfiles(Context& context, const DocumentKey& sale, const PlanRequest& request, PlanMedium& medium,
                           const MediumQuestions& ask) {
    Planner planner(context, request, medium, ask);
    SaleLines lines = linesOf(context, sale);
    std::erase_if(lines, [&](const SaleLine& line) { return !planner.concerns(line); });
    for (SaleLine& line : lines) {
        const std::optional<int> profile = planner.profileFor(line);
        if (!profile)
            return;
        line.profile = *profile;
    }
    context.db.transact([&] {
        for (const SaleLine& line : lines)
            storeLineProfile(context, sale, line.number, line.profile);
    });
}

} // namespace pos

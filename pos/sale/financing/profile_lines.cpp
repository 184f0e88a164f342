/*
 * Serves the screen that works on the lines of one profile: it lists and values them, finds the
 * profiles they could all move to, and moves or voids them. Moving asks the given prompt first and
 * writes to the database only after a pick, in one transaction. Choosing outside the customer's
 * policy goes the same way, once a permission is given and with the default policy instead.
 */
#include "pos/sale/financing/profile_lines.hpp"

#include "ground/db/database.hpp"
#include "pos/sale/lines/line_void.hpp"
#include "pos/sale/terms/plan_totals.hpp"
#include "pos/sale/terms/policy.hpp"
#include "pos/sale/terms/profile_change.hpp"
#include "pos/till/audit.hpp"
#include "pos/till/till.hpp"
#include "schema/credit_terms.hpp"
#include "schema/payments.hpp"
#include "shop/company/identity.hpp"

#include <algorithm>

namespace pos {

std::vector<ListedLine> linesInProfile(Context& context, const DocumentKey& sale, int profile) {
    std::vector<ListedLine> lines = listedLines(context, sale);
    std::erase_if(lines, [&](const ListedLine& listed) { return listed.line.profile != profile; });
    return lines;
}

// The plan's discount and surcharge stay at their defaults; bonus is the line's own.
prices::LineValue valueBeforePlan(const SaleLine& line) {
    return {.price = line.price, .quantity = line.quantity, .vatRate = line.vatRate, .bonus = line.bonus};
}

Decimal subtotalBeforePlan(Context& context, const std::vector<ListedLine>& lines) {
    Decimal subtotal;
    for (const ListedLine& listed : lines)
        subtotal += inNationalCurrency(context, valueBeforePlan(listed.line).amount(), listed.line.currency);
    return subtotal;
}

std::vector<db::Row> commonProfiles(Context& context, int policy, const SaleLines& lines) {
    // With no line to narrow them, the profiles would all be offered.
    if (lines.empty())
        return {};
    std::vector<db::Row> profiles = context.db.from(PERFIL)
                                        .leftJoin(KMPAG, KMPAG.MPagCod == PERFIL.MPagCod)
                                        .where(PERFIL.PlazCod > 0 && PERFIL.MPagCod > 0)
                                        .orderByKey()
                                        .all();
    // Lines that allow 1, 2, 5 and 2, 5, 7 leave 2 and 5.
    for (const SaleLine& line : lines) {
        const std::vector<int> allowed = termsQuery(context, policy, scopeOf(context, line)).values(POLITE.PlazCod);
        std::erase_if(profiles, [&](const db::Row& profile) {
            return std::ranges::count(allowed, profile[PERFIL.PlazCod]) == 0;
        });
    }
    return profiles;
}

bool moveLines(Context& context, const DocumentKey& sale, SaleLines lines, int policy, const ProfilePrompt& pick) {
    // Removed before the prompt, these lines do not narrow the choice either.
    std::erase_if(lines, [](const SaleLine& line) { return line.isCollection() || line.kind == LineKind::Returned; });
    const std::optional<int> profile = pick(policy, lines);
    if (!profile)
        return false;
    context.db.transact([&] {
        for (const SaleLine& line : lines)
            storeLineProfile(context, sale, line.number, *profile);
    });
    return true;
}

bool moveLinesByPermission(Till& till, const DocumentKey& sale, const SaleLines& lines, const ProfilePrompt& pick) {
    if (!askAndAudit(till, Permission::DueDateProfile, "Autorizó perfil en " + auditedDocument(sale)))
        return false;
    return moveLines(till, sale, lines, defaultPolicy, pick);
}

void voidLines(Till& till, const DocumentKey& sale, const SaleLines& lines) {
    // The authoriser that comes back for one line is passed on to the next; an empty one ends the
    // loop and leaves the remaining lines alone.
    std::optional<int> authoriser = voidsNeedSupervisor(sale) ? 0 : company::activeUser(till).code;
    for (auto line = lines.begin(); authoriser && line != lines.end(); ++line)
        authoriser = voidStoredLine(till, *authoriser, sale, line->number);
}

} // namespace pos

#pragma once
#include "ground/core/context.hpp"
#include "ground/core/decimal.hpp"
#include "schema/document_key.hpp"

#include <vector>

namespace pos {

/// What is collected at the till, in each currency apart.
struct AmountsDue {
    Decimal national;
    Decimal dollars;

    bool operator==(const AmountsDue&) const = default;
};

/// The lines of a sale that share a profile and a currency. Amounts are in national currency, unrounded.
struct PlanGroup {
    int profile = 0;
    QString description;
    int instalments = 0;
    Decimal firstPayment;
    Decimal total;
};

/// Rounded to cents. The single amounts are in national currency, with dollars valued at today's selling rate.
struct PlanTotals {
    std::vector<PlanGroup> groups; ///< by profile, then by currency
    Decimal payToday;
    Decimal credit;
    Decimal toExpire;
    AmountsDue due;      ///< payToday, by the currency of the lines
    AmountsDue financed; ///< credit, likewise
};

/// An amount of a line's currency as plans count it: dollars at today's selling rate, and 0 on a day without one.
Decimal inNationalCurrency(Context& context, Decimal amount, int currency);

enum class Percentages { Preview, Store };

/// Totals a sale under a customer's policy and credit qualification.
/// Percentages::Store also writes on each line the discount and surcharge that were applied to it.
PlanTotals planTotals(Context& context, const DocumentKey& sale, int policy, int qualification,
                      Percentages percentages);

/// What planTotals() would give once the sale's goods were moved to the profile, as moveGoodsToProfile() moves those
/// of a sale paid at once: nothing is stored.
PlanTotals plannedTotalsAt(Context& context, const DocumentKey& sale, int profile, int policy, int qualification);

/// Whether a sale's header can hold what its terms make of it: what is paid today and what is financed. A policy's
/// surcharge may take a sale whose lines fit past them.
bool saleHeaderHolds(const PlanTotals& totals);

/// The totals of a document by the percentages stored on its lines.
PlanTotals storedTotals(Context& context, const DocumentKey& document);

/// The financing figures of a document: those totals, without the lines that are marked as omitted.
PlanTotals documentPlanFigures(Context& context, const DocumentKey& document);

/// What a stored ticket is to be paid today, by the percentages on its lines; rounded to cents.
AmountsDue dueTodayOfTicket(Context& context, const DocumentKey& ticket);

/// Each amount rounded by its currency's unit: what the payment screen asks for.
AmountsDue roundedForPayment(Context& context, const AmountsDue& due);

} // namespace pos

/*
 * Averages what an hour of work in a post cost over the previous calendar month, counted from the
 * context's clock: payroll items of the people in the post are turned into money and hours, and
 * the two totals are divided only at the end, so that longer hours weigh more.
 */
#include "daemon/stock/labour.hpp"

#include "ground/core/dates.hpp"
#include "ground/db/database.hpp"
#include "schema/production.hpp"

namespace noctar {
namespace {

// The formulas of payroll items. Those between the named ones pay money for no further hours.
enum Formula { Months = 1, Days = 2, Hours = 3, ExtraHours = 4, OtherHours = 20, HoursDeducted = 40 };

constexpr int daysInPayrollMonth = 30;

struct Pay {
    Decimal amount;
    Decimal hours;
};

Pay payOf(const db::Row& item) {
    const Decimal amount = item[SUEUNI.Liq_total];
    const Decimal quantity = item[SUEUNI.Liq_cantid];
    const int formula = item[HABYDE.Form_hade];
    switch (formula) {
    // One month on a schedule of 8 hours a day makes 1 * 30 * 8 = 240 hours; two days make 16.
    case Months: return {amount, quantity * daysInPayrollMonth * item[HORARI.Hxd_horari]};
    case Days: return {amount, quantity * item[HORARI.Hxd_horari]};
    case Hours:
    case ExtraHours:
    case OtherHours: return {amount, quantity};
    case HoursDeducted: return {-amount, -quantity};
    // Formulas 5 to 19 add money without hours and so raise the hourly cost; the rest add nothing.
    default: return {formula > ExtraHours && formula < OtherHours ? amount : 0, 0};
    }
}

} // namespace

Decimal hourCost(Context& context, int post) {
    const QDate first = dates::firstOfMonth(context.clock.today()).addMonths(-1);
    Pay total;
    // Run on any day of March, this takes February's items. Whoever left before the first of
    // February is excluded, and an empty leaving date keeps the person in.
    for (const db::Row& item : context.db.from(PERSON)
                                   .leftJoin(HORARI, HORARI.Cod_horari == PERSON.Cod_horari)
                                   .join(SUEUNI, SUEUNI.Cod_per == PERSON.Cod_per)
                                   .join(HABYDE, HABYDE.Cod_hade == SUEUNI.Cod_hade)
                                   .where(PERSON.Cod_cargo == post)
                                   .where(PERSON.Fecegr_per == QDate() || PERSON.Fecegr_per >= first)
                                   .where(db::between(SUEUNI.Fech_liq, first, dates::lastOfMonth(first)))
                                   .where(!db::hasPrefix(SUEUNI.Liq_tipo, "R"))
                                   .all()) {
        const Pay pay = payOf(item);
        total.amount += pay.amount;
        total.hours += pay.hours;
    }
    // No hours, or more deducted than worked, gives 0 and avoids the division.
    return total.hours > 0 ? total.amount / total.hours : 0;
}

} // namespace noctar

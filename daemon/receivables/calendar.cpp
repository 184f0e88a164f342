/*
 * Works out due dates and the date ranges of closing-window rules from terms written in days. Both
 * go through monthEnd and afterTerm, which turn each thirty days into a calendar month. The
 * closing calendar of a customer comes from calendarOf, and the day it fixes for one month from
 * closingDay.
 */
#include "daemon/receivables/calendar.hpp"

#include "ground/core/dates.hpp"
#include "ground/db/database.hpp"
#include "schema/customers.hpp"
#include "schema/receivables.hpp"

namespace noctar {
namespace {

constexpr int daysPerMonth = 30; ///< terms are written in days, and thirty of them mean a calendar month
constexpr int shortestMonth = 28;
constexpr int rulesPerSet = 100;

/// Where the start or the end of a window rule is counted from.
enum class BaseDate : char16_t {
    Reference = u'R',
    Closing = u'C',
    PreviousClosing = u'H',
    PreviousMonthEnd = u'A',
    NextMonthEnd = u'S',
    SecondMonthEnd = u'U',
    FixedDay = u'F',
};

// The day of the month does not matter: 31 January and one month later gives the end of February.
QDate monthEnd(QDate date, int monthsLater) {
    return dates::lastOfMonth(date.addMonths(monthsLater));
}

// 45 days from 10 March is one month and 15 days, so 25 April. Negative terms count back the same
// way.
QDate afterTerm(QDate date, int days) {
    return date.addMonths(days / daysPerMonth).addDays(days % daysPerMonth);
}

/// Empty when the calendar fixes no day for that month.
QDate fixedClosing(Context& context, int calendar, QDate month) {
    // A fixed day of 31 becomes the last day of a shorter month. With no fixed day, day 0 makes
    // the QDate invalid.
    const int day = closingDay(context, calendar, month).value_or(0);
    return {month.year(), month.month(), std::min(day, month.daysInMonth())};
}

QDate ruleDate(Context& context, int calendar, QDate reference, const QString& mode, int days) {
    switch (static_cast<BaseDate>(mode.isEmpty() ? u' ' : mode.front().unicode())) {
    case BaseDate::Reference: return afterTerm(reference, days);
    case BaseDate::Closing: return afterTerm(fixedClosing(context, calendar, reference), days);
    case BaseDate::PreviousClosing: return afterTerm(fixedClosing(context, calendar, monthEnd(reference, -1)), days);
    case BaseDate::PreviousMonthEnd: return afterTerm(monthEnd(reference, -1), days);
    case BaseDate::NextMonthEnd: return afterTerm(monthEnd(reference, 1), days);
    case BaseDate::SecondMonthEnd: return afterTerm(monthEnd(reference, 2), days);
    // The remainder is a day of the month. From a reference in March, 15 gives 15 March, 45 gives
    // 15 April and -45 gives 15 February; std::abs keeps the day counting forward for negative
    // terms.
    case BaseDate::FixedDay: return monthEnd(reference, days / daysPerMonth - 1).addDays(std::abs(days) % daysPerMonth);
    }
    // Reached by an empty or unknown mode. As the end of a range, it shuts out all later due
    // dates.
    return {2000, 1, 1};
}

} // namespace

ClosingCalendar calendarOf(Context& context, int customer) {
    const std::optional<db::Row> row = context.db.from(DEUDOR)
                                           .key(customer)
                                           .join(HABILI, HABILI.HabiCod == DEUDOR.HabiCod)
                                           .leftJoin(CIERRES, CIERRES.CierCod == HABILI.CierCod)
                                           .select(HABILI.CierCod, CIERRES.CierDay, CIERRES.CierMVen)
                                           .first();
    if (!row)
        return {};
    return {(*row)[HABILI.CierCod], (*row)[CIERRES.CierDay], (*row)[CIERRES.CierMVen]};
}

std::optional<int> closingDay(Context& context, int calendar, QDate month) {
    // The table is keyed by the last day of the month, so the date passed in may be any day of it.
    const std::optional<db::Row> row = context.db.find(CIEFCH, calendar, dates::lastOfMonth(month));
    return row ? std::optional((*row)[CIEFCH.CierFDay]) : std::nullopt;
}

QDate closingDate(QDate month, int day) {
    return day <= 0 || day >= shortestMonth ? dates::lastOfMonth(month) : QDate(month.year(), month.month(), day);
}

QDate dueDate(TermType type, QDate issued, int days, const Statement& statement) {
    const int months = days / daysPerMonth;
    switch (type) {
    case TermType::ByClosing:
        // With 30 days, one month to pay and a closing on 20 May, a purchase on 10 May is due on
        // 30 June and one on 25 May on 31 July.
        return monthEnd(issued, months + statement.monthsToPay - (issued <= statement.closes ? 1 : 0));
    case TermType::MonthEnd: return monthEnd(issued, months);
    case TermType::FixedDay: {
        // 40 days from 20 March gives 10 April. 10 days gives 10 March, which is before the issue
        // and so moves on to 10 April; 0 days falls due at once.
        const QDate fixed = monthEnd(issued, months - 1).addDays(days % daysPerMonth);
        if (fixed >= issued)
            return fixed;
        return days == 0 ? issued : fixed.addMonths(1);
    }
    default: return afterTerm(issued, days);
    }
}

TermType termTypeOf(BatchMemory& memory, int profile) {
    // An unknown profile takes the term type of a blank PERFIL row.
    return memory.find(PERFIL, profile).value_or(db::Row(PERFIL))[PERFIL.PlazTip];
}

std::vector<WindowRule> windowRulesOf(Context& context, int calendar, QDate reference, RuleSet set) {
    // Ordinary rules have codes 1 to 100 and alternative ones 101 to 200, so a rule's code decides
    // its set.
    const int first = set == RuleSet::Ordinary ? 1 : rulesPerSet + 1;
    std::vector<WindowRule> rules;
    for (const db::Row& row : context.db.from(CIEPAU)
                                  .key(calendar)
                                  .join(CIERRES, CIERRES.CierCod == CIEPAU.CierCod)
                                  .where(db::between(CIEPAU.CiePCod, first, first + rulesPerSet - 1))
                                  .orderByKey()
                                  .all()) {
        rules.push_back({.currency = row[CIEPAU.CiePMone],
                         .plainWindow = row[CIEPAU.CiePTipo] == "@",
                         .dueTypePattern = row[CIEPAU.CiePVTip],
                         .from = ruleDate(context, calendar, reference, row[CIEPAU.CiePDMod], row[CIEPAU.CiePDNro]),
                         .to = ruleDate(context, calendar, reference, row[CIEPAU.CiePHMod], row[CIEPAU.CiePHNro])});
    }
    return rules;
}

} // namespace noctar

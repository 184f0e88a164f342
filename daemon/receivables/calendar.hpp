#pragma once
#include "daemon/batch/batch_memory.hpp"
#include "ground/core/context.hpp"
#include "schema/credit_terms.hpp"

#include <QDate>

#include <optional>
#include <vector>

namespace noctar {

/// The calendar that a customer is billed by. Whatever link to it is missing reads as 0.
struct ClosingCalendar {
    int code = 0;
    int defaultDay = 0;
    int monthsToPay = 0;
};

/// The statement that purchases of one month go into.
struct Statement {
    QDate closes;
    int monthsToPay = 0;
};

/// Which due dates count in a closing window.
struct WindowRule {
    int currency = 0;         ///< 0 is any
    bool plainWindow = false; ///< the month after the document's issue, in place of `from` and `to`
    QString dueTypePattern;   ///< "?" matches any character
    QDate from;
    QDate to;
};

ClosingCalendar calendarOf(Context& context, int customer);

/// The closing day that a calendar fixes for the month of a date, if it does.
std::optional<int> closingDay(Context& context, int calendar, QDate month);

/// That day of the month of a date; day 0, and any from the 28th, mean the end of the month.
QDate closingDate(QDate month, int day);

/// When an instalment of so many days falls due. Only TermType::ByClosing looks at the statement.
QDate dueDate(TermType type, QDate issued, int days, const Statement& statement = {});

/// The term type of a due-date profile.
TermType termTypeOf(BatchMemory& memory, int profile);

enum class RuleSet { Ordinary, Alternative };

/// The window rules of a calendar in their order, with their dates worked out for the end of a month.
std::vector<WindowRule> windowRulesOf(Context& context, int calendar, QDate reference, RuleSet set = RuleSet::Ordinary);

} // namespace noctar

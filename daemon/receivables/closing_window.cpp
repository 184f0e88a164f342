/*
 * Splits a document's amount by whether its due dates fall inside the closing window. For each
 * call a Window is built from the document's header; it decides per instalment between the plain
 * month and the calendar's rules, and keeps the term types and rules it has read. A debit's share
 * is summed up from its own instalments, while a credit's starts at its total and loses what falls
 * outside.
 */
#include "daemon/receivables/closing_window.hpp"

#include "daemon/receivables/calendar.hpp"
#include "daemon/receivables/due_rows.hpp"
#include "ground/core/dates.hpp"
#include "ground/core/text.hpp"
#include "schema/documents.hpp"

#include <algorithm>

namespace noctar {
namespace {

// Three characters are compared, so a shorter pattern matches only a type that is blank in the
// remaining places.
bool matches(const QString& pattern, const QString& dueType) {
    return std::ranges::equal(text::leftAligned(pattern, 3), text::leftAligned(dueType, 3),
                              [](QChar wanted, QChar actual) { return wanted == u'?' || wanted == actual; });
}

/// The window as it stands for one document.
class Window {
public:
    Window(BatchMemory& memory, const db::Row& document)
        : memory_(memory), context_(memory.context), customer_(document[DOCUME.Nro_deudor]),
          currency_(document[DOCUME.DocuMoneda]), issued_(document[DOCUME.DocuFchEmi]) {}

    [[nodiscard]] QDate plainEnd() const { return issued_.addMonths(1); }
    // Both ends count: issued on 10 May, the window holds 10 May to 10 June.
    [[nodiscard]] bool plainlyHolds(const Due& due) const { return issued_ <= due.date && due.date <= plainEnd(); }

    bool goesByCalendar(const Due& due) {
        if (!termTypes_.contains(due.profile))
            termTypes_[due.profile] = termTypeOf(memory_, due.profile);
        return termTypes_[due.profile] == TermType::ByClosing;
    }

    bool calendarHolds(const Due& due) {
        // Read on first need, so a document whose instalments all go by the plain month costs no
        // calendar queries.
        if (!rules_)
            rules_ = readRules();
        return std::ranges::any_of(*rules_, [&](const WindowRule& rule) {
            const bool inRange = rule.plainWindow ? plainlyHolds(due) : rule.from <= due.date && due.date <= rule.to;
            return inRange && (rule.currency == 0 || rule.currency == currency_) &&
                   matches(rule.dueTypePattern, due.type);
        });
    }

private:
    [[nodiscard]] std::vector<WindowRule> readRules() const {
        const ClosingCalendar calendar = calendarOf(context_, customer_);
        // Without a fixed day, 0 makes closingDate take the end of the month; the calendar's
        // defaultDay is not consulted.
        const QDate closes = closingDate(issued_, closingDay(context_, calendar.code, issued_).value_or(0));
        // A purchase after the closing goes into the next statement: closing on 20 May with one
        // month to pay, 25 May gives two months and a reference of 31 July.
        const int months = calendar.monthsToPay + (issued_ <= closes ? 0 : 1);
        return windowRulesOf(context_, calendar.code, dates::lastOfMonth(issued_.addMonths(months)));
    }

    BatchMemory& memory_;
    Context& context_;
    int customer_;
    int currency_;
    QDate issued_;
    QHash<int, TermType> termTypes_;
    std::optional<std::vector<WindowRule>> rules_;
};

/// By due date, then in the order of the key.
std::vector<db::Row> applicationsOf(BatchMemory& memory, const DocumentKey& credit) {
    if (const std::vector<db::Row>* atHand = memory.rowsNamingAtHand(credit)) {
        // Sorted as a copy, because the batch's own rows must stay in key order for keepWritten to
        // search them. The stable sort keeps key order within a date, as the query below does.
        std::vector<db::Row> applications = *atHand;
        std::ranges::stable_sort(applications, {}, [](const db::Row& row) { return row[VENCIM.DocuFchVto]; });
        return applications;
    }
    return rowsNaming(memory.context, credit).orderBy(VENCIM.DocuFchVto).orderByKey().all();
}

} // namespace

Decimal debitInWindow(BatchMemory& memory, const db::Row& debit) {
    Window window(memory, debit);
    Decimal share;
    for (const db::Row& row : memory.dueRowsOf({debit[DOCUME.DocuTip], debit[DOCUME.DocuNro]})) {
        const Due due = dueOf(row);
        if (window.goesByCalendar(due) ? window.calendarHolds(due) : window.plainlyHolds(due))
            share += row[VENCIM.DocuMonto] - std::min(row[VENCIM.DocuPagado], Decimal());
    }
    return share;
}

Decimal creditInWindow(BatchMemory& memory, const db::Row& credit) {
    const std::vector<db::Row> applications = applicationsOf(memory, {credit[DOCUME.DocuTip], credit[DOCUME.DocuNro]});
    Window window(memory, credit);
    // The earliest application decides by which window all of them are judged.
    const bool byCalendar = !applications.empty() && window.goesByCalendar(dueOf(applications.front()));
    Decimal share = credit[DOCUME.DocuTotal];
    for (const db::Row& row : applications) {
        const Due due = dueOf(row);
        // By the plain month only late dates are taken off; one before the issue stays in the
        // share. A credit of 100 with 40 applied past the end leaves 60.
        if (byCalendar ? !window.calendarHolds(due) : due.date > window.plainEnd())
            share -= row[VENCIM.DocuPagado];
    }
    return share;
}

} // namespace noctar

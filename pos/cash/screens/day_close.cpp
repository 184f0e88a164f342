/*
 * Asks what a supervisor's close is to cover, makes the close and hands it on for printing.
 * askClose() chooses the question by the cash policy: a day under the central policy, otherwise a
 * day with a start and an end time. The answer, a SupervisorCloseAsked, then tells closeAsked()
 * which kind of close to make. For pages the making is passed on as a function; for text it is
 * done here first.
 */
#include "pos/cash/screens/day_close.hpp"

#include "ground/ui/kit.hpp"
#include "pos/cash/reports/supervisor_reports.hpp"
#include "pos/questions/date_question.hpp"
#include "pos/sale/pending/pending_check.hpp"
#include "pos/till/till.hpp"
#include "pos/till/wording.hpp"

namespace pos {
namespace {

/// An hour and a minute, typed one after the other.
struct TimeFields {
    TimeFields(const QString& label, QTime time) : hour(label, 2) {
        hour.set(time.hour());
        minute.set(time.minute());
    }

    // Hour 24 or minute 60 fits the two digits but gives an invalid QTime, so the caller has to
    // check isValid().
    QTime value() const { return {hour.integer(), minute.integer()}; }
    ui::Item row() { return ui::Row{hour, ui::label(":").width(8), ui::Item(minute).withoutLabel(), ui::gap()}; }

    ui::NumberField hour;
    ui::NumberField minute{"Minuto", 2};
};

/// What the supervisor asks to close: empty when he gives up.
std::optional<SupervisorCloseAsked> askClose(Till& till) {
    // The clock is read before the questions, so the time of issue does not depend on how long the
    // answers take.
    const SupervisorCloseAsked asked{.supervisor = company::currentUserCode(till), .issued = till.clock.now()};
    if (till.options.cashPolicy() != CashPolicy::Central) {
        const std::optional<Period> period = askClosePeriod(till);
        return period ? std::optional(SupervisorCloseAsked{asked.supervisor, false, *period, asked.issued})
                      : std::nullopt;
    }
    const QDate day = askReportDate(till, "Fecha del cierre de supervisor");
    if (day.isNull())
        return std::nullopt;
    return SupervisorCloseAsked{asked.supervisor, true, wholeDay(day), asked.issued};
}

std::optional<SupervisorClose> closeAsked(Till& till, const SupervisorCloseAsked& asked) {
    if (!asked.central)
        return sumCashierCloses(till, asked.period, asked.issued);
    // Only the date of the period's start is used here; its times do not count.
    return closeCentralCash(till, asked.period.start.date(), asked.issued, [&](const QString& session) {
        return dealWithPendingTickets(till, session, PendingCheck::BeforeClosing);
    });
}

} // namespace

std::optional<Period> askClosePeriod(Till& till) {
    ui::DateField day("Fecha del cierre");
    day.set(till.clock.today());
    TimeFields start("Hora inicial", {0, 0});
    TimeFields end("Hora final", {23, 59});
    std::optional<Period> period;

    ui::Dialog dialog(till, "Pregunta período de tiempo");
    // Returns false so that the confirmation can pass it on as a refusal, with the focus back on
    // the first hour.
    const auto refuse = [&](const QString& reason) {
        inform(till, reason);
        dialog.focus(start.hour);
        return false;
    };
    dialog.setHeading("Cierre de supervisor");
    dialog.content(ui::Column{
        ui::Form{day},
        ui::label("Considerar cierres realizados entre"),
        ui::Form{start.row(), end.row()},
    });
    dialog.hintConfirmAndCancel();
    dialog.onConfirm([&] {
        if (!start.value().isValid() || !end.value().isValid())
            return refuse("Alguno de los datos son inválidos");
        // A confirmation succeeds only with a period in place; a refused one leaves it empty for
        // the next attempt.
        period = periodEndingOn(day.value(), start.value(), end.value());
        return period || refuse("Revise el período ingresado");
    });
    return dialog.run() && !day.value().isNull() ? period : std::nullopt;
}

void printSupervisorCloseAsPages(Till& till) {
    if (const std::optional<SupervisorCloseAsked> asked = askClose(till))
        closeAndPrintAsPages(till, *asked, [&] { return closeAsked(till, *asked); });
}

void printSupervisorCloseAsText(Till& till) {
    if (const std::optional<SupervisorCloseAsked> asked = askClose(till)) {
        if (const std::optional<SupervisorClose> close = closeAsked(till, *asked))
            printAsText(till, *close);
    }
}

} // namespace pos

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

    QTime value() const { return {hour.integer(), minute.integer()}; }
    ui::Item row() { return ui::Row{hour, ui::label(":").width(8), ui::Item(minute).withoutLabel(), ui::gap()}; }

    ui::NumberField hour;
    ui::NumberField minute{"Minuto", 2};
};

std::optional<SupervisorClose> closeDay(Till& till) {
    const QDateTime issued = till.clock.now();
    if (till.options.cashPolicy() != CashPolicy::Central) {
        const std::optional<Period> period = askClosePeriod(till);
        return period ? sumCashierCloses(till, *period, issued) : std::nullopt;
    }
    const QDate day = askReportDate(till, "Fecha del cierre de supervisor");
    if (day.isNull())
        return std::nullopt;
    return closeCentralCash(till, day, issued, [&](const QString& session) {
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
        period = periodEndingOn(day.value(), start.value(), end.value());
        return period || refuse("Revise el período ingresado");
    });
    return dialog.run() && !day.value().isNull() ? period : std::nullopt;
}

void printSupervisorCloseAsPages(Till& till) {
    if (const std::optional<SupervisorClose> close = closeDay(till))
        printAsPages(till, *close);
}

void printSupervisorCloseAsText(Till& till) {
    if (const std::optional<SupervisorClose> close = closeDay(till))
        printAsText(till, *close);
}

} // namespace pos

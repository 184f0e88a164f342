/*
 * Starts each report export from the menu: it asks what the report covers, then where the rows go,
 * and only then builds the rows and sends them. Three reports share one path for the period and
 * branch questions, the others ask their own, and all of them end in sendTo. An unanswered
 * question returns before any row is built. The builders get a Progress through which they write
 * on the desk's strip and look for a cancel.
 */
#include "pos/admin/reports/entries.hpp"

#include "ground/export/screens/output.hpp"
#include "ground/ui/desk.hpp"
#include "pos/admin/reports/exports.hpp"
#include "pos/export/export_dialog.hpp"
#include "pos/questions/date_question.hpp"
#include "pos/questions/report_questions.hpp"
#include "pos/till/till.hpp"

namespace pos {
namespace {

using Rows = std::function<listing::Listing(const Progress& progress)>;

constexpr int rowsBetweenLooks = 50;

/// Asks where the rows go, last and before anything is read, and sends them there.
void sendTo(Till& till, const Rows& rows, const QString& waitText = {}) {
    const std::optional<listing::Destination> destination = askExportDestination(till);
    if (!destination)
        return;
    ui::Desk& desk = till.desk();
    // The count lives inside the closure and starts at 0 for each export, so the keyboard is
    // looked at on calls 1, 51, 101 and so on, and the calls between return false at once. It
    // counts calls, not rows, so a builder has to call it once per row to keep that pace.
    const Progress progress{
        .show = [&desk](const QString& text) { desk.showOnStrip(text, 0, 1); },
        // A look at the keyboard repaints the screen: every row would slow a long export down.
        .cancelled = [&desk, rows = 0]() mutable { return rows++ % rowsBetweenLooks == 0 && desk.cancelConfirmed(); },
    };
    if (!waitText.isEmpty())
        progress.show(waitText);
    // A builder that sees a cancel stops by returning what it has gathered so far, so a cancelled
    // export still sends those rows.
    const listing::Listing listing = rows(progress);
    desk.clearStrip();
    listing::sendListing(till, listing, *destination);
}

constexpr auto waitText = "Exportando Datos...Por Favor Espere";

/// A period and its branches, for the two day summaries and the papers.
template <class Build>
void exportPeriod(Till& till, const QString& question, Build build) {
    const std::optional<Days> days = askReportDays(till, question);
    if (!days)
        return;
    const std::optional<Branches> branches = askReportBranches(till);
    if (!branches)
        return;
    // The period and the branches are captured by reference, which holds because sendTo runs the
    // builder before it returns.
    sendTo(till, [&](const Progress& progress) { return build(*days, *branches, progress); });
}

} // namespace

void exportDiscriminatedDaySummary(Till& till) {
    exportPeriod(till, "Resumen del día (discriminado)", [&](Days days, Branches branches, const Progress&) {
        return discriminatedDaySummary(till.db, days, branches);
    });
}

void exportCompleteDaySummary(Till& till) {
    exportPeriod(till, "Resumen del día (completo)", [&](Days days, Branches branches, const Progress&) {
        return completeDaySummary(till.db, days, branches);
    });
}

void exportPaymentPapers(Till& till) {
    exportPeriod(till, "Papeles de pago", [&](Days days, Branches branches, const Progress& progress) {
        return paymentPapers(till.db, days, branches, progress);
    });
}

void exportTillInterventions(Till& till) {
    const QDate day = askReportDate(till, "Intervenciones en puesto de ventas");
    if (day.isNull())
        return;
    if (const std::optional<Branches> branches = askReportBranches(till))
        sendTo(till, [&](const Progress&) { return tillInterventions(till.db, day, *branches); });
}

void exportSalesPerUser(Till& till) {
    const QDate first = askReportDate(till, "Ingrese fecha inicial");
    // A null date is how an unanswered date question arrives here.
    if (first.isNull())
        return;
    const QDate last = askReportDate(till, "Ingrese fecha final");
    if (last.isNull())
        return;
    // A period of one day passes, since both dates are then equal. From the 5th to the 4th is
    // refused before the destination is asked.
    if (last < first)
        return till.person.tell("El período ingresado es inválido", "KAVPOS");
    sendTo(till, [&](const Progress&) { return salesPerUser(till.db, {first, last}); });
}

void exportPreInvoicing(Till& till) {
    const QDate day = askReportDate(till, "PreFacturación del día");
    if (day.isNull())
        return;
    if (const std::optional<Branches> branches = askReportBranches(till)) {
        sendTo(
            till, [&](const Progress& progress) { return preInvoicing(till.db, day, *branches, progress); }, waitText);
    }
}

void exportRollOperations(Till& till) {
    const std::optional<TypedReference> roll = askRollReference(till);
    // A number of zero or less ends the export like an unanswered question.
    if (!roll || roll->number <= 0)
        return;
    sendTo(
        till, [&](const Progress& progress) { return rollOperations(till.db, roll->series, roll->number, progress); },
        waitText);
}

void exportWorkstationOperations(Till& till) {
    const QDate day = askReportDate(till, "Operaciones del POS del día");
    if (day.isNull())
        return;
    // The name is cut to ten characters, the width of the "Puesto" column, and the cut name is
    // also what the headers are matched against.
    const QString workstation = till.workstation.left(10);
    sendTo(
        till, [&](const Progress& progress) { return workstationOperations(till.db, workstation, day, progress); },
        waitText);
}

void exportDocumentOperations(Till& till) {
    const std::optional<TypedReference> document = askDocumentReference(till);
    if (!document || document->number <= 0)
        return;
    sendTo(
        till,
        [&](const Progress& progress) {
            return documentOperations(till.db, DocumentKey{document->series, document->number}, progress);
        },
        waitText);
}

} // namespace pos

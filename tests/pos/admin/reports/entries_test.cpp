/*
 * Walks through the questions that come before each report export: period, branch, document or
 * roll, and output file. An export runs after its questions are answered, and leaving one ends it
 * without a file. The fixture stores the day first and works in a temporary folder, so listing
 * that folder shows whether anything was written.
 */
#include "pos/admin/reports/entries.hpp"
#include "pos/questions/report_questions.hpp"
#include "tests/pos/admin/reports/day_of_sales.hpp"

namespace pos {
namespace {

using testing::ElementsAre;
using testing::Optional;

using namespace ui;

constexpr auto exportDialog = "Exportación a un archivo";

struct Entries : DayOfSales {
    Entries() { sellTheDay(); }

    // Takes the export as a plain function and captures the pointer by value, so the started job
    // does not depend on this call's argument.
    ScriptedOperator& runs(void (*module)(Till&)) {
        return cashier.starts([this, module] { module(till); });
    }
};

TEST_F(Entries, AnExportAsksItsPeriodBranchAndOutputBeforeItReads) {
    runs(exportDiscriminatedDaySummary).sees("Resumen del día (discriminado)").press({Enter, Enter});
    cashier.sees("Indique la sucursal del reporte").reads("no se filtrará").press(Backspace).press(Enter);
    cashier.sees(exportDialog).press(Enter).enters("resumen").isDone();
    const QStringList rows = readBack("resumen.xls", "preserve");
    // A profile with an unknown means still shows its code, 77, while a missing profile gives 0.
    // The daily summary puts both under 0.
    EXPECT_THAT(only(rows, {"TIPO", "NUMERO", "MEDIO", "TOTAL"}).first(2),
                ElementsAre("FACTAA|1|77|55.00", "FACTAA|1|0|10.00"));
    // The heading and nine rows, which matches the two, four and three lines of the day's three
    // documents, the voided one included.
    EXPECT_EQ(rows.size(), 10);

    // Each question left ends it, with nothing written.
    QFile::remove("resumen.xls");
    runs(exportCompleteDaySummary).sees("Resumen del día (completo)").press(Esc).isDone();
    // Here the second date is emptied, and an empty answer ends the export just as Esc does.
    runs(exportCompleteDaySummary).sees("Resumen del día (completo)").press({Enter, Backspace, Enter}).isDone();
    runs(exportCompleteDaySummary)
        .sees("Resumen del día (completo)")
        .press({Enter, Enter})
        .sees("Pregunta por sucursal")
        .press(Esc)
        .isDone();
    runs(exportTillInterventions)
        .sees("Intervenciones en puesto de ventas")
        .press(Enter)
        .sees("Pregunta por sucursal")
        .press(Enter);
    cashier.sees(exportDialog).press(Esc).isDone();
    EXPECT_TRUE(QDir().entryList(QDir::Files).isEmpty());
}

TEST_F(Entries, TheBranchQuestionLooksTheBranchUpAndTellsAllBranchesFromNone) {
    std::optional<Branches> chosen;
    const auto asks = [&]() -> ScriptedOperator& {
        return cashier.starts([&] { chosen = askReportBranches(till); }).sees("Pregunta por sucursal");
    };
    asks().press(Enter).isDone();
    // Enter alone accepts the proposed branch, the till's own, as a range of one.
    EXPECT_EQ(chosen->first, 1);
    EXPECT_EQ(chosen->last, 1);

    asks().press(Backspace).types("7").press(Enter).acknowledges("La sucursal no se encuentra");
    cashier.sees("Pregunta por sucursal").press(Backspace).types("2").press(Enter).isDone();
    EXPECT_EQ(chosen->first, 2);
    EXPECT_EQ(chosen->last, 2);

    asks().press(F4).sees("Selección de sucursal").press(Esc).sees("Pregunta por sucursal").press(Enter).isDone();
    // Leaving the branch list without a pick clears the proposed branch, so Enter now means all of
    // them, 0 to 999. Esc on the question itself gives no value at all, which callers must tell
    // apart from all branches.
    EXPECT_EQ(chosen->first, 0);
    EXPECT_EQ(chosen->last, 999);
    asks().press(Esc).isDone();
    EXPECT_FALSE(chosen);
}

TEST_F(Entries, TheRollAndDocumentQuestionsGiveBackWhatWasTyped) {
    std::optional<TypedReference> typed;
    cashier.starts([&] { typed = askDocumentReference(till); })
        .sees("Datos del Documento")
        .enters("tickaa")
        .enters("1234567")
        .isDone();
    // The series comes back as typed, without being put in capitals.
    EXPECT_EQ(typed->series, "tickaa");
    EXPECT_EQ(typed->number, 1234567);
    cashier.starts([&] { typed = askRollReference(till); }).sees("Datos del Rollo").press({Enter, Enter}).isDone();
    // Empty answers still return a reference, with number 0; the document export below ends on
    // such a reference without writing.
    EXPECT_EQ(typed->number, 0);

    runs(exportDocumentOperations).sees("Datos del Documento").press({Enter, Enter}).isDone();
    runs(exportRollOperations).sees("Datos del Rollo").press(Esc).isDone();
    EXPECT_TRUE(QDir().entryList(QDir::Files).isEmpty());
}

TEST_F(Entries, SalesPerUserRefuseAPeriodThatEndsBeforeItStarts) {
    runs(exportSalesPerUser).sees("Ingrese fecha inicial").press(Enter).sees("Ingrese fecha final");
    // The start was left at the proposed day, 16/03/26, so an end on the 15th is refused.
    cashier.press(Backspace).types("150326").press(Enter).acknowledges("El período ingresado es inválido").isDone();
}

TEST_F(Entries, ALongExportLeftWithEscWritesTheRowsReadSoFar) {
    runs(exportPaymentPapers).sees("Papeles de pago").press({Enter, Enter}).sees("Pregunta por sucursal");
    // Esc is queued together with the file name, so that it is already waiting when the export
    // starts to read.
    cashier.press(Enter).sees(exportDialog).typesAhead({"\npapeles\n", Esc});
    cashier.answers("¿Cancela el programa?", Answer::Yes).isDone();
    // The heading and one row, out of the four payments stored for the day: answering Yes stops
    // the reading but keeps what was read.
    EXPECT_EQ(readBack("papeles.xls", "preserve").size(), 2);
}

} // namespace
} // namespace pos

/*
 * Checks that a two-page preview stops at its last page, survives a failed print and closes after
 * a successful one.
 */
#include "ground/ui/viewers/preview.hpp"
#include "tests/support/till/counter_test.hpp"

namespace {

using Viewers = CounterTest;

TEST_F(Viewers, APreviewTurnsPagesAndStaysOpenWhenPrintingFails) {
    const report::Page page{{80, 120}, {report::Text{{4, 4, 72, 6}, "Cierre de caja"}}};
    const report::Document document{"Cierre", {page, page}};
    cashier.starts([&] { ui::preview(till, document); }).sees("Vista previa").press({PageDown, PageDown});
    printer.failure = "Sin papel";
    cashier.reads("página 2 de 2").press(F10).acknowledges("Sin papel");
    printer.failure.reset();
    cashier.press(F10).isDone();
    // The failed attempt leaves no document behind, so just the second F10 counts.
    EXPECT_EQ(printer.documents.size(), 1U);
}

} // namespace

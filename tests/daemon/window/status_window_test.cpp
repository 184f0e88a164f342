#include "daemon/window/status_window.hpp"
#include "tests/support/daemon/posting_test.hpp"
#include "tests/support/operator/scripted_operator.hpp"

namespace noctar {
namespace {

using namespace std::chrono_literals;

class StatusWindow : public PostingTest {
protected:
    ui::Desk desk{(ensureApplication(), clock), "Demonio", officeNumbers};
    Context server{db, clock, settings, desk, printer, random, "SERVIDOR"};
    ScriptedOperator keeper{desk, clock, &db};
};

TEST_F(StatusWindow, ShowsTheWorkAndStopsFromTheKeyboard) {
    sale().line(goods(100)).confirmed();
    keeper.starts([this] { runInWindow(server, {}, [] { return false; }); }).sees("Demonio del Zorvik");
    EXPECT_EQ(keeper.status(), "El Demonio hace una Pausa . . .");
    keeper.reads("TICKAA 1").waits(10s);
    EXPECT_EQ(keeper.status(), "El Demonio Descansa . . .");

    const DocumentKey ticket = sale().line(goods(100)).paid(paper::cash, 100).confirmed();
    keeper.waits(70s);
    EXPECT_EQ(statusOf(context, ticket), SaleStatus::Posted);
    EXPECT_EQ(keeper.field("Comprobantes procesados"), "3");

    keeper.types("666").answers("Este Programa no debe ser Detenido", Answer::No).waits(3s).isDone();
}

} // namespace
} // namespace noctar

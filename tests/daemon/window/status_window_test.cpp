#include "backoffice/registry.hpp"
#include "daemon/noctar.hpp"
#include "schema/credit_terms.hpp"
#include "shop/company/identity.hpp"
#include "tests/support/daemon/posting_test.hpp"
#include "tools/harness/operator/scripted_operator.hpp"

#include <QRegularExpression>

namespace noctar {
namespace {

using namespace std::chrono_literals;

class StatusWindow : public PostingTest {
protected:
    static constexpr int costList = 0; ///< where the cost of a sale is looked up
    ui::Desk desk{(ensureApplication(), clock), "Demonio", tillNumbers};
    Context server{db, clock, settings, desk, printer, random, "SERVIDOR"};
    ScriptedOperator keeper{desk, clock, &db};
};

TEST_F(StatusWindow, ShowsTheWorkAndStopsFromTheKeyboard) {
    sale().line(goods(100)).confirmed();
    const QString started = clock.now().toString("dd/MM/yyyy HH:mm:ss"); // the system's one way to write a date
    keeper.starts([this] { runInWindow(server, {}, backOffice(server), [] { return false; }); })
        .sees("Demonio del Zorvik");
    EXPECT_EQ(keeper.field("En marcha desde"), started);
    EXPECT_EQ(keeper.status(), "El Demonio hace una Pausa . . .");
    keeper.reads("TICKAA 1").waits(10s);
    EXPECT_EQ(keeper.status(), "El Demonio Descansa . . .");

    const DocumentKey ticket = sale().line(goods(100)).paid(paper::cash, 100).confirmed();
    keeper.waits(70s);
    EXPECT_EQ(statusOf(context, ticket), SaleStatus::Posted);
    EXPECT_EQ(keeper.field("Comprobantes procesados"), "3");

    keeper.types("666").answers("Este Programa no debe ser Detenido", Answer::No).waits(3s).isDone();
}

// A scanned code with 666 in it may reach the window of a daemon that shares the display: nobody answers its question,
// and once the box has waited as long as the daemon's other boxes do, the posting goes on.
TEST_F(StatusWindow, AStopQuestionThatNobodyAnswersLetsThePostingGoOn) {
    keeper.starts([this] { runInWindow(server, {}, backOffice(server), [] { return false; }); })
        .sees("Demonio del Zorvik");
    keeper.types("666").sees("Este Programa no debe ser Detenido").waits(Message::unattended);
    keeper.sees("Demonio del Zorvik");
    const DocumentKey ticket = sale().line(goods(100)).paid(paper::cash, 100).confirmed();
    keeper.waits(70s);
    EXPECT_EQ(statusOf(context, ticket), SaleStatus::Posted);
    keeper.types("666").answers("Este Programa no debe ser Detenido", Answer::No).waits(3s).isDone();
}

TEST_F(StatusWindow, ItsMenuOffersTheFormsThatItsUserHolds) {
    constexpr int menu = backoffice::backOfficeMenu;
    shop.menu(menu, "Oficina").option("Medidas", "tmedida").option("Nada", "tnada").option("Colores", "tcolor");
    // The daemon's user, whom nobody but the daemon binds to its workstation, and only once it has started.
    shop.user(daemonUser, "DEMONIO").right(menu, 1).right(menu, 2);
    keeper.starts([this] { runInWindow(server, {}, backOffice(server), [] { return false; }); })
        .sees("Demonio del Zorvik")
        .reads("DEMONIO");
    keeper.press(alt('O')).sees("Oficina");
    EXPECT_THAT(keeper.rows(), testing::ElementsAre("Tablas de códigos: Medidas"));
    keeper.picks("Medidas").sees("Medidas").press(Esc).sees("Demonio del Zorvik");
    keeper.types("666").answers("Este Programa no debe ser Detenido", Answer::No).waits(3s).isDone();
}

// Inside the daemon's window as anywhere, a new due-date profile whose lines do not add up is left with one press of
// Cerrar and one question, whose first answer, taken by Enter, is to keep it. Esc from its header leaves what was never
// confirmed at once.
TEST_F(StatusWindow, ANewProfileIsLeftWithOnePressAndOneQuestion) {
    constexpr int menu = backoffice::backOfficeMenu;
    const QString form = "Perfiles de Vencimientos";
    const QString discard = "¿Descarta modificaciones? (S/N)";
    shop.menu(menu, "Oficina").option("Perfiles", "tkplazo");
    shop.user(daemonUser, "DEMONIO").right(menu, 1);
    keeper.starts([this] { runInWindow(server, {}, backOffice(server), [] { return false; }); })
        .sees("Demonio del Zorvik");
    const auto opensTheForm = [&]() -> ScriptedOperator& {
        return keeper.press(alt('O')).sees("Oficina").picks("Condiciones de venta: " + form).sees(form);
    };

    opensTheForm().enters("5").enters("Tres pagos").press(Enter).enters("1").press(alt('C'));
    keeper.enters("30").enters("50").clicks("Cerrar").acknowledges("Los Porcentajes Deben Sumar 100");
    keeper.sees(discard).press(Enter).sees(form);
    EXPECT_EQ(keeper.field("Perfil de Vencimientos"), "5");
    keeper.clicks("Cerrar").acknowledges("Los Porcentajes Deben Sumar 100");
    keeper.answers(discard, Answer::Yes).sees("Demonio del Zorvik");

    opensTheForm().enters("6").enters("Dos pagos").press(Esc).sees("Demonio del Zorvik");
    EXPECT_FALSE(db.find(PERFIL, 5));
    EXPECT_FALSE(db.find(PERFIL, 6));
    keeper.types("666").answers("Este Programa no debe ser Detenido", Answer::No).waits(3s).isDone();
}

// A row that the posting needs is held by another program, which may be a clerk gone for lunch: the window says what
// the daemon waits for, and after its patience the sale is left for the next pass.
TEST_F(StatusWindow, SaysWhatItWaitsForAndLeavesASaleWhoseRowStaysHeldForTheNextPass) {
    settings.setLocals("espera_bloqueo", Decimal(30));
    const DocumentKey ticket = sale().line(goods(100)).paid(paper::cash, 100).confirmed();
    bool held = true;
    QStringList said;
    db.observe([&](std::string_view sql) {
        if (!held || !QString::fromUtf8(sql).contains("PRODUC", Qt::CaseInsensitive))
            return;
        said << keeper.status();
        throw db::LockTimeout("55P03", "held");
    });
    keeper.starts([this] { runInWindow(server, {}, backOffice(server), [] { return false; }); })
        .sees("Demonio del Zorvik");
    const QRegularExpression waitSaid("^Desde las 10:00:00, [A-Z]+ 1 espera una fila que otro programa tiene tomada$");
    EXPECT_TRUE(std::ranges::any_of(said, [&](const QString& status) { return waitSaid.match(status).hasMatch(); }))
        << said.join('\n').toStdString();
    EXPECT_FALSE(said.value(1).startsWith("Desde")) << "a short wait is not worth a word";
    keeper.reads("Esperan una fila tomada: ").doesNotRead("Desde las");
    EXPECT_EQ(statusOf(context, ticket), SaleStatus::Confirmed);

    held = false;
    keeper.waits(70s);
    EXPECT_EQ(statusOf(context, ticket), SaleStatus::Posted);
    keeper.doesNotRead("Esperan una fila tomada");
    keeper.types("666").answers("Este Programa no debe ser Detenido", Answer::No).waits(3s).isDone();
}

TEST_F(StatusWindow, AMissingPriceIsTakenIntoTheListWhileTheTillsGoOnSelling) {
    shop.costCriterion("PREC");
    shop.product(200, "SIN PRECIO");
    const DocumentKey ticket = sale().sells(200, 1, 50).paid(paper::cash, 61).confirmed();
    keeper.starts([this] { runInWindow(server, {}, backOffice(server), [] { return false; }); })
        .sees("Prompt para altas de Precios");
    keeper.press({Down, Enter}).sees("Precios Parametrizada").enters("COSTOS").enters("1");
    keeper.enters("4101").enters("1").enters("1").press({Enter, Enter}).types("30");

    db::Database tillsOwn(scratch.source());
    Context till{tillsOwn, clock, settings, person, printer, random, "CAJA1"};
    const DocumentKey next = StoredSale(till, session).sells(200, 2, 50).paid(paper::cash, 122).confirmed();
    EXPECT_EQ(statusOf(till, ticket), SaleStatus::Confirmed);
    EXPECT_THAT(documents(), IsEmpty());

    keeper.press({Enter, Esc, Esc, Esc}).sees("Demonio del Zorvik").waits(80s);
    EXPECT_EQ(statusOf(context, ticket), SaleStatus::Posted);
    EXPECT_EQ(statusOf(context, next), SaleStatus::Posted);
    EXPECT_EQ(ledger(seed::accounts::costOfSales), 3 * 30);
}

TEST_F(StatusWindow, APriceForThisOnceIsAskedInEachCurrencyAndNotKept) {
    shop.costCriterion("PREC");
    shop.priceList(costList);
    shop.product(200, "SIN PRECIO").inList(costList).vat(22);
    const DocumentKey ticket = sale().sells(200, 2, 50).paid(paper::cash, 122).confirmed();
    keeper.starts([this] { runInWindow(server, {}, backOffice(server), [] { return false; }); });
    for (const auto& [currency, price] : {std::pair{"PESO URUGUAYO", "40"}, {"DÓLAR", "1"}}) {
        keeper.sees("Prompt para altas de Precios").press(Enter);
        keeper.sees("Ingreso Ocasional de un Precio").reads(currency).enters(price);
    }
    EXPECT_EQ(statusOf(context, ticket), SaleStatus::Posted);
    EXPECT_EQ(ledger(seed::accounts::costOfSales), 80);
    EXPECT_FALSE(db.from(FECHAP).key(costList, 200).exists());
}

} // namespace
} // namespace noctar

#include "pos/main/lock_waits.hpp"

#include "ground/ui/kit.hpp"
#include "pos/sale/pipeline/screens/wait_screen.hpp"
#include "pos/sale/promotions/prize_draw.hpp"
#include "schema/numbering.hpp"
#include "schema/payments.hpp"
#include "schema/promotions.hpp"
#include "schema/sales.hpp"
#include "tests/support/till/counter_test.hpp"
#include "tools/harness/counter/titles.hpp"
#include "tools/sales/stored_sale.hpp"

#include <optional>

namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;

constexpr qint64 yerba = 100;

/// Whether the key is on show, as "F10 Continuar", among what a screen shows.
bool offersKey(const QStringList& shown, const QString& key) {
    return std::ranges::any_of(shown, [&](const QString& text) { return text.startsWith(key + ' '); });
}

/// What the cashier reads while Noctar holds a row of the table, from that moment on.
QString stripOfAWait(const db::Database& db, const QString& table, const QDateTime& since) {
    const QString held =
        db.dialect() == db::Dialect::Sqlite ? "Base de datos reservada" : "Registro de " + table + " reservado";
    return held + " por Noctar en SERVIDOR desde las " + since.toString("HH:mm:ss") + ". Esc abandona la espera.";
}

/// The daemon holds the first prize line of the promotion while the cashier's ticket draws: on a server that row, on
/// SQLite the whole file.
class LockWaits : public CounterTest {
protected:
    LockWaits() {
        shop.product(yerba);
        shop.prizePromotion(1, PrizeKind::Direct).from(100, 100).prize("MATE", 31);
        ticket = StoredSale(till, till.session).line({.product = yerba, .price = 200}).recorded();
        daemon.introduce("Noctar en SERVIDOR");
        held.emplace(daemon);
        std::ignore = daemon.findForUpdate(PREPOS, 1, 1);
    }

    /// The ticket's turn in the prize draw, run by a key of a screen as the sale runs it.
    ScriptedOperator& draws() {
        return cashier.starts([this] {
            ui::Panel panel(till, "Sorteo");
            panel.key(ui::F2, "Sortear", [&] { wins = pos::enterPrizePromotions(till, ticket).size(); });
            panel.key(ui::F3, "Reponer", [&] { till.db.transact([&] { restock(till.db); }); });
            panel.run();
        });
    }

    static void restock(db::Database& database) {
        database.update(database.findForUpdate(PREPOS, 1, 1)->add(PREPOS.PromLiTot, 1));
    }

    std::vector<int> awarded() { return db.from(PREPOS).orderByKey().values(PREPOS.PromLiAsig); }
    std::vector<int> stock() { return db.from(PREPOS).orderByKey().values(PREPOS.PromLiTot); }

    [[nodiscard]] QString expectedStrip() const { return stripOfAWait(db, "PREPOS", clock.now()); }

    db::Database daemon{scratch.source()};
    std::optional<db::Transaction> held;
    const pos::LockWaits waits{till};
    DocumentKey ticket;
    std::optional<std::size_t> wins;
};

TEST_F(LockWaits, TheCashierSeesWhoHoldsTheRowAndEscGivesTheDrawUp) {
    const QString told = expectedStrip();
    draws().sees("Sorteo").press(ui::F2);
    EXPECT_EQ(cashier.strip(), told);
    cashier.waits(300ms);
    EXPECT_EQ(cashier.strip(), told) << "the wait goes on, and says since when";

    cashier.press(ui::Esc);
    EXPECT_EQ(wins, 0U) << "the draw gave up, and the sale goes on";
    EXPECT_EQ(cashier.strip(), "");
    cashier.sees("Sorteo");
    held.reset();
    EXPECT_THAT(awarded(), ElementsAre(0));
    EXPECT_THAT(db.from(PRAPOS).all(), IsEmpty());
}

TEST_F(LockWaits, TheTillGoesOnOnceTheRowIsFree) {
    const QString told = expectedStrip();
    draws().sees("Sorteo").press(ui::F2);
    EXPECT_EQ(cashier.strip(), told);
    restock(daemon);
    held->commit();
    held.reset();
    cashier.waits(200ms);

    EXPECT_EQ(wins, 1U);
    EXPECT_EQ(cashier.strip(), "");
    EXPECT_THAT(awarded(), ElementsAre(2)) << "two prizes of 100 for a ticket of 200";
    EXPECT_THAT(stock(), ElementsAre(32));
    cashier.sees("Sorteo").press(ui::Esc).isDone();
}

TEST_F(LockWaits, EscLeavesTheCommandThatWaitedAndTheScreenGoesOn) {
    const QString told = expectedStrip();
    draws().sees("Sorteo").press(ui::F3);
    EXPECT_EQ(cashier.strip(), told);
    cashier.press(ui::Esc);
    EXPECT_EQ(cashier.strip(), "");
    cashier.sees("Sorteo");
    held.reset();
    EXPECT_THAT(stock(), ElementsAre(31)) << "nothing of the command is kept";
    cashier.press(ui::F3);
    EXPECT_THAT(stock(), ElementsAre(32)) << "the screen takes commands again";
    cashier.press(ui::Esc).isDone();
}

/// Another program holds the tickets' number range while the cashier rings up a sale, whose first line draws the
/// ticket's number once the next product is scanned: on a server that row, on SQLite the whole file.
class NumberRangeWaits : public CounterTest {
protected:
    NumberRangeWaits() {
        shop.product(yerba).price(100);
        cashier.starts([&] { pos::runWaitScreen(till); }).sees(titles::waiting);
        startQuickSale().scans("100");
        other.introduce("Noctar en SERVIDOR");
        held.emplace(other);
        std::ignore = other.from(VTIPSUC).key(QString("TICK")).forUpdate().all();
    }

    [[nodiscard]] QString expectedStrip() const { return stripOfAWait(db, "VTIPSUC", clock.now()); }

    std::vector<int> lastUsed() { return db.from(VTIPSUC).key(QString("TICK")).values(VTIPSUC.CAESUltNum); }
    std::vector<qint64> storedLines() { return db.from(KVENTA1).orderByKey().values(KVENTA1.Cod_prod); }

    db::Database other{scratch.source()};
    std::optional<db::Transaction> held;
    const pos::LockWaits waits{till};
};

TEST_F(NumberRangeWaits, TheSaleWaitsForAsLongAsTheRangeIsHeldAndGoesOnOnceItIsFree) {
    const std::vector<int> before = lastUsed();
    const QString told = expectedStrip();
    cashier.scans("100");
    EXPECT_EQ(cashier.strip(), told);
    cashier.waits(400ms); // each turn is an attempt that waits a second
    EXPECT_EQ(cashier.strip(), told) << "no bound ends the wait";

    held.reset();
    cashier.waits(200ms);
    EXPECT_EQ(cashier.strip(), "");
    cashier.sees(titles::console);
    EXPECT_THAT(storedLines(), ElementsAre(yerba));
    EXPECT_NE(lastUsed(), before) << "the ticket drew its number";
}

TEST_F(NumberRangeWaits, EscGivesTheLineUpAndTheSaleGoesOn) {
    const std::vector<int> before = lastUsed();
    const QString told = expectedStrip();
    cashier.scans("100");
    EXPECT_EQ(cashier.strip(), told);
    cashier.press(ui::Esc);
    EXPECT_EQ(cashier.strip(), "");
    cashier.sees("Se dejó de esperar: " + told.section(" desde las ", 0, 0))
        .reads("no se guardó y no está en la venta: páselo de nuevo");
    // Over the sale as it stands, the code that was sought back in its field, no longer sought.
    const QStringList beneath = cashier.sight().beneath;
    EXPECT_THAT(beneath, Not(Contains("Buscando el producto…")));
    EXPECT_TRUE(offersKey(beneath, "F10"));
    cashier.press(ui::Enter);
    cashier.sees(titles::console);
    held.reset();
    EXPECT_THAT(storedLines(), IsEmpty());
    EXPECT_EQ(lastUsed(), before) << "no number was drawn";

    EXPECT_EQ(cashier.field("Sub Total"), "$ 0,00") << "the product that was being stored is given up with its line";
    cashier.press(ui::Enter).scans("100"); // the code typed last is still in its field
    EXPECT_THAT(storedLines(), ElementsAre(yerba));
}

/// Another program holds the ticket's row as the cashier pays: on a server that row alone.
class ConfirmationWaits : public CounterTest {
protected:
    void SetUp() override {
        if (testEngine() != tools::Engine::Postgres)
            GTEST_SKIP() << "on SQLite the payment before it waits for the file already";
        shop.product(yerba).price(100).vat(22);
        cashier.starts([&] { pos::runWaitScreen(till); }).sees(titles::waiting);
        startQuickSale().scans("100").press(ui::F10).sees("Pago en caja");
        other.introduce("Noctar en SERVIDOR");
        held.emplace(other);
        ASSERT_TRUE(other.findForUpdate(KVENTA, QString("TICKAA"), 1));
    }

    db::Database other{scratch.source()};
    std::optional<db::Transaction> held;
    const pos::LockWaits waits{till};
};

// Given up with Esc, the confirmation is taken back whole: the cashier reads that the sale stays pending with its
// payment, for F7, and the till waits for the next customer.
TEST_F(ConfirmationWaits, EscAtTheConfirmationLeavesTheSalePendingAndSaysSo) {
    cashier.enters("122");
    EXPECT_EQ(cashier.strip(), stripOfAWait(db, "KVENTA", clock.now()));
    cashier.press(ui::Esc)
        .sees("Se dejó de esperar: Registro de KVENTA reservado por Noctar en SERVIDOR")
        .reads("La venta TICKAA 1 no quedó confirmada: queda pendiente con los pagos ya tomados. Levántela con F7");
    // Over the screen that waits for the next customer, with its text and its keys, as the till goes on there.
    const QStringList beneath = cashier.sight().beneath;
    EXPECT_THAT(beneath, Contains("Siguiente cliente..."));
    EXPECT_TRUE(offersKey(beneath, "F7"));
    cashier.press(ui::Enter);
    cashier.sees(titles::waiting).reads("Modo caja");
    held.reset();
    EXPECT_EQ(db.findOrBlank(KVENTA, QString("TICKAA"), 1)[KVENTA.kvenstatus], SaleStatus::Pending);
    EXPECT_TRUE(db.from(KPAGO).key(QString("TICKAA"), 1).exists());
}

} // namespace

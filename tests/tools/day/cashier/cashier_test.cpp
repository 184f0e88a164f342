#include "tools/day/cashier/cashier.hpp"

#include "pos/till/options.hpp"
#include "schema/payments.hpp"
#include "schema/products.hpp"
#include "schema/sales.hpp"
#include "tests/support/database_test.hpp"
#include "tools/day/premises/premises.hpp"

#include <QDir>

namespace {

using testing::ElementsAre;

/// The first till of a day's shop, with its cashier at it.
class DayCashier : public DatabaseTest {
protected:
    DayCashier() {
        day::furnish(scratch.source(), QDir(scratch.path()), 1, scratch.path("printed"));
        pos::loadTillSettings(settings, scratch.path("kavpos.ini"));
        clock.set(QDateTime::currentDateTime());
    }

    /// The server drops the connection as the confirmation of the first sale that holds a payment begins.
    void dropsTheFirstConfirmationOfAPaidSale() {
        db.observe([this, paid = false](std::string_view sql) mutable {
            const QString statement = QString::fromUtf8(sql.data(), static_cast<qsizetype>(sql.size())).toLower();
            paid = paid || (statement.startsWith("insert") && statement.contains("kpago"));
            if (paid && !dropped && statement.contains(R"(update "kventa" set "kvenstatus")")) {
                dropped = true;
                throw db::ConnectionLost("57P01", "terminating connection due to administrator command");
            }
        });
    }

    QString barcodeOf(int product) { return db.findOrBlank(PRODUC, product)[PRODUC.ProdCodAlt]; }

    /// "TICKAA 1,EFEC,1,-100.00" for each payment row of the sale, as the cashier writes his takings.
    QStringList paymentsOf(const QString& ticket) {
        QStringList lines;
        for (const db::Row& row :
             db.from(KPAGO).key(ticket.section(' ', 0, 0), ticket.section(' ', 1).toInt()).orderByKey().all()) {
            lines << QStringList{ticket, QString(row[KPAGO.OpFiTipo]).trimmed(),
                                 QString::number(int(row[KPAGO.kCod_moned])), Decimal(row[KPAGO.kOpFiImpor]).format(2)}
                         .join(',');
        }
        return lines;
    }

    bool dropped = false;
    Counter counter{context, clock, day::workstationOf(1)};
    day::Cashier cashier{counter, 1};
};

// The goods brought back are refunded in cash; the connection is lost as the refund is confirmed, and the sale stays
// pending with its payment. The till asks again to give the money back when the cashier picks the sale up: he has
// given it already, and counts it once, as the till recorded it once.
TEST_F(DayCashier, CountsOnceTheRefundThatALostConfirmationShowsHimAgain) {
    SKIP_UNLESS_ON_SERVER();
    cashier.open();
    ASSERT_THAT(cashier.takings(), testing::IsEmpty());
    dropsTheFirstConfirmationOfAPaidSale();
    cashier.serve(
        {.items = {{barcodeOf(1001), -1}}, .tenders = {{.paper = paper::cash, .size = day::Tender::Size::Banknotes}}});
    db.observe({});
    ASSERT_TRUE(dropped);
    const QStringList takings = cashier.takings();
    cashier.close();

    ASSERT_EQ(takings.size(), 1) << takings.join('\n').toStdString();
    const QString ticket = takings[0].section(',', 0, 0);
    EXPECT_EQ(db.findOrBlank(KVENTA, ticket.section(' ', 0, 0), ticket.section(' ', 1).toInt())[KVENTA.kvenstatus],
              SaleStatus::Confirmed);
    EXPECT_THAT(paymentsOf(ticket), ElementsAre(takings[0]));
    EXPECT_TRUE(takings[0].contains(",EFEC,1,-")) << takings[0].toStdString();
}

/// The same till, printing on a print queue, whose printer tells at once what becomes of what it prints.
class DayCashierOnAQueue : public DayCashier {
protected:
    day::Cashier queued{counter, 1, true};
};

// What the till tells of a document that may have come out, of which it prints a copy, he reads over whatever is in
// front, and sells on.
TEST_F(DayCashierOnAQueue, ReadsOfADocumentInDoubtAndSellsOn) {
    queued.open();
    counter.till.person.showWhenIdle({.text = "No se sabe si salió el comprobante e-Ticket Serie AA Nro. 3: la "
                                              "impresora caja ya no puede decir si lo recibió. Se imprime una copia."});
    queued.serve(
        {.items = {{barcodeOf(1001), 1}}, .tenders = {{.paper = paper::cash, .size = day::Tender::Size::Banknotes}}});
    queued.close();
    EXPECT_EQ(queued.takings().size(), 1);
}

} // namespace

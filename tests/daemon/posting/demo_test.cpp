/*
 * Creates the demo shop in a temporary folder, stores one sale of every product in PRODPR, paid
 * with every paper in OFTIP both in the default currency and in dollars, then posts it and checks
 * that the resulting entries balance and that no debtor row lacks an account.
 */
#include "daemon/posting/posting.hpp"
#include "schema/ledger.hpp"
#include "schema/users.hpp"
#include "tests/support/database_test.hpp"
#include "tools/demo/demo.hpp"
#include "tools/sales/stored_sale.hpp"

#include <QTemporaryDir>

namespace {

using DemoPosting = DatabaseTest;

TEST_F(DemoPosting, HasAnAccountForEverythingThatCanBeSoldOrPaidWith) {
    const QTemporaryDir folder;
    const seed::Shop shop(context);
    demo::create(shop, folder.path());

    StoredSale sale(context, shop.session(db.from(USUARI).value(db::min(USUARI.UsuaCod))).key());
    sale.atBranch(demo::coastBranch);
    for (const qint64 product : db.from(PRODPR).distinct().values(PRODPR.Cod_prod))
        sale.sells(product, 1, 100);
    for (const QString& paper : db.from(OFTIP).values(OFTIP.OpFiTipo))
        sale.paid(paper, 5000).paid(paper, 20, dollarCurrency);
    const DocumentKey ticket = sale.confirmed();
    noctar::postSale(context, ticket);

    EXPECT_EQ(statusOf(context, ticket), SaleStatus::Posted);
    // A refusal would leave a row with another opening text, so this check also prints the
    // daemon's reason.
    EXPECT_THAT(db.from(AUDITO).values(AUDITO.AudiTexto),
                testing::Each(testing::AnyOf(HasText("Confirma: "), HasText("Cancel: "))));
    EXPECT_EQ(db.from(CABAST).where(CABAST.Tmn_debe > 0 && CABAST.Tmn_debe == CABAST.Tmn_haber).count(), 3)
        << "sales, their cost and the collection";
    EXPECT_EQ(db.from(DEUDOR).where(DEUDOR.Cod_imputa == 0).count(), 0);
}

} // namespace

/*
 * Sells one unit of each priced product of the demo shop in a single invoice and posts it, then
 * queries customers and payment types, to show that the demo data leaves none of them without an
 * account.
 */
#include "daemon/ledger/sales_entry.hpp"
#include "schema/documents.hpp"
#include "schema/instruments.hpp"
#include "schema/users.hpp"
#include "tests/support/database_test.hpp"
#include "tools/demo/demo.hpp"

#include <QTemporaryDir>

namespace noctar {
namespace {

using DemoLedger = DatabaseTest;

TEST_F(DemoLedger, HasAnAccountForEverythingThatCanBeSoldOrPaidWith) {
    const QTemporaryDir folder;
    demo::create(seed::Shop(context), folder.path());

    const DocumentKey invoice{"FCDOTAA", 1};
    db.insert(DOCUME, {{DOCUME.DocuTip, invoice.type},
                       {DOCUME.DocuNro, invoice.number},
                       {DOCUME.Nro_deudor, seed::generalPublic},
                       {DOCUME.DocuMoneda, nationalCurrency},
                       {DOCUME.DocuFchEmi, today},
                       {DOCUME.SucuCod, demo::coastBranch},
                       {DOCUME.DocuTotal, 1000}});
    db::Transaction transaction(db);
    int line = 0;
    // A product can be priced in several lists; without distinct() it would get a line for each of
    // them.
    for (const qint64 product : db.from(PRODPR).distinct().values(PRODPR.Cod_prod))
        db.insert(DOCULI, {{DOCULI.DocuTip, invoice.type},
                           {DOCULI.DocuNro, invoice.number},
                           {DOCULI.DocuNroLin, ++line},
                           {DOCULI.Cod_prod, product},
                           {DOCULI.DLinList, seed::pesoList},
                           {DOCULI.DocuCantid, 1},
                           {DOCULI.DocuNetoLi, 1}});
    Books books(context);
    pasiven2(books, invoice);
    transaction.commit();

    // A missing account does not stop a posting, it only leaves an audit text, so balanced entries
    // alone would not reveal it.
    EXPECT_THAT(db.from(AUDITO).values(AUDITO.AudiTexto), testing::IsEmpty());
    // Exactly two entries, equal on both sides and above zero. Amounts are not compared, because
    // the total of 1000 is fixed without regard to the lines.
    EXPECT_EQ(db.from(CABAST).where(CABAST.Tmn_debe > 0 && CABAST.Tmn_debe == CABAST.Tmn_haber).count(), 2);
    EXPECT_EQ(db.from(DEUDOR).where(DEUDOR.Cod_imputa == 0).count(), 0);
    // Refers to OFTIP, the table of the outer query, so it has a meaning just inside exists().
    const db::Query accounts = db.from(OFSTIM).where(OFSTIM.OpFiTipo == OFTIP.OpFiTipo);
    EXPECT_THAT(db.from(OFTIP).where(!db::exists(accounts)).values(OFTIP.OpFiTipo), testing::IsEmpty());
}

} // namespace
} // namespace noctar

/*
 * Gives the posting tests their shop, their sale lines and a way to read the results as text. The
 * constructor stores a product, a customer with credit and a house-credit profile; the line
 * builders make the goods, credits and returned orders of a ticket. post() and postInOneBatch()
 * run the daemon's posting on confirmed tickets. The remaining methods turn stored rows into short
 * strings in a fixed order, so that a test can compare whole lists.
 */
#include "tests/support/daemon/posting_test.hpp"

#include "daemon/receivables/due_rows.hpp"
#include "ground/core/dates.hpp"
#include "schema/all_tables.hpp"

namespace {

QString nameOf(const DocumentKey& document) {
    return document.type + ' ' + QString::number(document.number);
}

// Only the dollar is marked; an amount in any other currency appears as a bare number.
QString money(Decimal amount, int currency) {
    return (currency == dollarCurrency ? "U$S " : "") + amount.toString();
}

} // namespace

PostingTest::PostingTest() {
    db::Transaction transaction(db);
    shop.product(yerba, "YERBA 1KG").price("100.00");
    shop.customer(ana, "ANA").credit(50'000, 10'000);
    shop.takesCollections();
    shop.medium(1, "CRÉDITO DE LA CASA", MediumType::HouseCredit);
    shop.profile(in30Days).medium(1).due(30, 100);
    transaction.commit();
}

// The sign goes to the quantity and the size to the price: -50 becomes -1 unit at 50.
pos::SaleLine PostingTest::goods(Decimal amount, int currency, int profile) {
    return {
        .product = yerba, .quantity = amount.sign(), .currency = currency, .price = amount.abs(), .profile = profile};
}

// A positive amount gives a line of returned goods that names the invoice it credits: 30 becomes
// -1 unit at 30, in the national currency.
pos::SaleLine PostingTest::credit(Decimal amount, const DocumentKey& invoice, int profile) {
    pos::SaleLine line = goods(-amount, nationalCurrency, profile);
    line.source = invoice;
    return line;
}

// Here the minus sign sits in the price, unlike in goods(), and the quantity is left at its
// default.
pos::SaleLine PostingTest::givenBack(const DocumentKey& order, Decimal amount) {
    return {.kind = LineKind::OrderCollection,
            .product = seed::collectionProduct,
            .price = -amount,
            .profile = cashProfile,
            .source = order};
}

// Stores an order under the next number of this fixture and ties it to the debit by a due row
// whose VencOrden holds the full amount of the order.
DocumentKey PostingTest::orderToCollect(const DocumentKey& debit, QDate due, Decimal amount, int currency) {
    DocumentKey order = storeCollectionOrder(context, ++orders_, ana, amount, currency);
    db.insert(noctar::dueRow(debit, order, {due}).set(VENCIM.VencOrden, amount));
    return order;
}

// On failure the message shows the audit texts, where the reason for a refusal can be looked for.
DocumentKey PostingTest::post(StoredSale& ticket) {
    DocumentKey key = ticket.confirmed();
    EXPECT_EQ(noctar::postSale(context, key), noctar::PostingResult::Posted) << audit().join('\n').toStdString();
    return key;
}

std::vector<noctar::PostingResult> PostingTest::postInOneBatch(const std::vector<DocumentKey>& tickets) {
    std::vector<DocumentKey> sales;
    for (const DocumentKey& ticket : tickets) {
        // A ticket's fiscal documents go ahead of the ticket itself, so the results can outnumber
        // the tickets passed in.
        std::ranges::copy(fiscalDocumentsOf(context, ticket), std::back_inserter(sales));
        sales.push_back(ticket);
    }
    std::vector<noctar::PostingResult> results;
    noctar::SalesPosting posting(context, {},
                                 [&](const DocumentKey&, noctar::PostingResult result) { results.push_back(result); });
    // The whole list is announced before the first sale is posted. Results come through the
    // callback, so they are returned only after finish().
    posting.expect(sales);
    for (const DocumentKey& sale : sales)
        posting.post(sale);
    posting.finish();
    return results;
}

QStringList PostingTest::everythingPostedAlone(const std::vector<DocumentKey>& tickets) {
    // The rows are read while this transaction is open, and its end takes the postings back. The
    // same tickets can then be posted in one batch and compared with this text.
    const db::Transaction neverCommitted(db);
    for (const DocumentKey& ticket : tickets)
        EXPECT_EQ(noctar::postSale(context, ticket), noctar::PostingResult::Posted);
    return everything(false);
}

QStringList PostingTest::documents() {
    QStringList list;
    for (const db::Row& row : db.from(DOCUME).orderByKey().all()) {
        // Both signs of settlement must agree. A document marked as settled with 10 still pending
        // is listed as "10 pending", and one with nothing pending but another status as "0
        // pending".
        const bool settled = row[DOCUME.DocuStatus] == DocumentStatus::Settled && row[DOCUME.DocuPend] == 0;
        list << nameOf({row[DOCUME.DocuTip], row[DOCUME.DocuNro]}) + ": " +
                    money(row[DOCUME.DocuTotal], row[DOCUME.DocuMoneda]) + ", " +
                    (settled ? "settled" : row[DOCUME.DocuPend].toString() + " pending");
    }
    return list;
}

QStringList PostingTest::dueDates(const DocumentKey& document) {
    QStringList list;
    // Rows paid in full are left out. Those of one date come with the largest remainder first: 100
    // with 80 paid follows 50 with nothing paid.
    for (const db::Row& row : noctar::rowsOf(context, document)
                                  .where(VENCIM.DocuMonto != VENCIM.DocuPagado)
                                  .orderBy(VENCIM.DocuFchVto, db::descending(VENCIM.DocuMonto - VENCIM.DocuPagado))
                                  .all()) {
        // The associated document is named only when it differs from the one asked for.
        const DocumentKey associated = noctar::associatedOf(row);
        list << dates::format(row[VENCIM.DocuFchVto]) + ' ' +
                    (row[VENCIM.DocuMonto] - row[VENCIM.DocuPagado]).toString() +
                    (associated == document ? "" : ' ' + nameOf(associated));
    }
    return list;
}

QStringList PostingTest::instruments() {
    QStringList list;
    // The type, number and issuer together identify an instrument, so the join needs all three.
    // The list runs by associated document, with the key settling ties.
    for (const db::Row& row : db.from(OFMOV)
                                  .join(OPFI, OPFI.OpFiTipo == OFMOV.OpFiTipo && OPFI.OpFiNro == OFMOV.OpFiNro &&
                                                  OPFI.OpFiEmitNr == OFMOV.OpFiEmitNr)
                                  .orderBy(OFMOV.OpFiAsocTi, OFMOV.OpFiAsocNr)
                                  .orderByKey()
                                  .all()) {
        list << nameOf({row[OFMOV.OpFiAsocTi], row[OFMOV.OpFiAsocNr].toInt()}) + ": " + row[OFMOV.OpFiTipo] + ' ' +
                    money(row[OPFI.OpFiImport], row[OPFI.Cod_moneda]);
    }
    return list;
}

QStringList PostingTest::audit() {
    const std::vector<QString> texts = db.from(AUDITO).orderByKey().values(AUDITO.AudiTexto);
    return {texts.begin(), texts.end()};
}

// Debits add and credits subtract: a debit of 100 and a credit of 30 give 70, and an account
// without lines gives 0.
Decimal PostingTest::ledger(int account) {
    Decimal total;
    for (const db::Row& line : db.from(LINAST).where(LINAST.Cod_imputa == account).all())
        total += line[LINAST.Debe_haber] == Side::Debit ? line[LINAST.Imp_mn] : -line[LINAST.Imp_mn];
    return total;
}

// Walks the tables in the schema's order and their rows by key, so equal contents give equal
// lists. The audit can be left out, since its rows differ with the time and manner of posting.
QStringList PostingTest::everything(bool withAudit) {
    QStringList rows;
    for (const db::Table* table : schema::allTables()) {
        if (table == &AUDITO && !withAudit)
            continue;
        for (const db::Row& row : db.from(*table).orderByKey().all()) {
            QString text = table->tableName();
            // A column the row does not have adds nothing, not even the separator.
            for (const db::Column* column : table->columns())
                text += row.has(*column) ? '|' + row.value(*column).toString() : "";
            rows << text;
        }
    }
    return rows;
}

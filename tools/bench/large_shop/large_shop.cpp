#include "tools/bench/large_shop/large_shop.hpp"

#include "daemon/posting/posting.hpp"
#include "daemon/posting/posting_batch.hpp"
#include "daemon/stock/movement.hpp"
#include "pos/till/options.hpp"
#include "schema/documents.hpp"
#include "schema/instruments.hpp"
#include "schema/receivables.hpp"
#include "tools/certificate/company_certificate.hpp"
#include "tools/sales/stored_sale.hpp"

#include <QDeadlineTimer>

#include <map>
#include <thread>

namespace bench {
namespace {

constexpr int linesPerSale = 5;
constexpr int salesOfHistory = 200'000;
constexpr int daysOfHistory = 730;
constexpr qint64 barcodeBase = 7'730'000'000'000;

/// A column, and the SQL of its value in copy number `copy`, where %1 stands for the column itself.
using Varied = std::map<const db::Column*, QString>;

/// Adds copies 2 to `copies` of the rows of a table, or of those that pass `only`, an SQL condition. One statement does
/// in seconds what the builders would in an hour.
void multiply(db::Database& db, const db::Table& table, int copies, const Varied& varied, const QString& only = {}) {
    QStringList names;
    QStringList values;
    for (const db::Column* column : table.columns()) {
        names << db.quoted(column->name());
        values << (varied.contains(column) ? QString(varied.at(column)).replace("%1", names.back()) : names.back());
    }
    db.execSQL(QString("INSERT INTO %1 (%2) WITH RECURSIVE copies(copy) AS "
                       "(SELECT 2 UNION ALL SELECT copy + 1 FROM copies WHERE copy < %4) "
                       "SELECT %3 FROM copies CROSS JOIN %1%5")
                   .arg(db.quoted(table.tableName()), names.join(','), values.join(','), QString::number(copies),
                        only.isEmpty() ? QString() : " WHERE " + only));
}

} // namespace

// As in a shop: the server gathers statistics by itself, and SQLite has none. On SQLite the log is copied into the
// file and emptied, as a shop's is copied back every few megabytes, where it held the hundreds of megabytes just
// loaded, and nothing is on its way to the disk while something is timed. The database's own checkpointer may be
// copying the log at that moment, and a truncating checkpoint then does nothing and only says that it was busy: it
// is asked again until it has been done.
void LargeShop::settle() {
    if (db.dialect() != db::Dialect::Sqlite) {
        db.execSQL("ANALYZE");
        db::Database(scratch.harnessSource()).execSQL("CHECKPOINT"); // the server's administrator's
        return;
    }
    const QDeadlineTimer patience(std::chrono::minutes(1));
    while (db.execSQL("PRAGMA wal_checkpoint(TRUNCATE)").rows.at(0).at(0).toString() != "0") {
        if (patience.hasExpired())
            throw std::runtime_error("the shop's log could not be copied back into its file");
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

LargeShop::LargeShop(tools::Engine engine, Age age) : scratch(engine) {
    // A till's own files lie beside the shop, not in the folder that the bench runs in.
    settings.setLocals("statefolder", scratch.path());
    open();
    post(sell(1));
    if (age == Age::TwoYears)
        addHistory();
    buyBestSellers();
    if (age == Age::TwoYears)
        addPurchases();
    settle();
}

LargeShop& LargeShop::shared(tools::Engine engine) {
    // Each is a static of its own, so that it ends before the statics that building it made.
    if (engine == tools::Engine::Sqlite) {
        static LargeShop inFile(engine, Age::TwoYears);
        return inFile;
    }
    static LargeShop onServer(engine, Age::TwoYears);
    return onServer;
}

QString LargeShop::barcodeOf(int product) {
    return QString::number(barcodeBase + product);
}

QString LargeShop::documentOf(int customer) {
    return QString::number(1'000'000 + customer * 37);
}

QString LargeShop::surnameOf(int customer) {
    static const QStringList surnames{"ACOSTA",   "CABRERA", "FERNÁNDEZ", "GONZÁLEZ",
                                      "MARTÍNEZ", "NÚÑEZ",   "PEREIRA",   "SILVA"};
    return surnames[customer % surnames.size()];
}

void LargeShop::open() {
    pos::presetSettings(settings);
    pos::completeSettings(settings);
    db::Transaction transaction(db);
    const seed::Shop shop(context);
    seed::addEssentials(shop);
    addCatalogue();
    addCustomers();
    shop.barcodeTemplate("20&&&&&##.###?");
    shop.barcodeTemplate("68&&&&&$$$$$?");
    shop.roundsToPesos();
    shop.takesCollections();
    shop.dollar().official(40).buying(39).selling(41);
    shop.rate(indexedUnit).worth(6).index(6);
    shop.user(cashier, "CAJERA").worksAs(TillMode::Cashier);
    shop.workstation(till).boundTo(cashier);
    shop.workstation().boundTo(daemonUser);
    tools::certifyCompany(context, scratch.path("company"), "benchmark");
    session = shop.session(cashier).key();
    transaction.commit();
}

void LargeShop::addCatalogue() {
    const seed::Shop shop(context);
    shop.product(1, "YERBA MATE CAÑADA SUAVE").barcode(barcodeOf(1)).price(100).promotable();
    multiply(db, PRODUC, products,
             {{&PRODUC.Cod_prod, "copy"},
              {&PRODUC.Des_prod, "%1 || ' ' || copy"},
              {&PRODUC.ProdCodAlt, QString("CAST(%1 + copy AS text)").arg(barcodeBase)}});
    multiply(db, PRODPR, products, {{&PRODPR.Cod_prod, "copy"}, {&PRODPR.Precio_vig, "10 + copy % 500"}});
    multiply(db, FECHAP, products, {{&FECHAP.Cod_prod, "copy"}, {&FECHAP.Precio_lis, "10 + copy % 500"}});
}

void LargeShop::addCustomers() {
    db::Row row = db.find(DEUDOR, generalPublic).value();
    for (int customer = 1; customer <= customers; ++customer) {
        db.insert(row.set({{DEUDOR.Nro_deudor, customer},
                           {DEUDOR.Nom_deudor, surnameOf(customer) + " MARÍA " + QString::number(customer)},
                           {DEUDOR.Ruc_deudor, documentOf(customer)},
                           {DEUDOR.DeudWindow, 5000}}));
    }
}

/// Copies the first sale over and over, in every table that grows with the sales.
void LargeShop::addHistory() {
    const QString daysAgo = QString("((%1 - copy) * %2 / %1)").arg(salesOfHistory).arg(daysOfHistory);
    const QString earlier =
        db.dialect() == db::Dialect::Sqlite ? "date(%1, -" + daysAgo + " || ' days')" : "%1 - " + daysAgo;
    const QString nextProducts = "%1 + " + QString("copy * %1 % %2").arg(linesPerSale).arg(bestSellers);
    const QString paperNumber = "CAST(copy AS text)";

    const auto add = [this](const db::Table& table, const Varied& varied) {
        multiply(db, table, salesOfHistory, varied);
    };
    add(KVENTA, {{&KVENTA.kvennro, "copy"}, {&KVENTA.kvenafcnro, "copy"}, {&KVENTA.ksescod, "'' || copy / 300"}});
    add(KVENTA1, {{&KVENTA1.kvennro, "copy"}});
    add(KPAGO, {{&KPAGO.kvennro, "copy"}});
    add(DOCUME, {{&DOCUME.DocuNro, "copy"}, {&DOCUME.DocuAfcNro, "copy"}});
    add(DOCULI, {{&DOCULI.DocuNro, "copy"}});
    add(VENCIM, {{&VENCIM.DocuNro, "copy"}, {&VENCIM.DocuAsoNro, "copy"}});
    add(STKMOV, {{&STKMOV.StkMNro, "copy"}, {&STKMOV.StkMFech, earlier}, {&STKMOV.Cod_prod, nextProducts}});
    add(OPFI, {{&OPFI.OpFiNro, paperNumber}});
    add(OFMOV, {{&OFMOV.OpFiNro, paperNumber}, {&OFMOV.OpFiAsocNr, "copy"}});
    db.from(VTIPSUC).update({{VTIPSUC.CAESUltNum, salesOfHistory}, {VTIPSUC.CAESFinal, 2 * salesOfHistory}});
}

/// The best sellers bought every week before the last one, as a shop restocks them: the movements that enter stock
/// lie among the sales all through the history, as in a shop's.
void LargeShop::addPurchases() {
    const QString daysAgo = "(7 * (copy - 1))";
    const QString earlier =
        db.dialect() == db::Dialect::Sqlite ? "date(%1, -" + daysAgo + " || ' days')" : "%1 - " + daysAgo;
    multiply(db, STKMOV, daysOfHistory / 7,
             {{&STKMOV.StkMNro, "%1 + copy * " + QString::number(bestSellers)}, {&STKMOV.StkMFech, earlier}},
             db.quoted(STKMOV.SisCod.name()) + " = '" + systems::purchases + "'");
}

/// A week ago, so that the sales have a cost.
void LargeShop::buyBestSellers() {
    db::Transaction transaction(db);
    noctar::PostingBatch batch(context);
    for (int product = 1; product <= bestSellers; ++product) {
        noctar::postStockMovement(batch.memory, {.system = systems::purchases,
                                                 .document = {"FCOM", product},
                                                 .date = clock.today().addDays(-7),
                                                 .depot = seed::mainBranch,
                                                 .product = product,
                                                 .quantity = 1000,
                                                 .unitAmount = 60,
                                                 .currency = nationalCurrency});
    }
    batch.store();
    transaction.commit();
}

std::vector<DocumentKey> LargeShop::sell(int sales) {
    std::vector<DocumentKey> documents;
    db::Transaction transaction(db);
    while (sales-- > 0) {
        StoredSale sale(context, session);
        for (int line = 0; line < linesPerSale; ++line)
            sale.sells(firstSold_ + linesSold_++ % productsSold_, 1, 100);
        const QString cashNumber = "TICK" + QString::number(sale.entered().number);
        const DocumentKey ticket = sale.paid(paper::cash, 610, nationalCurrency, cashNumber).confirmed();
        documents.push_back(fiscalDocumentsOf(context, ticket).at(0));
        documents.push_back(ticket);
    }
    transaction.commit();
    return documents;
}

void LargeShop::sellProducts(int first, int count) {
    firstSold_ = first;
    productsSold_ = count;
}

/// Relative to a date column, in the dialect's date arithmetic.
QString LargeShop::daysBefore(const QString& days) const {
    return db.dialect() == db::Dialect::Sqlite ? "date(%1, -(" + days + ") || ' days')" : "%1 - (" + days + ")";
}

void LargeShop::addSalesToday(int first, int count, int each) {
    // Copies of the first sale's movement of the first product, numbered after every other, from the table itself:
    // on SQLite the newest rows wait apart.
    db.moveRecentRows(STKMOV);
    const QString numbered = QString("%1 + copy + %2").arg(10 * salesOfHistory).arg(copiesMade_);
    multiply(db, STKMOV, count * each + 1,
             {{&STKMOV.StkMNro, numbered}, {&STKMOV.Cod_prod, QString("%1 + copy % %2").arg(first).arg(count)}},
             QString("%1 = '%2' AND %3 = 1")
                 .arg(db.quoted(STKMOV.SisCod.name()), systems::sales, db.quoted(STKMOV.Cod_prod.name())));
    copiesMade_ += count * each + 1;
    if (db.from(STKMOV).where(STKMOV.Cod_prod == first).count() < each)
        throw std::logic_error("the day's sales were not copied");
    settle();
}

void LargeShop::addMonthlyPurchases(int first, int count, int years) {
    // Copies of the purchase of the first best seller a week ago.
    db.moveRecentRows(STKMOV);
    const QString numbered = QString("%1 + copy + %2").arg(10 * salesOfHistory).arg(copiesMade_);
    const int months = 12 * years;
    multiply(db, STKMOV, count * months + 1,
             {{&STKMOV.StkMNro, numbered},
              {&STKMOV.Cod_prod, QString("%1 + copy % %2").arg(first).arg(count)},
              {&STKMOV.StkMFech, daysBefore(QString("28 + 30 * ((copy - 2) / %1)").arg(count))}},
             QString("%1 = '%2' AND %3 = 1")
                 .arg(db.quoted(STKMOV.SisCod.name()), systems::purchases, db.quoted(STKMOV.Cod_prod.name())));
    copiesMade_ += count * months + 1;
    if (db.from(STKMOV).where(STKMOV.Cod_prod == first && STKMOV.SisCod == QString(systems::purchases)).count() <
        months)
        throw std::logic_error("the purchases were not copied");
    settle();
}

void LargeShop::confirmWaiting(int tickets) {
    const std::vector<DocumentKey> documents = sell(1);
    const int first = std::min(documents.front().number, documents.back().number);
    // Each copy is numbered after the sale, with what names its documents; the other numbers are left as they are.
    const QString from = QString::number(first);
    const QString renumbered = "CASE WHEN %1 >= " + from + " THEN %1 + copy - 1 ELSE %1 END";
    // A second apart, as a day's sales are: copies of one moment would have the daemon offer every invoice before the
    // first ticket, which it offers after the invoices of its moment, and post invoices alone.
    const QString later = db.dialect() == db::Dialect::Sqlite
                              ? "strftime('%Y-%m-%d %H:%M:%S', %1, '+' || (copy - 1) || ' seconds')"
                              : "%1 + (copy - 1) * interval '1 second'";
    const Varied numbered{{&KVENTA.kvenTimeSt, later},
                          {&KVENTA.kvennro, renumbered},
                          {&KVENTA.kvenafcnro, renumbered},
                          {&KVENTA1.kvennro, renumbered},
                          {&KPAGO.kvennro, renumbered},
                          // Each ticket's cash by a number of its own, as a till numbers it by its ticket: one number
                          // for them all had each instrument's insert pass over every one before it.
                          {&KPAGO.kOpFiNro, "'COPIA ' || copy"}};
    const QString only = QString("%1 >= %2").arg(db.quoted(KVENTA.kvennro.name())).arg(first);
    for (const db::Table* table : std::initializer_list<const db::Table*>{&KVENTA, &KVENTA1, &KPAGO})
        multiply(db, *table, tickets, numbered, only);
    const int last = first + tickets;
    db.from(VTIPSUC).update({{VTIPSUC.CAESUltNum, 2 * last}, {VTIPSUC.CAESFinal, 4 * last}});
    settle();
}

void LargeShop::repeatFirstSale(int sales) {
    const Varied numbered{
        {&KVENTA.kvennro, "copy"}, {&KVENTA.kvenafcnro, "copy"}, {&KVENTA1.kvennro, "copy"}, {&KPAGO.kvennro, "copy"}};
    for (const db::Table* table : std::initializer_list<const db::Table*>{&KVENTA, &KVENTA1, &KPAGO})
        multiply(db, *table, sales, numbered);
    db.from(VTIPSUC).update({{VTIPSUC.CAESUltNum, sales}, {VTIPSUC.CAESFinal, 2 * sales}});
    settle();
}

void LargeShop::post(const std::vector<DocumentKey>& documents) {
    PostingClock postingClock(clock.instant());
    Context posted{db, postingClock, settings, nobody, nobody, random, "SERVIDOR"};
    noctar::SalesPosting posting(posted, {}, [](const DocumentKey&, noctar::PostingResult result) {
        if (result != noctar::PostingResult::Posted)
            throw std::runtime_error("a sale was refused");
    });
    posting.rememberCostlessSearchesIn(costlessSearches_);
    posting.expect(documents);
    for (const DocumentKey& document : documents) {
        clock.advance(std::chrono::seconds(1));
        postingClock.advance(std::chrono::seconds(1));
        posting.post(document);
    }
    posting.finish();
}

} // namespace bench

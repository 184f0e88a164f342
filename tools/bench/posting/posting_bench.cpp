/*
 * Times the posting of sales in two shops on the same engine, one almost empty and one with a long
 * history, round about. A BusyShop builds its own scratch database and posts one sale in its
 * constructor; addHistory multiplies the rows of that sale, so it relies on that posting and comes
 * before buyEveryProduct, whose purchases would otherwise be multiplied too. Each postRound stores
 * fresh sales untimed, then posts them under the stopwatch and the statement counter. The medians
 * of the rounds give the rate of the new shop and the ratio between the two.
 */
#include "daemon/posting/posting.hpp"
#include "daemon/stock/movement.hpp"
#include "schema/documents.hpp"
#include "schema/instruments.hpp"
#include "schema/receivables.hpp"
#include "shared/report/printer.hpp"
#include "tools/bench/bench.hpp"
#include "tools/sales/stored_sale.hpp"

// The posting of a five-line cash sale, invoice and ticket, with stock, cost, journal and settlement: in a new shop,
// and in one that has posted a million lines of 500 products over two years.
namespace {

constexpr int linesPerSale = 5;
constexpr int salesOfHistory = 200'000;
constexpr int daysOfHistory = 730;
constexpr int products = 500;
constexpr int salesPerRound = 20;
constexpr int cashier = 2;

// Stands in as both operator and printer. A message throws its text, so an unexpected question
// ends the benchmark instead of being passed over; notices are dropped and nothing is printed.
struct Nobody final : Operator, report::Printer {
    Answer show(const Message& message) override { throw std::runtime_error(message.text.toStdString()); }
    void msgnw(const QString&) override {}
    void notify(const QString&) override {}
    std::optional<QString> print(const report::Document&, const QString&) override { return std::nullopt; }
};

class BusyShop {
public:
    explicit BusyShop(tools::Engine engine) : scratch_(engine) {
        db_.transact([this] {
            seed::addEssentials(shop_);
            shop_.workstation().boundTo(daemonUser);
            shop_.dollar().official(40).buying(39).selling(41);
            for (int product = 1; product <= products; ++product)
                shop_.product(product, "YERBA").price(100);
            session_ = shop_.session(cashier).key();
        });
        // Runs once the setup is committed, since sell opens a transaction of its own. This posted
        // sale is the pattern for addHistory, including the rows that posting itself writes.
        post(sell(1));
    }

    /// A week ago, so that the sales have a cost.
    void buyEveryProduct() {
        // One transaction for all 500 purchases. A thousand units each is ample: 21 rounds of 20
        // sales sell 2,100 units, no more than five of each product.
        db::Transaction transaction(db_);
        noctar::Books books(context_);
        for (int product = 1; product <= products; ++product) {
            noctar::pstock2015(books, {.system = systems::purchases,
                                       .document = {"FCOM", product},
                                       .date = clock_.today().addDays(-7),
                                       .depot = seed::mainBranch,
                                       .product = product,
                                       .quantity = 1000,
                                       .unitAmount = 60,
                                       .currency = nationalCurrency});
        }
        transaction.commit();
    }

    /// Copies the first sale over and over, in every table that grows with the sales.
    void addHistory() {
        // Beside each table stand the columns that must differ from copy to copy; the rest are
        // repeated as they are. Columns that refer to another document, such as kvenafcnro or
        // DocuAsoNro, vary with the document's own number, so that copy 7 of a row refers to copy
        // 7 of its counterpart and not to the first sale.
        for (const auto& [table, varied] : std::initializer_list<std::pair<const db::Table*, Varied>>{
                 {&KVENTA, {&KVENTA.kvennro, &KVENTA.kvenafcnro}},
                 {&KVENTA1, {&KVENTA1.kvennro}},
                 {&KPAGO, {&KPAGO.kvennro}},
                 {&DOCUME, {&DOCUME.DocuNro, &DOCUME.DocuAfcNro}},
                 {&DOCULI, {&DOCULI.DocuNro}},
                 {&VENCIM, {&VENCIM.DocuNro, &VENCIM.DocuAsoNro}},
                 {&STKMOV, {&STKMOV.StkMNro, &STKMOV.StkMFech, &STKMOV.Cod_prod}},
                 {&OPFI, {&OPFI.OpFiNro}},
                 {&OFMOV, {&OFMOV.OpFiNro, &OFMOV.OpFiAsocNr}}})
            multiply(*table, varied);
        // The copies have used the numbers up to 200,000, so numbering goes on from there, with a
        // limit of 400,000 that leaves room for the sales of the rounds.
        db_.from(VTIPSUC).update({{VTIPSUC.CAESUltNum, salesOfHistory}, {VTIPSUC.CAESFinal, 2 * salesOfHistory}});
        // Gathers the planner's statistics again, since those from before the bulk insert would
        // describe nearly empty tables.
        db_.execSQL("ANALYZE");
    }

    /// Milliseconds for each sale.
    double postRound() {
        // Sold before the count and the stopwatch start, so that only posting is measured. The
        // list holds two documents for each sale, 40 in a round, but both results are divided by
        // the 20 sales.
        const std::vector<DocumentKey> sales = sell(salesPerRound);
        const qint64 before = db_.statementCount();
        const double total = bench::milliseconds([&] { post(sales); });
        statementsPerSale = static_cast<double>(db_.statementCount() - before) / salesPerRound;
        return total / salesPerRound;
    }

    // Overwritten by each postRound, so it ends up holding the last round's figure.
    double statementsPerSale = 0;

private:
    using Varied = std::vector<const db::Column*>;

    // Stores the sales in one transaction, committed before they are returned, and lists the
    // fiscal document of each ahead of its ticket. linesSold_ runs on between calls: the first
    // sale takes products 1 to 5, the next 6 to 10, and the 101st comes back to 1 to 5.
    std::vector<DocumentKey> sell(int count) {
        std::vector<DocumentKey> sales;
        db::Transaction transaction(db_);
        while (count-- > 0) {
            StoredSale sale(context_, session_);
            for (int line = 0; line < linesPerSale; ++line)
                sale.sells(1 + linesSold_++ % products, 1, 100);
            const QString cashNumber = "TICK" + QString::number(sale.entered().number);
            // Five lines at 100 make 500, and 610 with 22 percent of tax.
            const DocumentKey ticket = sale.paid(paper::cash, 610, nationalCurrency, cashNumber).confirmed();
            sales.push_back(fiscalDocumentsOf(context_, ticket).at(0));
            sales.push_back(ticket);
        }
        transaction.commit();
        return sales;
    }

    void post(const std::vector<DocumentKey>& sales) {
        for (const DocumentKey& sale : sales) {
            // Gives each document a moment of its own, one second after the one before.
            clock_.advance(std::chrono::seconds(1));
            if (noctar::pdaem2015(context_, sale) != noctar::PostingResult::Posted)
                throw std::runtime_error("a sale was refused");
        }
    }

    // Gives the SQL expression for a varied column in copy number `copy`. The product is tested
    // first, because by its kind alone it would be given the copy number, which runs far beyond
    // the 500 products.
    [[nodiscard]] QString valueInCopy(const db::Column& column) const {
        const QString name = db_.quoted(column.name());
        // Moves the first sale's products 1 to 5 on by five a copy: copy 2 gets 11 to 15, copy 99
        // gets 496 to 500, and copy 100 is back at 1 to 5. The result stays within 1 to 500.
        if (&column == &STKMOV.Cod_prod)
            return QString("%1 + copy * %2 % %3").arg(name).arg(linesPerSale).arg(products);
        if (column.kind() == db::Kind::Date) {
            const QString earlier = db_.dialect() == db::Dialect::Sqlite ? "date(%1, -(%2) || ' days')" : "%1 - (%2)";
            // Spreads the copies evenly over the two years, oldest first, in whole days: copy 2
            // falls 729 days back, copy 100,000 falls 365 back and the last keeps the original
            // date. The product stays below 146 million, within a 32-bit integer.
            return earlier.arg(name, QString("(%1 - copy) * %2 / %1").arg(salesOfHistory).arg(daysOfHistory));
        }
        return column.kind() == db::Kind::Text ? "CAST(copy AS text)" : "copy";
    }

    // Inserts every row of the table again for each copy from 2 to 200,000, in a single statement
    // that reads only the rows there before it. Columns are matched by address, so `varied` must
    // point at the table's own column objects.
    void multiply(const db::Table& table, const Varied& varied) {
        QStringList names;
        QStringList values;
        for (const db::Column* column : table.columns()) {
            names << db_.quoted(column->name());
            values << (std::ranges::count(varied, column) > 0 ? valueInCopy(*column) : names.back());
        }
        db_.execSQL(QString("INSERT INTO %1 (%2) WITH RECURSIVE copies(copy) AS "
                            "(SELECT 2 UNION ALL SELECT copy + 1 FROM copies WHERE copy < %4) "
                            "SELECT %3 FROM copies CROSS JOIN %1")
                        .arg(db_.quoted(table.tableName()), names.join(','), values.join(','),
                             QString::number(salesOfHistory)));
    }

    // The order matters: members are built from top to bottom, and the context takes those above
    // it, as the shop takes the context.
    tools::ScratchDatabase scratch_;
    db::Database db_{scratch_.source()};
    ManualClock clock_{QDateTime({2026, 3, 16}, {10, 0})};
    Settings settings_;
    Nobody nobody_;
    Random random_{1};
    Context context_{db_, clock_, settings_, nobody_, nobody_, random_, "SERVIDOR"};
    seed::Shop shop_{context_};
    QString session_;
    int linesSold_ = 0;
};

void cashSale(benchmark::State& state, tools::Engine engine) {
    BusyShop fresh(engine);
    BusyShop old(engine);
    old.addHistory();
    fresh.buyEveryProduct();
    old.buyEveryProduct();

    // In turns, so that whatever else the machine is doing weighs on both alike.
    std::vector<double> freshRounds;
    std::vector<double> oldRounds;
    for ([[maybe_unused]] auto round : state) {
        freshRounds.push_back(fresh.postRound());
        oldRounds.push_back(old.postRound());
    }
    // Milliseconds for a sale, turned into a rate below: 4 ms would be 250 sales a second. A
    // history ratio of 1 means that the old shop posts as fast as the new one.
    const double freshTime = bench::percentile(freshRounds, 50);
    bench::figure(state, "posting_statements_" + nameOf(engine), fresh.statementsPerSale, "statements");
    bench::figure(state, "posting_rate_" + nameOf(engine), 1000 / freshTime, "sales/s");
    bench::figure(state, "posting_history_ratio_" + nameOf(engine), bench::percentile(oldRounds, 50) / freshTime, "x");
}

BENCHMARK_CAPTURE(cashSale, sqlite, tools::Engine::Sqlite)->Iterations(21);
BENCHMARK_CAPTURE(cashSale, postgres, tools::Engine::Postgres)->Iterations(21);

} // namespace

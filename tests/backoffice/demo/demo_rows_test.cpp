#include "schema/all_tables.hpp"
#include "schema/prices.hpp"
#include "schema/products.hpp"
#include "tests/support/office/office_test.hpp"
#include "tools/demo/demo.hpp"

#include <QTemporaryDir>
#include <map>

namespace {

/// The demo shop, as a clerk finds it in the back office.
class DemoRows : public OfficeTest {
protected:
    DemoRows() { demo::create(seed::Shop(context), folder.path()); }
    ~DemoRows() override { clerk.walksAway(); }

    /// Every row of every table, so that a form that wrote anything shows.
    QStringList everything() {
        QStringList rows;
        for (const db::Table* table : schema::allTables()) {
            for (const db::Row& row : db.from(*table).orderByKey().all()) {
                QStringList cells;
                for (const db::Column* column : table->columns()) {
                    if (const Value* value = row.find(*column)) // long texts are read only when asked for
                        cells << value->toString();
                }
                rows << QString(table->tableName()) + ": " + cells.join(" | ");
            }
        }
        return rows;
    }

    /// Confirms the row shown as it stands, and comes back up to the top level, where the browsing keys work again.
    /// What the form offers to do next, as the account form offers to add an imputation, is declined.
    void confirmsUnchanged(const QString& title) {
        clerk.press(alt('C'));
        for (int back = 0; back < 5 && !clerk.isOffered(F8); ++back) {
            if (const QString front = desk.front()->title(); front != title)
                clerk.sees(front);
            clerk.press(Esc);
        }
        clerk.sees(title);
    }

    QTemporaryDir folder;
};

TEST_F(DemoRows, EveryRowOfEveryFormPassesItsOwnRulesUnchanged) {
    const QStringList before = everything();
    constexpr int mostRows = 400;
    int confirmed = 0;
    for (const QString& module : modules.names()) {
        if (!module.startsWith('t'))
            continue;
        SCOPED_TRACE(module.toStdString());
        clerk.starts([&] { office.open(module); });
        const QString title = desk.front()->title();
        clerk.sees(title);
        QStringList seen;
        while (clerk.sight().texts.contains("Modificar") && seen.size() < mostRows) {
            const QString shown = clerk.sight().texts.join(" ");
            if (seen.contains(shown))
                break;
            seen << shown;
            confirmsUnchanged(title);
            ++confirmed;
            if (!clerk.isOffered(F8))
                break;
            clerk.press(F8);
        }
        for (int back = 0; back < 6 && clerk.running(); ++back)
            clerk.press(Esc);
        clerk.isDone();
    }
    const QStringList after = everything();
    QStringList changed;
    for (const QString& row : before) {
        if (!after.contains(row))
            changed << "- " + row;
    }
    for (const QString& row : after) {
        if (!before.contains(row))
            changed << "+ " + row;
    }
    EXPECT_TRUE(changed.isEmpty()) << changed.join('\n').toStdString();
    EXPECT_GT(confirmed, 300) << "the rows of every form were reached";
}

TEST_F(DemoRows, ANewProductIsGivenTheRateOfMostProductsOfItsSubfamily) {
    std::map<std::pair<int, int>, std::map<int, int>> ratesOfSubfamily;
    for (const db::Row& listed :
         db.from(PRODPR).join(PRODUC, PRODUC.Cod_prod == PRODPR.Cod_prod).where(PRODPR.Cod_lista == 1).all())
        ++ratesOfSubfamily[{listed[PRODUC.Cod_famili], listed[PRODUC.SFamCod]}][listed[PRODPR.Pcod_iva]];
    for (const auto& [subfamily, rates] : ratesOfSubfamily) {
        const int most = std::ranges::max_element(rates, {}, &std::pair<const int, int>::second)->second;
        const db::Row row = db.find(SUBFAM, subfamily.first, subfamily.second).value();
        const auto given = rates.find(row[SUBFAM.ProdIva]);
        EXPECT_TRUE(given != rates.end() && given->second == most) << row[SUBFAM.SFamDesc].toStdString();
    }
}

} // namespace

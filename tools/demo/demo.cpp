/*
 * Builds the demo database, recognises it later, keeps it current and writes the settings text for
 * its programs. create() runs the seeding steps in one transaction and calls bringUpToDate() on
 * the way, which can also be run alone on an existing shop. Rates are computed from the date
 * alone, so a day gets the same figures whenever it is filled in.
 */
#include "tools/demo/demo.hpp"

#include "tools/certificate/company_certificate.hpp"

#include <QRandomGenerator>

namespace demo {
namespace {

constexpr int euro = 3;

/// A figure that climbs from 0 to `height` and back every 2 × `height` days, so that rates move but stay believable.
int swing(QDate day, int height) {
    // With a height of 23 the phase runs from 0 to 45: a phase of 10 gives 10, and a phase of 30
    // gives 46 - 30 = 16.
    const int phase = static_cast<int>(day.toJulianDay() % (2 * qint64{height}));
    return std::min(phase, 2 * height - phase);
}

void addRates(const seed::Shop& shop, QDate day) {
    // Moves between 39.80 and 40.605. At 39.80 the buying and selling rates are 38.7 and 40.9.
    const Decimal dollar = 39.80_dec + swing(day, 23) * 0.035_dec;
    shop.dollar(day).official(dollar).buying((dollar - 1.1_dec).rounded(1)).selling((dollar + 1.1_dec).rounded(1));

    // Euros per dollar, from 0.900 to 0.917. Its cycle of 34 days differs from the dollar's 46, so
    // the two do not move in step.
    const Decimal euros = 0.9_dec + swing(day, 17) * 0.001_dec;
    shop.rate(euro, day).worth(dollar / euros).perDollar(euros).index(1);

    // Grows in a straight line from 6.17 on the first day of 2025: ten days later it is 6.178, and
    // earlier days give less.
    const Decimal unit = 6.17_dec + QDate(2025, 1, 1).daysTo(day) * 0.0008_dec;
    shop.rate(indexedUnit, day).worth(unit).perDollar(dollar / unit).index(unit);
}

void addCertificate(const seed::Shop& shop, const QDir& folder) {
    const QString basePath = folder.filePath("ceibo");
    QFile::remove(basePath + ".pfx"); // one left by an earlier shop has another password
    tools::certifyCompany(shop.context(), basePath, QString::number(QRandomGenerator::system()->generate64(), 36));
}

} // namespace

void create(const seed::Shop& shop, const QDir& folder) {
    // Covers the rows only: the certificate's files stay on disk if a later step fails.
    // bringUpToDate() opens its own transaction inside this one.
    db::Transaction transaction(shop.db());
    seed::addEssentials(shop);
    shop.currency(euro, "EURO").symbol("€", "EUR").roundsTo("0.01");
    addBranches(shop);
    addStaff(shop);
    addCatalogue(shop);
    addPromotions(shop);
    addCodeTables(shop);
    addCreditors(shop);
    addCustomers(shop);
    addCertificate(shop, folder);
    bringUpToDate(shop);
    addOpeningStock(shop);
    transaction.commit();
}

bool isDemo(const seed::Shop& shop) {
    // With no company row the blank one is compared, so an empty database is not taken for the
    // demo.
    return shop.db().findOrBlank(EMPRES, ownRow)[EMPRES.Ruc_empres] == seed::companyRut;
}

QString daemonSettings(const QDir& folder, const db::Source& source) {
    return source.settingsLines() + "workstation=SERVIDOR\npdffolder=" + folder.filePath("impresos") + '\n';
}

QString tillSettings(const QDir& folder) {
    return QStringList{
               "datasource=" + folder.filePath("demo.db"),
               "workstation=CAJA1",
               "pdffolder=" + folder.filePath("impresos"),
               "statefolder=" + folder.path(),
               "scanner=TECLADO",
               "impresora=LPT",
               "intervenir=N",
               "ProdCobr=" + QString::number(seed::collectionProduct),
           }
               .join('\n') +
           '\n';
}

void bringUpToDate(const seed::Shop& shop) {
    constexpr int daysOfRates = 30;
    const QDate today = shop.today();

    db::Transaction transaction(shop.db());
    // Both ends count, so 31 days are checked. The dollar's row stands for all three rates of a
    // day, and days before the window stay unfilled.
    for (QDate day = today.addDays(-daysOfRates); day <= today; day = day.addDays(1)) {
        if (!shop.db().find(COTIZA, dollarCurrency, day))
            addRates(shop, day);
    }
    // Ranges that expire today count as expired too, and get two more years.
    shop.db().from(VTIPSUC).where(VTIPSUC.CAESHFch <= today).update({{VTIPSUC.CAESHFch, today.addYears(2)}});
    issueCollectionOrders(shop);
    transaction.commit();
}

} // namespace demo

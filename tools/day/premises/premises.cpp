#include "tools/day/premises/premises.hpp"

#include "ground/system/files.hpp"
#include "tools/demo/demo.hpp"
#include "tools/shop/unattended.hpp"

#include <functional>

namespace day {
namespace {

constexpr int cashiers = 100;

void addTills(const seed::Shop& shop, int tills) {
    constexpr int vendors = cashiers + mostTills;
    for (int till = 1; till <= tills; ++till) {
        shop.workstation(workstationOf(till));
        shop.user(cashierCodeOf(till), cashierOf(till)).password(password).worksAs(TillMode::Cashier);
        shop.user(vendors + till, vendorOf(till)).password(password).worksAs(TillMode::Vendor);
    }
}

/// So that even a short day goes on from one range to the next while the tills compete for numbers.
void shortenRanges(const seed::Shop& shop) {
    const QString invoice = fiscalTypeCode(DocumentKind::Invoice, false, false);
    for (const QString& type : {ticketType.toString(), invoice, prefixOf(DocumentKind::Collection).toString()}) {
        shop.range(type).numbers(1, 20);
        shop.range(type, shop.today().addDays(-1)).series("BA").numbers(501, 999'999);
    }
}

/// A few accounts stand for all the regulars of a day. Those with the smallest windows are left to run out.
void widenCredit(const seed::Shop& shop) {
    for (const int account : {1001, 1003, 2001, 2002})
        shop.customer(account).credit(50'000'000, 10'000'000);
}

/// Does some work of the back office in one transaction, on a connection of its own, with nobody to ask.
void inTheOffice(const db::Source& source, const std::function<void(const seed::Shop&)>& work) {
    db::Database database(source);
    SystemClock clock;
    Settings settings;
    tools::Unattended nobody;
    Random random(1);
    Context context{database, clock, settings, nobody, nobody, random, {}};
    database.transact([&] { work(seed::Shop(context)); });
}

/// A settings file that holds the database's passwords, as a shop's is its owner's alone.
void writeSettings(const QString& path, const QString& content) {
    if (!os::writePrivateFile(path, content.toUtf8()))
        throw std::runtime_error("cannot write " + path.toStdString());
}

} // namespace

QString workstationOf(int till) {
    return "CAJA" + QString::number(till);
}

QString stateFolderOf(const QDir& folder) {
    return folder.filePath("estado");
}

QString unfinishedSaleFile(const QDir& folder, int till) {
    // A workstation's name of capitals and digits stands for itself.
    return QDir(stateFolderOf(folder)).filePath("venta-sin-terminar-" + workstationOf(till) + ".txt");
}

QString cashierOf(int till) {
    return "CAJERO" + QString::number(till);
}

int cashierCodeOf(int till) {
    return cashiers + till;
}

QString vendorOf(int till) {
    return "VENDE" + QString::number(till);
}

void furnish(const db::Source& source, const QDir& folder, int tills, const QString& pdfFolder) {
    inTheOffice(source, [&](const seed::Shop& shop) {
        demo::create(shop, folder);
        addTills(shop, tills);
        shortenRanges(shop);
        widenCredit(shop);
    });

    // The last line that names a setting holds.
    const QString here = source.settingsLines();
    if (!os::makePrivateFolder(stateFolderOf(folder)))
        throw std::runtime_error("cannot make " + stateFolderOf(folder).toStdString());
    writeSettings(folder.filePath("kavpos.ini"), demo::tillSettings(folder) + here + "pdffolder=" + pdfFolder +
                                                     "\nstatefolder=" + stateFolderOf(folder) + '\n');
    writeSettings(folder.filePath("noctar.ini"), demo::daemonSettings(folder, source));
}

int billCustomers(const db::Source& source) {
    int issued = 0;
    inTheOffice(source, [&](const seed::Shop& shop) { issued = demo::issueCollectionOrders(shop); });
    return issued;
}

} // namespace day

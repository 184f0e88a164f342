#include "ground/db/error.hpp"
#include "ground/report/output/workstation_printer.hpp"
#include "pos/sale/document/conditions.hpp"
#include "pos/till/options.hpp"
#include "schema/sales.hpp"
#include "tools/day/cashier/cashier.hpp"
#include "tools/day/premises/premises.hpp"
#include "tools/shop/unattended.hpp"

#include <QCoreApplication>
#include <QScopeGuard>

#include <csignal>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>

// day_till TILL SEED, in the folder of a furnished shop. It reads one job after another, each a line
//
//     open|serve|close|morning CUSTOMER FUSE
//
// and answers with its takings, a line "voided TYPE NUMBER" for each sale that a login told it had voided as
// unfinished, a line "stood-by MILLISECONDS" for each wait of the till for the server that the cashier bore, and the
// line "done". A fuse above 0 is the database statement before which it dies.
// An error of the database, or a state folder that cannot be written, ends it as it ends Tillor, with the standard
// message on standard error, and the status day::endedOnADatabaseError.
namespace {

/// Tells the day which tickets the till has pending, each time that its cashier sets about settling them, at once and
/// on a connection of the day's own: one that he settles then is confirmed without its acknowledgment, and the audit
/// must know. The pending list does not show them all: a single one is picked up at once, one on credit without a
/// screen.
std::function<void()> pendingTeller(const Settings& settings, int till) {
    auto lookout = std::make_shared<db::Database>(db::Source::from(settings, {}));
    lookout->introduce("El día en " + day::workstationOf(till));
    return [lookout, workstation = day::workstationOf(till)] {
        for (const db::Row& row :
             lookout->from(KVENTA)
                 .select(KVENTA.kventip, KVENTA.kvennro)
                 .where(KVENTA.LogiWkSt == workstation && KVENTA.kvenstatus == SaleStatus::Pending && pos::ticketRows())
                 .all()) {
            std::cout << day::pendingAsSettled << ' ' << QString(row[KVENTA.kventip]).trimmed().toStdString() << ' '
                      << int(row[KVENTA.kvennro]) << std::endl;
        }
    };
}

void work(int till, quint32 seed) {
    Settings settings;
    pos::loadTillSettings(settings, {});
    db::Database database(db::Source::from(settings, {}));
    database.introduce("Tillor en " + day::workstationOf(till));
    ManualClock clock(QDateTime::currentDateTime());
    auto printer = std::make_unique<report::WorkstationPrinter>(settings, clock);
    Random random(seed + till);
    tools::Unattended nobody;
    Counter counter({database, clock, settings, nobody, *printer, random, {}}, clock, day::workstationOf(till));
    // What the printer has still to tell, as it ends, it tells the counter's desk: it ends first. Ended by an error,
    // the till has no screen left to tell it over, and ends at once, as a kill would end it there: what the printer
    // had not yet printed is printed at its next start, which looks for it first.
    const auto printerEndsFirst = qScopeGuard([&printer] {
        if (std::uncaught_exceptions() > 0)
            std::ignore = printer.release();
        else
            printer.reset();
    });
    counter.desk.open({1024, 768});
    counter.person.bearsWaits();

    const day::Customers customers(database, seed);
    day::Cashier cashier(counter, till, settings.verbatim("pdffolder").isEmpty(), pendingTeller(settings, till));
    std::string job;
    int customer = 0;
    int fuse = 0;
    database.observe([&fuse](std::string_view) {
        if (--fuse == 0)
            std::raise(SIGKILL);
    });
    while (std::cin >> job >> customer >> fuse) {
        clock.set(QDateTime::currentDateTime());
        if (job == "open")
            cashier.open();
        else if (job == "serve")
            cashier.serve(customers.visit(customer));
        else if (job == "morning")
            cashier.lookIn();
        else
            cashier.close();
        // In the till's turn: what its printer has told it meanwhile, it tells in a box that the next job reads.
        counter.person.looksAgain();
        for (const QString& line : cashier.takings())
            std::cout << line.toStdString() << '\n';
        for (const QString& sale : cashier.voidedAtLogin())
            std::cout << day::voidedAtLogin << ' ' << sale.toStdString() << '\n';
        for (const Clock::Duration wait : counter.person.standBysBorne())
            std::cout << day::stoodBy << ' ' << wait.count() << '\n';
        if (job == "morning") {
            // What the printer has still to tell of what the login printed, it tells now.
            printer->waitUntilPrinted();
            QCoreApplication::sendPostedEvents();
            if (!counter.till.heldVouchers->empty())
                std::cout << day::heldForNextStart << '\n';
        }
        std::cout << "done" << std::endl;
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "day_till is started by ./dev day\n";
        return 2;
    }
    try {
        work(QByteArray(argv[1]).toInt(), QByteArray(argv[2]).toUInt());
    } catch (const db::StateNotWritten& unwritten) {
        std::cerr << "Tillor: No se puede escribir en la carpeta en que el programa anota lo que hace: "
                  << unwritten.text().toStdString() << std::endl;
        std::_Exit(day::endedOnADatabaseError); // past the printer that it left working (work())
    } catch (const db::Error& error) {
        std::cerr << "Tillor: Error " << error.number().toStdString() << " de la base de datos "
                  << error.text().simplified().toStdString() << std::endl;
        std::_Exit(day::endedOnADatabaseError);
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
}

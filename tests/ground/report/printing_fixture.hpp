#pragma once

#include "ground/report/composer.hpp"
#include "ground/report/output/workstation_printer.hpp"
#include "tests/support/database_test.hpp"

#include <QGuiApplication>

#include <optional>

namespace report_tests {

/// A workstation's printer, and a slip of two pages with a title that a file's name cannot hold as it stands.
class Printing : public DatabaseTest {
protected:
    static report::Document slip() {
        report::Composer composer("../Retiro 12", report::ticketRoll);
        composer.add(composer.block().centred("RETIRO DE CAJA", report::Font{.size = 11, .bold = true}).rule());
        composer.add(
            composer.block().framed([](report::Block& inner) { inner.figure("Año 2026-03 10:05", "1.500,00"); }));
        composer.breakPage();
        composer.add(composer.block().text(QString("largo ").repeated(14) + "FIN").image("no picture", {20, 20}));
        return composer.finish();
    }

    /// The job that the document is noted as, once the printer has done with it; `refusal` holds it back.
    QString handsOver(const std::optional<QString>& refusal = std::nullopt) {
        QString job;
        workstation.printLater(slip(), [](const QString&) {}, {.handing = [&job, refusal](const QString& named) {
                                   job = named;
                                   return refusal;
                               }});
        workstation.waitUntilPrinted();
        return job;
    }

    int argc = 0;
    QGuiApplication application{argc, nullptr};
    report::WorkstationPrinter workstation{settings, clock};
};

} // namespace report_tests

/*
 * Starts a program, from the Qt application and its window to the body that the definition
 * supplies, and turns the outcome into an exit code. run sets up the desk and hands over to runAt,
 * which reports on it the exceptions that end connectAndRun. connectAndRun builds the settings,
 * database and printer that the body reaches through its Context; they last only as long as that
 * call.
 */
#include "shared/program/program.hpp"

#include "shared/core/text.hpp"
#include "shared/db/database.hpp"
#include "shared/report/output/workstation_printer.hpp"

#include <QApplication>
#include <QLibraryInfo>
#include <QSysInfo>
#include <QTranslator>
#include <iostream>

namespace program {
namespace {

void reportFatal(ui::Desk& desk, const QString& text) {
    // simplified() folds line breaks into blanks, so stderr gets one line while the desk gets the
    // full layout.
    std::cerr << desk.program().toStdString() << ": " << text.simplified().toStdString() << '\n';
    desk.error(text);
}

bool connectAndRun(ui::Desk& desk, const Definition& definition, const QString& settingsFile) {
    Settings settings;
    // Malformed settings only bring a warning; the start goes on with what was loaded.
    if (const QStringList malformed = definition.loadSettings(settings, settingsFile); !malformed.isEmpty())
        desk.warn(malformed.join('\n'));
    desk.msgnw("Conectando con el servidor...");
    db::Database database(db::Source::from(settings, definition.dataSource));
    desk.msgnw({});

    // Its destructor waits for queued prints, so these end while the database and settings still
    // exist.
    report::WorkstationPrinter printer(settings, desk.clock());
    Random random;
    Context context{database, desk.clock(), settings, desk, printer, random, workstationName(settings)};
    return definition.body(context);
}

} // namespace

int run(int argc, char** argv, const Definition& definition) {
    const QApplication application(argc, argv);
    QApplication::setApplicationName(definition.name);
    QApplication::setApplicationVersion(PRODUCT_VERSION);
    QTranslator spanish;
    if (spanish.load("qtbase_es", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&spanish);

    SystemClock clock;
    ui::Desk desk(clock, definition.name, definition.numbers);
    if (definition.fullScreen)
        desk.openFullScreen();
    else
        desk.open({1024, 768});
    // Without a first argument, value(1) gives an empty path.
    return runAt(desk, definition, QApplication::arguments().value(1)) ? EXIT_SUCCESS : EXIT_FAILURE;
}

bool runAt(ui::Desk& desk, const Definition& definition, const QString& settingsFile) {
    try {
        return connectAndRun(desk, definition, settingsFile);
    } catch (const db::ConnectionError& error) {
        reportFatal(desk, connectionFailed + ("\n\n" + error.text()));
    } catch (const db::Error& error) {
        reportFatal(desk, "Error " + error.number() + " de la base de datos\n\n" + error.text());
    } catch (const std::exception& error) {
        reportFatal(desk, QString("El programa no puede continuar\n\n") + error.what());
    }
    return false;
}

QString workstationName(const Settings& settings) {
    constexpr int width = 10;
    const QString chosen = settings.verbatim("workstation").trimmed();
    // Blanks are dropped after the cut, which can leave one at the end: "MOSTRADOR 12" is cut to
    // ten characters and ends as "MOSTRADOR".
    return text::withoutTrailingBlanks(text::cut(chosen.isEmpty() ? QSysInfo::machineHostName() : chosen, width));
}

} // namespace program

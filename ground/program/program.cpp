#include "ground/program/program.hpp"

#include "ground/core/text.hpp"
#include "ground/db/catalogue.hpp"
#include "ground/db/database.hpp"
#include "ground/db/ddl.hpp"
#include "ground/report/output/workstation_printer.hpp"
#include "ground/system/files.hpp"
#include "ground/system/new_file.hpp"

#include <QApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QSysInfo>
#include <QTimer>
#include <QTranslator>

#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace program {
namespace {

volatile std::sig_atomic_t terminating = 0;
int signalPipe[2] = {-1, -1};

/// What a program that the system asked to end is given to end by itself, before it is ended where it stands: a
/// statement to a server that hangs may never return.
constexpr std::chrono::milliseconds endingGrace{1500};

/// Above what the programs say for a few seconds on the strip.
constexpr int lastingWarning = 5;

/// What a failed transaction leaves, unless the work that it stopped says more.
const QString takenBack = QStringLiteral("Lo que estaba a medio guardar se deshizo.");

/// A handler may do no more than set the flag and write a byte. The watch then presses Esc on the desk until the
/// program ends, which closes whatever box or wait it is in, and the body, told so, ends its work. Should the body be
/// held in a call that does not return, such as a statement to a server that has stopped, a thread of the watch ends
/// the program after a grace, with the status of an asked end: whatever its open transaction wrote is taken back by
/// the database, as after a power cut.
class TerminationWatch {
public:
    explicit TerminationWatch(ui::Desk& desk) {
        if (::pipe(signalPipe) != 0)
            throw std::runtime_error("the program cannot watch for its end");
        for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
            std::signal(signal, [](int) {
                terminating = 1;
                const char byte = 1;
                [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
            });
        }
        watch_.callOnTimeout([&desk] {
            if (terminating)
                desk.pressNext(ui::Esc);
        });
        watch_.start(std::chrono::milliseconds(200));
        ender_ = std::thread([this] { endIfHeld(); });
    }
    TerminationWatch(const TerminationWatch&) = delete;
    TerminationWatch& operator=(const TerminationWatch&) = delete;
    ~TerminationWatch() {
        {
            const std::lock_guard lock(mutex_);
            ended_ = true;
        }
        endedChanged_.notify_all();
        const char byte = 0;
        [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
        ender_.join();
    }

private:
    void endIfHeld() {
        char byte = 0;
        while (::read(signalPipe[0], &byte, 1) < 0 && errno == EINTR) {
        }
        std::unique_lock lock(mutex_);
        if (!endedChanged_.wait_for(lock, endingGrace, [this] { return ended_; })) {
            std::cerr << "El programa termina sin esperar a la base de datos, que no responde." << std::endl;
            std::_Exit(EXIT_SUCCESS);
        }
    }

    QTimer watch_;
    std::mutex mutex_;
    std::condition_variable endedChanged_;
    bool ended_ = false;
    std::thread ender_;
};

void reportFatal(ui::Desk& desk, const QString& text, bool unattended) {
    std::cerr << desk.program().toStdString() << ": " << text.simplified().toStdString() << std::endl;
    Message message{text, {}, Message::Tone::Error};
    if (unattended) {
        message.closesAfter = Message::unattended;
        message.text += QString("\n\nEl programa termina en %1 segundos.").arg(Message::unattended.count());
    }
    desk.show(message);
}

/// What a technician runs, with every program stopped, to bring the tables of an earlier version up to today's: on the
/// settings file that the program started with, which names its database.
QString upgradeAdvice(const Settings& settings) {
    const QString file = settings.files().value(0);
    return "Con las cajas y el demonio detenidos, ejecute «setup upgrade» con el archivo de configuración del "
           "programa" +
           (file.isEmpty() ? QString(", por ejemplo: setup upgrade kavpos.ini") : ": setup upgrade " + file);
}

/// ODBC's word for a data source that it does not know, or whose driver it cannot find.
constexpr QStringView unknownDataSource = u"IM002";

/// The technician is told which data source ODBC does not know, and which file names it. The name of a data source is
/// no secret, but a connection string may hold a password, and then only the file is named.
db::ConnectionError withSourceNamed(const db::ConnectionError& error, const db::Source& source,
                                    const Settings& settings) {
    const QString file = settings.files().value(0);
    const QString setIn = file.isEmpty() ? QString("por omisión") : "en " + file;
    const QString named =
        source.name.contains(u'=')
            ? QString("ODBC no conoce el origen de datos o el controlador de la cadena de conexión de datasource %1")
                  .arg(setIn)
            : QString("ODBC no conoce el origen de datos «%1», que nombra datasource %2: defínalo en odbc.ini, como "
                      "dice la instalación")
                  .arg(source.name, setIn);
    return {error.number(), named + ".\n\n" + error.text()};
}

db::Database connect(const db::Source& source, const Settings& settings) {
    try {
        return db::Database(source);
    } catch (const db::ConnectionError& error) {
        if (error.number() != unknownDataSource)
            throw;
        throw withSourceNamed(error, source, settings);
    }
}

/// A dozen lines at most.
QString listed(QStringList lines) {
    constexpr qsizetype shownAtMost = 12;
    if (lines.size() > shownAtMost) {
        const qsizetype more = lines.size() - shownAtMost;
        lines.resize(shownAtMost);
        lines += QString("y %1 más").arg(more);
    }
    return lines.join('\n');
}

/// Names what the database lacks, or is empty when it has everything. A start changes no table: what an earlier
/// version made is brought up to date by a technician, whom the text tells what to run.
QString whatIsLacking(const db::Catalogue& catalogue, const db::Upgrade& upgrade,
                      std::span<const db::Table* const> tables, const Settings& settings) {
    const QStringList lines = db::lacking(catalogue, tables);
    if (lines.isEmpty() && upgrade.tables.isEmpty())
        return {};
    QString text = lines.isEmpty() ? QString("La base de datos es de una versión anterior del programa.")
                                   : "La base de datos no tiene lo que el programa necesita:\n\n" + listed(lines) + '.';
    if (!upgrade.tables.isEmpty())
        text += "\n\n" + upgradeAdvice(settings);
    return text;
}

/// Without the indexes declared since its version the database answers all the same, only slower: the technician is
/// told what to run, whole, until it is read.
void warnOfMissingIndexes(ui::Desk& desk, const db::Upgrade& upgrade, const Settings& settings, bool unattended) {
    if (upgrade.indexes.isEmpty())
        return;
    const qsizetype missing = upgrade.indexes.size();
    const QString warning = (missing == 1 ? QString("A la base de datos le falta un índice de esta versión, sin el que "
                                                    "responde más lento. ")
                                          : QString("A la base de datos le faltan %1 índices de esta versión, sin los "
                                                    "que responde más lento. ")
                                                .arg(missing)) +
                            upgradeAdvice(settings);
    warnUntilRead(desk, warning, unattended);
}

/// Whatever went around the SQL console's role would run with the user's rights: every file of the server's for a
/// superuser, any role's for one that makes roles.
void warnOfPowers(ui::Desk& desk, const db::ServerPowers& powers, bool unattended) {
    QStringList powersHeld;
    if (powers.superuser)
        powersHeld += "es superusuario del servidor";
    if (powers.createsRoles)
        powersHeld += "puede crear roles (CREATEROLE)";
    if (powersHeld.isEmpty())
        return;
    warnUntilRead(desk,
                  "El usuario de la base de datos (dbuser) " + powersHeld.join(" y ") +
                      ": no debería, como dice la instalación.",
                  unattended);
}

/// Whoever else reads the file logs in as the program's user, with every right that the console's role is kept from.
void warnOfReadablePasswords(ui::Desk& desk, const Settings& settings, bool unattended) {
    for (const QString& file : settings.filesWithPasswords()) {
        if (os::othersMayRead(file))
            warnUntilRead(
                desk,
                QString("El archivo de configuración %1 tiene una clave y otros usuarios de la máquina pueden "
                        "leerlo: sólo el usuario del programa debería, como dice la instalación (chmod 600 "
                        "%1).")
                    .arg(file),
                unattended);
    }
}

/// The shop's file holds every stored password, which the scramble only hides from a glance, and the files beside it
/// hold its newest rows.
void warnOfReadableDatabase(ui::Desk& desk, const db::Source& source, bool unattended) {
    QStringList readable;
    QStringList anothers;
    for (const QString& file : source.filesOnDisk()) {
        if (os::othersMayRead(file))
            readable += file;
        if (const QFileInfo info(file); info.exists() && info.ownerId() != geteuid())
            anothers += file;
    }
    // Its owner may read and change every row, whatever the file's mode says, and give it to whoever he likes.
    if (!anothers.isEmpty())
        warnUntilRead(desk,
                      QString("La base de datos %1 es de otro usuario de la máquina, que puede leer sus claves y "
                              "cambiar lo que guarda: debería ser del usuario del programa, como dice la instalación "
                              "(chown %2 %3).")
                          .arg(source.name, os::userName(), anothers.join(' ')),
                      unattended);
    if (!readable.isEmpty())
        warnUntilRead(desk,
                      QString("La base de datos %1 guarda las claves de los usuarios y otros usuarios de la máquina "
                              "pueden leerla: sólo el usuario del programa debería, como dice la instalación "
                              "(chmod 600 %2).")
                          .arg(source.name, readable.join(' ')),
                      unattended);
}

/// Whoever else may make, rename or take away a file in the print folder decides what it shows of a voucher: nothing in
/// it proves then that one never came out, and each is printed again as a copy. A link under the name of a passing file
/// was put there to have a file of the shop's emptied through it, which the printer never does.
void warnOfOpenPrintFolder(ui::Desk& desk, const Settings& settings, bool unattended) {
    const QString folder = settings.verbatim("pdffolder").trimmed();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    const QString absolute = QFileInfo(folder).absoluteFilePath();
    if (!os::onlyThisUserMayWrite(folder)) {
        const bool another = QFileInfo(folder).ownerId() != geteuid();
        const bool moved = !another && !os::othersMayWrite(folder);
        const QString remedy = another ? "chown " + os::userName()
                               : moved ? QString("chmod go-w en cada carpeta que la contiene:")
                                       : QString("chmod 755");
        const QString who = another ? "La carpeta de impresos %1 es de otro usuario de la máquina"
                            : moved ? "Otros usuarios de la máquina pueden escribir en una carpeta que contiene la "
                                      "carpeta de impresos %1, y cambiarla por otra"
                                    : "Otros usuarios de la máquina pueden escribir en la carpeta de impresos %1";
        warnUntilRead(desk,
                      (who + ": nada de lo que hay en ella prueba que un comprobante no salió, y se imprime de nuevo "
                             "como copia. Sólo el usuario del programa debería, como dice la instalación (%2 %1).")
                          .arg(absolute, remedy),
                      unattended);
    }
    if (const QStringList links = os::linksUnderPassingNames(folder); !links.isEmpty())
        warnUntilRead(desk,
                      QString("En la carpeta de impresos %1 hay enlaces con nombres de archivos a medio imprimir (%2): "
                              "alguien los puso para que el programa vaciara los archivos a los que llevan. El "
                              "programa no los sigue ni los toca; bórrelos y averigüe quién pudo escribir allí.")
                          .arg(absolute, links.join(", ")),
                      unattended);
}

bool connectAndRun(ui::Desk& desk, const Definition& definition, const QString& settingsFile) {
    Settings settings;
    if (const QStringList malformed = definition.loadSettings(settings, settingsFile); !malformed.isEmpty())
        desk.warn(malformed.join('\n'));
    warnOfReadablePasswords(desk, settings, definition.unattended);
    const db::Source source = db::Source::from(settings, definition.dataSource);
    warnOfReadableDatabase(desk, source, definition.unattended);
    warnOfOpenPrintFolder(desk, settings, definition.unattended);
    desk.showStatus("Conectando con el servidor...");
    db::Database database = connect(source, settings);
    const db::Catalogue catalogue = db::readCatalogue(database);
    const db::Upgrade upgrade = db::upgradeOf(catalogue, definition.tables);
    const QString lacking = whatIsLacking(catalogue, upgrade, definition.tables, settings);
    desk.showStatus({});
    warnOfPowers(desk, database.serverPowers(), definition.unattended);
    if (!lacking.isEmpty()) {
        reportFatal(desk, lacking, definition.unattended);
        return false;
    }
    warnOfMissingIndexes(desk, upgrade, settings, definition.unattended);

    auto printer = std::make_unique<report::WorkstationPrinter>(settings, desk.clock(), workstationName(settings));
    Random random;
    Context context{database, desk.clock(), settings, desk, *printer, random, workstationName(settings)};
    // So that whoever waits for what this program holds is told who it is.
    database.introduce(definition.name + " en " + context.workstation);
    const bool ran = definition.body(context);
    // What the printer tells as it ends, of every document that it could not put out, in one box.
    const ui::Desk::BoxesTogether told(desk);
    printer.reset();
    return ran;
}

/// Answers an option of two dashes and gives the exit status; empty for any other argument.
std::optional<int> answerOption(const QString& program, const QString& argument, const QString& usage,
                                std::ostream& out, std::ostream& errors) {
    if (!argument.startsWith("--"))
        return std::nullopt;
    if (argument == "--help") {
        out << usage.toStdString();
    } else if (argument == "--version") {
        out << program.toStdString() << ' ' << PRODUCT_VERSION << '\n';
    } else {
        errors << program.toStdString() << ": opción desconocida: " << argument.toStdString() << "\n\n"
               << usage.toStdString();
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}

/// Shows what ended the program, from the exception in flight. Always false.
bool reportFailure(ui::Desk& desk, const Definition& definition) {
    try {
        throw;
    } catch (const db::ConnectionError& error) {
        reportFatal(desk, connectionFailed + ("\n\n" + error.text()), definition.unattended);
    } catch (const db::ConnectionLost& lost) {
        const bool unanswered = dynamic_cast<const db::CommitUnanswered*>(&lost) != nullptr;
        const QString aftermath = !lost.aftermath().isEmpty() ? lost.aftermath()
                                  : unanswered
                                      ? "Lo último que se guardaba quizás quedó guardado: al volver, el programa "
                                        "sigue desde lo que encuentre."
                                      : takenBack;
        reportFatal(desk,
                    QString("Se perdió la conexión con la base de datos: inicie el programa de nuevo.\n\n%1"
                            "\n\nPara el técnico: error %2 de la base de datos\n%3")
                        .arg(aftermath, lost.number(), lost.text()),
                    definition.unattended);
    } catch (const db::StateNotWritten& unwritten) {
        reportFatal(desk,
                    QString("No se puede escribir en la carpeta en que el programa anota lo que hace: avise al técnico "
                            "y, cuando haya lugar, inicie el programa de nuevo.\n\n%1\n\nPara el técnico: %2")
                        .arg(!unwritten.aftermath().isEmpty() ? unwritten.aftermath() : takenBack, unwritten.text()),
                    definition.unattended);
    } catch (const db::DiskFull& full) {
        reportFatal(desk,
                    QString("El disco de la base de datos está lleno: avise al técnico y, cuando haya lugar, inicie el "
                            "programa de nuevo.\n\n%1\n\nPara el técnico: error %2 de la base de datos\n%3")
                        .arg(!full.aftermath().isEmpty() ? full.aftermath() : takenBack, full.number(), full.text()),
                    definition.unattended);
    } catch (const db::Error& error) {
        const QString aftermath = error.aftermath().isEmpty() ? QString() : "\n\n" + error.aftermath();
        reportFatal(desk, "Error " + error.number() + " de la base de datos\n\n" + error.text() + aftermath,
                    definition.unattended);
    } catch (const std::exception& error) {
        reportFatal(desk, QString("El programa no puede continuar\n\n") + error.what(), definition.unattended);
    }
    return false;
}

} // namespace

int run(int argc, char** argv, const Definition& definition) {
    const QString program = argc > 0 ? QString::fromLocal8Bit(argv[0]).section('/', -1) : definition.name;
    const QString first = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (const std::optional<int> status = answerOption(program, first, definition.usage, std::cout, std::cerr))
        return *status;
    const QApplication application(argc, argv);
    QApplication::setApplicationName(definition.name);
    QApplication::setApplicationVersion(PRODUCT_VERSION);
    QTranslator spanish;
    if (spanish.load("qtbase_es", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&spanish);

    SystemClock clock;
    ui::Desk desk(clock, definition.name, tillNumbers);
    // Watched before its window shows: a service manager may end it as soon as it sees it.
    std::optional<TerminationWatch> watch;
    if (definition.unattended)
        watch.emplace(desk);
    if (definition.fullScreen)
        desk.openFullScreen();
    else
        desk.open({1024, 768}, !definition.unattended);
    const bool worked = runAt(desk, definition, QApplication::arguments().value(1));
    // An end that the system asked for is a good end, whatever it interrupted: a service manager must not take it
    // for a failure.
    return worked || terminationAsked() ? EXIT_SUCCESS : EXIT_FAILURE;
}

bool runAt(ui::Desk& desk, const Definition& definition, const QString& settingsFile) {
    // What the server stopped to break a deadlock is taken back whole: a program that nobody watches starts again
    // from what the database holds, after a pause that lets the other program finish.
    constexpr Clock::Duration pauseAfterDeadlock = std::chrono::seconds(2);
    int restarts = 0;
    for (;;) {
        try {
            return connectAndRun(desk, definition, settingsFile);
        } catch (const db::Deadlock& deadlock) {
            if (!definition.unattended) {
                reportFatal(desk,
                            QString("Otro programa tomó a la vez las mismas filas, y la base de datos detuvo lo que "
                                    "este hacía: inicie el programa de nuevo.\n\n%1\n\nPara el técnico: error %2 "
                                    "de la base de datos\n%3")
                                .arg(!deadlock.aftermath().isEmpty() ? deadlock.aftermath() : takenBack,
                                     deadlock.number(), deadlock.text()),
                            false);
                return false;
            }
            std::cerr << desk.program().toStdString() << ": error " << deadlock.number().toStdString()
                      << " de la base de datos, un bloqueo mutuo con otro programa: lo que hacía se deshizo, y "
                         "empieza de nuevo"
                      << std::endl;
            // Where nobody reads standard error, the window says how often it has had to: one that never gets going
            // meets the same rows each time.
            ++restarts;
            desk.clearStrip();
            desk.showOnStrip(QString("Un bloqueo mutuo con otro programa en la base de datos detuvo lo que hacía: "
                                     "empezó de nuevo %1 %2.")
                                 .arg(restarts)
                                 .arg(restarts == 1 ? "vez" : "veces"),
                             0, lastingWarning);
            desk.clock().sleep(pauseAfterDeadlock);
            if (terminationAsked())
                return false;
        } catch (...) {
            return reportFailure(desk, definition);
        }
    }
}

void warnUntilRead(ui::Desk& desk, const QString& warning, bool unattended) {
    std::cerr << desk.program().toStdString() << ": " << warning.toStdString() << std::endl;
    if (unattended)
        desk.keepOnStrip(warning);
    else
        desk.showWhenIdle({warning, {}, Message::Tone::Warning});
}

bool terminationAsked() {
    return terminating != 0;
}

QString workstationName(const Settings& settings) {
    constexpr int width = 10;
    const QString chosen = settings.verbatim("workstation").trimmed();
    return text::withoutTrailingBlanks(text::cut(chosen.isEmpty() ? QSysInfo::machineHostName() : chosen, width));
}

} // namespace program

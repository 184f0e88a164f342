#include "tools/setup/commands.hpp"

#include "ground/core/scramble.hpp"
#include "ground/db/ddl.hpp"
#include "ground/system/files.hpp"
#include "schema/all_tables.hpp"
#include "schema/company.hpp"
#include "tools/demo/demo.hpp"
#include "tools/shop/unattended.hpp"

#include <QFileInfo>

namespace tools {
namespace {

constexpr const char* usage = R"(Usage: setup COMMAND

  ddl sqlserver|postgresql|sqlite   prints the statements that create the tables
  create SETTINGS                   creates the tables in the data source of a settings file
  upgrade SETTINGS                  brings the tables that an earlier version made up to this one's; with every
                                    till and Noctar stopped, as it locks each table that it changes
  scramble [SETTINGS]               reads a password from the standard input and prints it as it is stored
  demo FOLDER                       creates the demo shop, or brings its rates up to today

The demo shop goes into FOLDER/demo.db, unless a FOLDER/kavpos.ini names another data source.
)";

struct Failure : std::runtime_error {
    explicit Failure(const QString& message) : std::runtime_error(message.toStdString()) {}
};

Settings readSettings(const QString& path) {
    if (!QFileInfo(path).isReadable())
        throw Failure("cannot read " + path);
    Settings settings;
    if (const QStringList malformed = settings.loadLocals(path); !malformed.isEmpty())
        throw Failure(malformed.join('\n'));
    return settings;
}

/// As the till reads its settings.
db::Source tillSource(const Settings& settings) {
    return db::Source::from(settings, "possql");
}

/// Whoever else may read the shop's file, or those beside it, reads every password that it is about to hold: the
/// programs say so at every start, and so does setup, which may have filled it.
void warnOfReadableFiles(const db::Source& source, QTextStream& errors) {
    QStringList readable;
    for (const QString& file : source.filesOnDisk()) {
        if (os::othersMayRead(file))
            readable += file;
    }
    if (!readable.isEmpty())
        errors << "setup: others may read " << readable.join(", ")
               << ", and the shop's file holds every stored password: let only its owner read them (chmod 600 "
               << readable.join(' ') << "), as the installation says.\n";
}

/// A file that it makes is its owner's alone: only one there already may be open to others.
db::Database open(const db::Source& source, QTextStream& errors) {
    warnOfReadableFiles(source, errors);
    return db::Database(source, db::Database::Opening::CreateFile);
}

void printDdl(const QString& dialect, QTextStream& out) {
    const std::map<QString, db::Dialect> dialects{{"sqlserver", db::Dialect::SqlServer},
                                                  {"postgresql", db::Dialect::PostgreSql},
                                                  {"sqlite", db::Dialect::Sqlite}};
    if (!dialects.contains(dialect))
        throw Failure("unknown dialect " + dialect);
    for (const QString& statement : db::ddl(dialects.at(dialect), schema::allTables()))
        out << statement << ";\n";
}

bool hasTables(db::Database& database) {
    try {
        return database.from(EMPRES).count() >= 0;
    } catch (const db::Error&) {
        return false; // whatever else is wrong, creating them will say
    }
}

void createTables(const Settings& settings, const Console& console) {
    QTextStream& out = console.out;
    db::Database database = open(tillSource(settings), console.errors);
    if (hasTables(database))
        throw Failure("the database has the shop's tables already: 'setup upgrade' brings them up to this version");
    db::createTables(database, schema::allTables());
    out << "Created the " << schema::allTables().size() << " tables of the shop, with their indexes.\n";
}

/// The workstations at which a till or Noctar is logged in, or was when it stopped without logging out.
QStringList workstationsLoggedIn(db::Database& database) {
    QStringList workstations;
    try {
        for (const QString& workstation :
             database.from(LOGIN).where(LOGIN.WkstUsua != 0).orderByKey().values(LOGIN.LogiWkSt))
            workstations += workstation.trimmed();
    } catch (const db::Error&) {
        // tables of a version that had none of it say nothing
    }
    return workstations;
}

void upgradeTables(const Settings& settings, const Console& console) {
    QTextStream& out = console.out;
    // A program still running holds its tables: it is waited for this long, and then the upgrade is refused whole.
    constexpr std::chrono::seconds patience{10};
    db::Database database = open(tillSource(settings), console.errors);
    if (const QStringList workstations = workstationsLoggedIn(database); !workstations.isEmpty())
        out << "A user is logged in at " << workstations.join(", ")
            << ", where a program may be running, or one stopped without logging out; a till at its login screen "
               "is not listed. The upgrade goes ahead all the same, and is refused whole should a program hold a "
               "table that it changes: stop every till and Noctar before an upgrade, as the installation says.\n";
    try {
        const QStringList changes = db::upgrade(database, schema::allTables(), patience).statements();
        if (changes.isEmpty())
            out << "The tables are as this version declares them: nothing was changed.\n";
        else
            out << QString("Made %1 %2 to the tables, all together:\n")
                       .arg(changes.size())
                       .arg(changes.size() == 1 ? "change" : "changes")
                << "    " << changes.join(";\n    ") << ";\n";
    } catch (const db::Contention&) {
        throw Failure("a program is using the tables, and nothing was changed: stop every till and Noctar, and run "
                      "it again");
    }
}

void scramble(const Settings& settings, const Console& console) {
    console.out << scrambledText(settings, console.in.readLine()) << '\n';
}

/// A settings file names the database and may hold its passwords: it is its owner's alone.
void writeUnlessPresent(const QString& path, const QString& content) {
    if (!QFileInfo::exists(path) && !os::writePrivateFile(path, content.toUtf8()))
        throw Failure("cannot write " + path);
}

void setUpDemo(const QDir& folder, Clock& clock, QTextStream& errors) {
    // Its settings and the till's state files lie in it: nobody else may put a file of his own in their place.
    if (!os::makePrivateFolder(folder.path()))
        throw Failure("cannot make " + folder.path());
    if (!os::onlyThisUserMayWrite(folder.path()))
        errors << "setup: " << folder.path()
               << " was there already, and another user owns it or may write in it: he may put a file of his own in "
                  "the place of the settings or of a till's state files. Let only its owner write in it (chmod 700 "
               << folder.path() << "), as the installation says.\n";
    writeUnlessPresent(folder.filePath("kavpos.ini"), demo::tillSettings(folder));
    Settings settings = readSettings(folder.filePath("kavpos.ini"));
    // The daemon posts what the tills sell, in whatever database their settings name.
    const db::Source source = tillSource(settings);
    writeUnlessPresent(folder.filePath("noctar.ini"), demo::daemonSettings(folder, source));
    db::Database database = open(source, errors);
    Unattended nobody;
    Random random(1);
    Context context{database, clock, settings, nobody, nobody, random, {}};
    const seed::Shop shop(context);

    if (!hasTables(database))
        db::createTables(database, schema::allTables());
    if (!database.from(EMPRES).exists()) {
        demo::create(shop, folder);
        demo::addSalesHistory(shop);
    } else if (demo::isDemo(shop))
        demo::bringUpToDate(shop);
    else
        throw Failure("the database holds another company, and was left as it is");
}

bool runCommand(const QString& command, const QString& argument, const Console& console, Clock& clock) {
    if (command == "scramble")
        scramble(argument.isEmpty() ? Settings() : readSettings(argument), console);
    else if (command == "ddl" && !argument.isEmpty())
        printDdl(argument, console.out);
    else if (command == "create" && !argument.isEmpty())
        createTables(readSettings(argument), console);
    else if (command == "upgrade" && !argument.isEmpty())
        upgradeTables(readSettings(argument), console);
    else if (command == "demo" && !argument.isEmpty())
        setUpDemo(QDir(argument).absolutePath(), clock, console.errors);
    else
        return false;
    return true;
}

} // namespace

int runSetup(const QStringList& arguments, const Console& console, Clock& clock) {
    try {
        if (arguments.size() <= 2 && runCommand(arguments.value(0), arguments.value(1), console, clock))
            return 0;
        console.errors << usage;
        return 2;
    } catch (const std::exception& failure) {
        console.errors << "setup: " << QString(failure.what()) << '\n';
        return 1;
    }
}

} // namespace tools

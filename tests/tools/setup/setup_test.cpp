#include "ground/db/ddl.hpp"
#include "ground/system/files.hpp"
#include "schema/all_tables.hpp"
#include "schema/numbering.hpp"
#include "schema/prices.hpp"
#include "schema/sales.hpp"
#include "schema/users.hpp"
#include "shop/company/rights.hpp"
#include "shop/prices/currency.hpp"
#include "tests/support/database_test.hpp"
#include "tools/setup/commands.hpp"
#include "tools/shop/shop.hpp"

#include <QTemporaryDir>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct SetupTool : DatabaseTest {
    /// The demo goes into this test's own database, on whichever engine that is.
    SetupTool() { writeSettings(scratch.settingsLines()); }

    QString settingsFile() const { return folder.filePath("kavpos.ini"); }
    void writeSettings(const QString& lines) const { os::writeWholeFile(settingsFile(), lines.toUtf8()); }

    int run(const QStringList& arguments, QString input = {}) {
        QTextStream in(&input);
        QTextStream out(&output);
        return tools::runSetup(arguments, {in, out, out}, clock);
    }

    QTemporaryDir folder;
    QString output;
};

/// The permissions of a file or folder, as `ls -l` reads them: 0600.
unsigned modeOf(const QString& path) {
    struct stat file {};
    return ::lstat(QFile::encodeName(path).constData(), &file) == 0 ? file.st_mode & 07777 : 0;
}

/// Under a umask that takes nothing away, until the end of the scope.
struct OpenUmask {
    OpenUmask() : was(::umask(0)) {}
    OpenUmask(const OpenUmask&) = delete;
    OpenUmask& operator=(const OpenUmask&) = delete;
    ~OpenUmask() { ::umask(was); }
    mode_t was;
};

bool isEan13(const QString& code) {
    int sum = 0;
    for (int place = 0; place < code.size(); ++place)
        sum += code[place].digitValue() * (place % 2 == 0 ? 1 : 3);
    return code.size() == 13 && sum % 10 == 0;
}

} // namespace

TEST_F(SetupTool, TheDemoHasHundredsOfPricedProductsWithBarcodesOfTheirOwn) {
    ASSERT_EQ(run({"demo", folder.path()}), 0) << output.toStdString();

    const db::Query packaged = db.from(PRODUC).where(db::hasPrefix(PRODUC.ProdCodAlt, "773"));
    EXPECT_GT(packaged.count(), 200);
    EXPECT_EQ(packaged.value(db::countDistinct(PRODUC.ProdCodAlt)), packaged.count());
    EXPECT_THAT(packaged.values(PRODUC.ProdCodAlt), testing::Each(testing::Truly(isEan13)));

    const db::Query price = db.from(PRODPR).where(PRODPR.Cod_prod == PRODUC.Cod_prod && PRODPR.Precio_vig > 0);
    EXPECT_EQ(db::Query(packaged).where(!db::exists(price)).count(), 0);
    EXPECT_TRUE(company::checkLogin(context, "ANA", "DEMO").valid());
}

TEST_F(SetupTool, TheDemoStillSellsYearsLaterAndKeepsTheRatesThatWereEntered) {
    ASSERT_EQ(run({"demo", folder.path()}), 0) << output.toStdString();
    const QDate later = today.addYears(5);
    seed::Shop(context).dollar(later.addDays(-1)).official(77);
    clock.set({later, QTime(9, 0)});
    ASSERT_EQ(run({"demo", folder.path()}), 0) << output.toStdString();

    EXPECT_GT(prices::convertCurrency(context, 1, dollarCurrency, nationalCurrency, later, prices::sameDaySelling), 0);
    EXPECT_EQ(prices::convertCurrency(context, 1, dollarCurrency, nationalCurrency, later.addDays(-1)), 77);
    EXPECT_FALSE(db.from(VTIPSUC).where(VTIPSUC.CAESHFch <= later).exists());
}

// The daemon posts in the database that the tills sell in, whatever engine their settings name; and the demo holds
// only what the programs themselves write.
TEST_F(SetupTool, TheDemosDaemonIsSetToTheTillsDatabase) {
    ASSERT_EQ(run({"demo", folder.path()}), 0) << output.toStdString();
    Settings daemon;
    ASSERT_EQ(daemon.loadLocals(folder.filePath("noctar.ini")), QStringList());
    const db::Source posted = db::Source::from(daemon, "kavsql");
    EXPECT_EQ(posted.name, scratch.source().name);
    EXPECT_EQ(posted.user, scratch.source().user);
    EXPECT_EQ(posted.password, scratch.source().password);
    EXPECT_EQ(QFileInfo(folder.filePath("noctar.ini")).permissions() & (QFile::ReadGroup | QFile::ReadOther),
              QFile::Permissions())
        << "its passwords are its owner's alone";
    EXPECT_GT(db.from(KVENTA).count(), 0);
    EXPECT_FALSE(db.from(KAUDTO).where(db::hasPrefix(KAUDTO.kAudTexto, "Confirma venta")).exists())
        << "no till writes it";
}

// Whoever else may write in the folder may put a file of his own in the place of the settings or of a till's state
// files, and whoever may read the shop's file reads every stored password: whatever the umask, the folder that the demo
// makes and what it writes there are their owner's alone.
TEST_F(SetupTool, TheDemosFolderAndItsFilesAreTheirOwnersAloneUnderAnOpenUmask) {
    const QString shop = folder.filePath("tienda");
    {
        const OpenUmask open;
        ASSERT_EQ(run({"demo", shop}), 0) << output.toStdString();
    }
    EXPECT_EQ(modeOf(shop), 0700u);
    for (const char* file : {"kavpos.ini", "noctar.ini", "ceibo.pem", "ceibo.pfx", "demo.db", "demo.db-reservations"})
        EXPECT_EQ(modeOf(QDir(shop).filePath(file)), 0600u) << file;
}

// A link put where the certificate goes is replaced, and what it points to is left as it was.
TEST_F(SetupTool, TheDemoReplacesALinkInThePlaceOfTheCertificateAndWritesNothingThroughIt) {
    const QString victim = folder.filePath("victima.txt");
    ASSERT_TRUE(os::writeWholeFile(victim, "de otro\n"));
    ASSERT_TRUE(QFile::setPermissions(victim, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    ASSERT_TRUE(QFile::link(victim, folder.filePath("ceibo.pem")));

    ASSERT_EQ(run({"demo", folder.path()}), 0) << output.toStdString();
    EXPECT_EQ(os::readWholeFile(victim), "de otro\n");
    EXPECT_EQ(modeOf(victim), 0604u);
    EXPECT_FALSE(QFileInfo(folder.filePath("ceibo.pem")).isSymLink());
    EXPECT_TRUE(os::readWholeFile(folder.filePath("ceibo.pem")).startsWith("-----BEGIN CERTIFICATE-----"));
    EXPECT_EQ(modeOf(folder.filePath("ceibo.pem")), 0600u);
}

// A link where the shop's file goes, to where nothing is, would have the shop made there with every password in it, and
// a file of another user's is read by him: either is refused with its reason, by the demo and by a creation alike,
// and nothing is made through it. So is a link in the place of the reservations, which the programs write.
TEST_F(SetupTool, TheShopIsMadeWhereItIsNamedAndNeverThroughALink) {
    const QString victim = folder.filePath("victima.db");
    const QString demo = folder.filePath("t5");
    ASSERT_TRUE(QDir().mkpath(demo) && QFile::link(victim, QDir(demo).filePath("demo.db")));
    {
        const OpenUmask open;
        EXPECT_EQ(run({"demo", demo}), 1);
    }
    EXPECT_THAT(output.toStdString(), testing::HasSubstr("demo.db: hay un enlace en su lugar"));
    EXPECT_FALSE(QFileInfo::exists(victim));

    const QString created = folder.filePath("nueva.db");
    writeSettings("datasource=" + created);
    ASSERT_TRUE(QFile::link(victim, created));
    output.clear();
    EXPECT_EQ(run({"create", settingsFile()}), 1);
    EXPECT_THAT(output.toStdString(), testing::HasSubstr("nueva.db: hay un enlace en su lugar"));
    EXPECT_FALSE(QFileInfo::exists(victim));

    ASSERT_TRUE(QFile::remove(created) && QFile::link(victim, created + "-reservations"));
    EXPECT_EQ(run({"create", settingsFile()}), 0) << output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(victim));
    EXPECT_TRUE(QFileInfo(created + "-reservations").isSymLink());

    const passwd* nobody = getpwnam("nobody");
    if (geteuid() != 0 || nobody == nullptr)
        return; // only the superuser gives a file away
    const QString anothers = folder.filePath("ajena.db");
    ASSERT_TRUE(os::writeWholeFile(anothers, {}));
    ASSERT_EQ(::chown(QFile::encodeName(anothers).constData(), nobody->pw_uid, static_cast<gid_t>(-1)), 0);
    writeSettings("datasource=" + anothers);
    output.clear();
    EXPECT_EQ(run({"create", settingsFile()}), 1);
    EXPECT_THAT(output.toStdString(), testing::HasSubstr("ajena.db: es de otro usuario de la máquina"));
    EXPECT_EQ(QFileInfo(anothers).size(), 0);
}

// What the programs would say at their start, setup says as it puts the shop into a folder that others may write in, or
// a file that others may read; and why it could not write the certificate where a folder stands.
TEST_F(SetupTool, TheDemoSaysWhatOthersMayReachAndWhyItCouldNotWrite) {
    const QString demo = folder.filePath("abierta");
    ASSERT_TRUE(QDir().mkpath(demo));
    ASSERT_TRUE(QFile::setPermissions(demo, QFile::Permissions(0x7777)));
    const QString shop = QDir(demo).filePath("demo.db");
    ASSERT_TRUE(os::writeWholeFile(shop, {}));
    ASSERT_TRUE(
        QFile::setPermissions(shop, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    ASSERT_EQ(run({"demo", demo}), 0) << output.toStdString();
    EXPECT_THAT(output.toStdString(), testing::HasSubstr("another user owns it or may write in it"));
    EXPECT_THAT(output.toStdString(), testing::HasSubstr("others may read " + shop.toStdString()));

    const QString another = folder.filePath("otra");
    ASSERT_TRUE(QDir().mkpath(QDir(another).filePath("ceibo.pem")));
    output.clear();
    EXPECT_EQ(run({"demo", another}), 1);
    EXPECT_THAT(output.toStdString(), testing::HasSubstr("ceibo.pem: hay una carpeta en su lugar"));
}

TEST_F(SetupTool, TheDemoLeavesARealShopAlone) {
    db.insert(EMPRES, {{EMPRES.Ruc_empres, "211111110010"}});

    EXPECT_EQ(run({"demo", folder.path()}), 1);
    EXPECT_FALSE(db.from(COTIZA).exists());
}

TEST_F(SetupTool, CreatesTheTablesOnceAndSaysSo) {
    writeSettings("datasource=" + folder.filePath("nueva.db"));

    EXPECT_EQ(run({"create", settingsFile()}), 0);
    EXPECT_THAT(output.toStdString(), testing::HasSubstr("Created the"));
    EXPECT_EQ(db::Database({.name = folder.filePath("nueva.db")}).from(PRODUC).count(), 0);
    EXPECT_EQ(run({"create", settingsFile()}), 1);
}

// The shop's file holds every stored password, and SQLite keeps its newest rows beside it.
TEST_F(SetupTool, TheDatabaseThatItCreatesIsItsOwnersAloneWithWhatLiesBesideIt) {
    const QString file = folder.filePath("nueva.db");
    writeSettings("datasource=" + file);
    const OpenUmask open;
    ASSERT_EQ(run({"create", settingsFile()}), 0) << output.toStdString();

    db::Database shop({.name = file});
    shop.insert(EMPRES, {{EMPRES.Ruc_empres, "211111110010"}});
    for (const char* beside : {"", "-wal", "-shm", "-reservations"})
        EXPECT_EQ(modeOf(file + beside), 0600u) << "nueva.db" << beside;
}

// What a start of the programs no longer does: a technician brings an earlier version's tables up to date, with the
// programs stopped, and is told when one still holds them.
TEST_F(SetupTool, UpgradesTheTablesOfAnEarlierVersionOnlyWhenNoProgramHoldsThem) {
    ASSERT_TRUE(db::upgradeOf(db, schema::allTables()).isEmpty()) << "a new database is as declared";
    EXPECT_EQ(run({"upgrade", settingsFile()}), 0);
    EXPECT_THAT(output.toStdString(), testing::HasSubstr("nothing was changed"));

    db.execSQL("DROP INDEX " + db.quoted("PRODUC_ix1")); // as a database made before the index was declared
    if (db.dialect() == db::Dialect::PostgreSql) {
        db.execSQL("ALTER TABLE kventa1 ALTER COLUMN kvenprecio TYPE numeric(14, 4)");
        db::Database till(scratch.source());
        db::Transaction selling(till);
        EXPECT_EQ(till.from(KVENTA1).count(),
                  0); // a till's open transaction holds the table that the upgrade would change
        output.clear();
        EXPECT_EQ(run({"upgrade", settingsFile()}), 1);
        EXPECT_THAT(output.toStdString(), testing::HasSubstr("stop every till and Noctar"));
        EXPECT_EQ(db::upgradeOf(db, schema::allTables()).tables.size(), 1) << "nothing was changed";
    }
    output.clear();
    EXPECT_EQ(run({"upgrade", settingsFile()}), 0);
    EXPECT_THAT(output.toStdString(), testing::HasSubstr("to the tables, all together:"));
    EXPECT_THAT(output.toLower().toStdString(), testing::HasSubstr("create index \"produc_ix1\" on \"produc\""))
        << "each change is named";
    EXPECT_TRUE(db::upgradeOf(db, schema::allTables()).isEmpty());
}

// The programs that are logged in are named, where the technician who runs it sees them.
TEST_F(SetupTool, AnUpgradeNamesTheWorkstationsAtWhichAProgramIsLoggedIn) {
    seed::Shop shop(context);
    shop.workstation("CAJA1").boundTo(2);
    shop.workstation("CAJA2");
    shop.workstation("SERVIDOR").boundTo(daemonUser);
    EXPECT_EQ(run({"upgrade", settingsFile()}), 0);
    EXPECT_THAT(output.toStdString(),
                testing::HasSubstr("A user is logged in at CAJA1, SERVIDOR, where a program may be "
                                   "running, or one stopped without logging out"));
    EXPECT_THAT(output.toStdString(), testing::HasSubstr("The upgrade goes ahead all the same"));
}

TEST_F(SetupTool, ScramblesWithTheInstallationsMapping) {
    writeSettings("scramble=AB12");

    EXPECT_EQ(run({"scramble", settingsFile()}, "ABC1\n"), 0);
    EXPECT_EQ(output, "BAC2\n");
}

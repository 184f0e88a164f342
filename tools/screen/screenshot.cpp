/*
 * Plays a script of keys and texts against one module on a freshly seeded demo shop, then saves
 * the display as a picture. takeScreenshot() checks the name, builds a DemoShop and hands it to
 * photographTill() or photographOffice(). Each of them gives person.starts() the code that opens
 * the module, and then lets follow() play the steps and take the snapshot.
 */
#include "tools/screen/screenshot.hpp"

#include "backoffice/registry.hpp"
#include "ground/report/output/workstation_printer.hpp"
#include "pos/main/tillor.hpp"
#include "pos/session/cash_session.hpp"
#include "pos/session/login.hpp"
#include "pos/session/screens/session_screens.hpp"
#include "shop/company/identity.hpp"
#include "tools/demo/demo.hpp"
#include "tools/harness/counter/counter.hpp"
#include "tools/scratch/scratch_database.hpp"
#include "tools/shop/unattended.hpp"

#include <QKeySequence>
#include <QRegularExpression>

namespace tools {
namespace {

const char* const wholeTill = "Tillor";

/// The demo shop, as its first till sees it, for as long as this lives.
struct DemoShop {
    // The settings are read back from a file in the scratch folder, as a till reads them. The
    // workstation's name comes from those settings, so the context gets it last.
    DemoShop() {
        demo::create(seed::Shop(context), scratch.path());
        demo::addSalesHistory(seed::Shop(context));
        QFile file(scratch.path("kavpos.ini"));
        file.open(QFile::WriteOnly);
        file.write(demo::tillSettings(scratch.path()).toUtf8());
        // Closing writes out what is still buffered; loadTillSettings() opens the file by name and
        // could otherwise find it incomplete.
        file.close();
        pos::loadTillSettings(settings, file.fileName());
        context.workstation = program::workstationName(settings);
    }

    // The order of these members matters: the database opens what `scratch` provides, and the
    // context is built from nearly all the others. They go in reverse, so the database is closed
    // before its scratch folder is given up.
    ScratchDatabase scratch{Engine::Sqlite};
    db::Database db{scratch.source()};
    ManualClock clock{SystemClock().now()};
    Settings settings;
    Unattended nobody;
    report::WorkstationPrinter printer{settings, clock};
    Random random{1};
    Context context{db, clock, settings, nobody, printer, random, {}};
};

// Gives nothing for a step that is to be typed. The whole step must match, case included: "F10"
// and "Alt+A" are keys, while "enter" and "Alt+" are texts. "Enter" bypasses QKeySequence, which
// tells Enter from Return.
std::optional<ui::Key> keyNamed(const QString& name) {
    static const QRegularExpression keyNames(
        R"(^(Enter|Esc|Tab|Space|Up|Down|Left|Right|PgUp|PgDown|Home|End|F\d\d?|(Alt|Ctrl)\+.+)$)");
    if (!keyNames.match(name).hasMatch())
        return std::nullopt;
    return name == "Enter" ? Enter : QKeySequence(name)[0];
}

// Sizes are gathered in a pass of their own, so the display has its final size before the first
// key, wherever the size stands in the script. The last one wins: "800x600", "F10", "1920x1080"
// presses F10 at 1920x1080. A side needs three or four digits, so "80x60" is typed as text.
void follow(ScriptedOperator& person, const QStringList& script, const QString& pngFile) {
    static const QRegularExpression sizeStep(R"(^(\d{3,4})x(\d{3,4})$)");
    QSize display(1024, 768);
    for (const QString& step : script) {
        if (const auto size = sizeStep.match(step); size.hasMatch())
            display = {size.captured(1).toInt(), size.captured(2).toInt()};
    }
    person.display(display);
    for (const QString& step : script) {
        if (sizeStep.match(step).hasMatch())
            continue;
        if (const std::optional<ui::Key> key = keyNamed(step))
            person.seesWhateverIsThere().press(*key);
        else
            person.seesWhateverIsThere().types(step);
    }
    person.snapshot(pngFile, display);
}

/// The manager holds every right, and as a cashier can open the selling screens too.
void logInManager(pos::Till& till) {
    till.branch = company::currentBranch(till);
    till.cached = pos::loadCachedTables(till).value();
    pos::equip(till);
    if (!pos::signIn(till, "ADMIN", "DEMO", TillMode::Cashier))
        return;
    till.session = pos::openSession(till).key;
    pos::showIdentity(till);
}

void photographTill(DemoShop& shop, const QString& module, const QString& pngFile, const QStringList& script) {
    Counter counter(shop.context, shop.clock, shop.context.workstation);
    counter.person.starts([&] {
        // Nobody is logged in beforehand for the whole till, so its script starts without a user.
        // Any other name is in allModules(), as takeScreenshot() has refused unknown ones and sent
        // the office's elsewhere; the result of find() is therefore used unchecked.
        if (module == wholeTill)
            return static_cast<void>(pos::runTill(counter.till));
        logInManager(counter.till);
        (*pos::allModules().find(module))(counter.till);
    });
    follow(counter.person, script, pngFile);
}

void photographOffice(DemoShop& shop, const QString& module, const QString& pngFile, const QStringList& script) {
    ensureApplication();
    ui::Desk desk(shop.clock, "Noctar", tillNumbers);
    // The shop's own context has `nobody` to answer it, so the office gets a second one with the
    // desk in that place, over the same database, clock and settings.
    Context context{shop.db, shop.clock, shop.settings, desk, shop.printer, shop.random, "SERVIDOR"};
    ScriptedOperator person(desk, shop.clock, &shop.db);
    person.starts([&] { backoffice::runModule(context, module); });
    follow(person, script, pngFile);
}

} // namespace

QStringList screenNames() {
    return QStringList{wholeTill} + pos::allModules().names() + backoffice::modules().names();
}

void takeScreenshot(const QString& module, const QString& pngFile, const QStringList& script) {
    // Checked before the shop is built, so a mistyped name fails at once.
    if (!screenNames().contains(module))
        throw std::invalid_argument("there is no module " + module.toStdString());
    DemoShop shop;
    // A name that both programs have is photographed in the office.
    const auto photograph = backoffice::modules().find(module) ? photographOffice : photographTill;
    photograph(shop, module, pngFile, script);
}

} // namespace tools

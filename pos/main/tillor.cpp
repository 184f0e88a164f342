/*
 * Describes the till as a program and takes it from start-up to its last login. The definition's
 * body builds the Till and passes it to runTill, whose steps share it, later ones relying on what
 * earlier ones stored. Tables that fail to load, or a date that is not believable, end the run
 * before the login screen.
 */
#include "pos/main/tillor.hpp"

#include "ground/ui/server_waits.hpp"
#include "pos/devices/attached_devices.hpp"
#include "pos/export/export_dialog.hpp"
#include "pos/fiscal/issue.hpp"
#include "pos/main/lock_waits.hpp"
#include "pos/main/login_screen.hpp"
#include "pos/session/checks.hpp"
#include "pos/session/screens/session_screens.hpp"
#include "pos/session/workstation.hpp"
#include "pos/till/server_process.hpp"
#include "pos/till/state_files.hpp"
#include "schema/all_tables.hpp"

#include <array>

namespace pos {

#include "declared_modules.inc" // made by the build

namespace {

// A missing terminal is told but does not stop start-up.
void startCardTerminal(Till& till) {
    if (!till.options.looksForCardTerminal())
        till.cardTerminal = nullptr;
    else if (till.cardTerminal == nullptr)
        till.person.tell("No se pudo Cargar el Componente Transact", "Kav POS");
}

bool cacheTables(Till& till) {
    std::optional<CachedTables> tables = loadCachedTables(till);
    if (tables)
        till.cached = std::move(*tables);
    else
        till.person.tell(program::connectionFailed);
    return tables.has_value();
}

// The picker runs only if workstationBranch calls for it; its strip message has priority 1, below
// a lock wait's 9. The identity is shown again because runTill first showed it before the branch
// was set.
void identifyWorkstation(Till& till) {
    till.branch = workstationBranch(till, [&] {
        till.desk().showOnStrip("Reconociendo nuevo puesto...", 0, 1);
        const std::optional<int> branch = pickBranch(till);
        till.desk().clearStrip();
        return branch;
    });
    showIdentity(till);
}

} // namespace

program::Definition tillor() {
    return {
        .name = "Tillor",
        .dataSource = "possql",
        .fullScreen = true,
        .tables = schema::allTables(),
        .usage = "Uso: Tillor            la caja, con los ajustes de kavpos.ini en la carpeta de trabajo\n"
                 "     Tillor ARCHIVO    la caja, con los ajustes de ese archivo\n"
                 "     Tillor --version  el número de versión\n",
        .loadSettings = loadTillSettings,
        .body =
            [](Context& context) {
                Till till(context, &ui::Desk::of(context));
                return runTill(till);
            },
    };
}

bool runTill(Till& till) {
    // Both watchers are declared first and last until runTill returns, so that waits during
    // start-up are shown too.
    const LockWaits waits(till);
    const ui::ServerWaits answers(till.desk(), till.db);
    clearUnfinishedWrites(till);
    for (const QString& warning : stateFolderWarnings(till))
        program::warnUntilRead(till.desk(), warning, false);
    till.processClaim = endLeftServerProcess(till);
    showIdentity(till);
    startCardTerminal(till);
    if (!cacheTables(till))
        return false;
    identifyWorkstation(till);
    if (const QString warning = guessableKeyWarning(till); !warning.isEmpty())
        till.person.notify(warning);
    warnOfMissingSetup(till);
    if (!isDateBelievable(till))
        return false;
    // The login screen dereferences till.devices at once, so this must come before it.
    equip(till);
    serveLogins(till, allModules());
    return true;
}

void equip(Till& till) {
    ui::Desk& desk = till.desk();
    till.supervisorPrompt = [&till](Permission permission) { return askSupervisorPermission(till, permission); };
    // A scan reaches the screens as typed text. The callback keeps a reference to the desk, which
    // must outlive the devices.
    till.devices = std::make_unique<AttachedDevices>(till, [&desk](const QString& scanned) { desk.type(scanned); });
    offerGridExport(till);
}

Modules allModules() {
    Modules modules;
    for (const auto add : declaredModules)
        add(modules);
    return modules;
}

} // namespace pos

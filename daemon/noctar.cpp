/*
 * Starts the program in one of two ways, chosen by the first argument: the window that serves the
 * batch, or a single back-office module. run() checks the module's name, then hands program::run()
 * the settings and a body that calls serve() or runs the module. The window reaches the back
 * office through the callbacks that backOffice() builds.
 */
#include "daemon/noctar.hpp"

#include "backoffice/export/export_panel.hpp"
#include "backoffice/price_lists/missing_price.hpp"
#include "backoffice/registry.hpp"
#include "daemon/window/status_window.hpp"
#include "ground/program/program.hpp"
#include "schema/all_tables.hpp"
#include "shop/company/identity.hpp"

#include <iostream>
#include <map>

namespace noctar {
namespace {

bool serve(Context& context) {
    backoffice::offerGridExport(context);
    // The run mode comes from the environment variables DAEMON and TIMESTART, not from the command
    // line.
    const RunMode mode = RunMode::from(qEnvironmentVariable("DAEMON"), qEnvironmentVariable("TIMESTART"));
    return runInWindow(context, mode, backOffice(context), program::terminationAsked);
}

/// The modules under the headings of their groups, each with its title.
QString usage() {
    QString text = "Uso: Noctar            procesa las ventas de las cajas\n"
                   "     Noctar MÓDULO     abre un formulario o una lista y termina al cerrarlo\n"
                   "     Noctar --version  el número de versión\n";
    const backoffice::Modules modules = backoffice::modules();
    std::map<QString, QStringList> groups;
    for (const QString& module : modules.names()) {
        const backoffice::Modules::About about = modules.about(module);
        // Names are padded to 12 characters so that the titles line up.
        groups[about.group].append(QString("%1 %2").arg(module, -12).arg(about.title).trimmed());
    }
    // The map sorts the groups by name, so modules without a group come first, under Otros.
    for (const auto& [group, lines] : groups)
        text += '\n' + (group.isEmpty() ? QString("Otros") : group) + ":\n  " + lines.join("\n  ") + '\n';
    return text;
}

} // namespace

// The callbacks hold the context by reference, so it must outlive the returned object.
BackOffice backOffice(Context& context) {
    BackOffice office;
    // Built anew at each call, so the menu follows the user of that moment.
    office.menu = [&context] {
        std::vector<ui::MenuEntry> menu;
        for (const backoffice::MenuChoice& choice :
             backoffice::menuOf(context, company::currentIdentity(context).user)) {
            // The module's name is copied into the action, because the choice is gone once the
            // loop ends.
            menu.push_back({choice.group + ": " + choice.title, [&context, module = choice.module] {
                                const backoffice::Modules modules = backoffice::modules();
                                backoffice::Office(context, modules).open(module);
                            }});
        }
        return menu;
    };
    office.askPrice = [&context](const MissingPrice& question) {
        const backoffice::Modules modules = backoffice::modules();
        backoffice::Office office(context, modules);
        return backoffice::askMissingPrice(office, question);
    };
    return office;
}

int run(int argc, char** argv) {
    const QString first = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    // Options are answered by the program, and those with a single dash are Qt's own.
    const QString module = first.startsWith('-') ? QString() : first;
    // An unknown name is refused before program::run() starts, with the usage on the error stream.
    if (!module.isEmpty() && !backoffice::modules().find(module)) {
        std::cerr << "Módulo no Definido: " << module.toStdString() << "\n\n" << usage().toStdString();
        return EXIT_FAILURE;
    }
    // Capturing the local name by reference is sound because the body is meant to run within
    // program::run(), before this function returns.
    const auto body = [&module](Context& context) {
        if (module.isEmpty())
            return serve(context);
        backoffice::runModule(context, module);
        return true;
    };
    return program::run(
        argc, argv,
        {.name = "Demonio",
         .dataSource = "kavsql",
         // A form that it opens by name has a clerk at it; the daemon nobody.
         .unattended = module.isEmpty(),
         .tables = schema::allTables(),
         .usage = usage(),
         .loadSettings = [](Settings& settings, const QString&) { return settings.loadLocals("noctar.ini"); },
         .body = body});
}

} // namespace noctar

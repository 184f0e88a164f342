/*
 * Seeds the users with their till modes, then the menus that they may open. Users come first
 * because the menus are opened to them by number. The supervisor's menus are listed by hand, while
 * the back office's menu is built from the module registry and so follows whatever forms are
 * registered there.
 */
#include "backoffice/registry.hpp"
#include "tools/demo/demo.hpp"

namespace demo {
namespace {

constexpr int manager = 1;
constexpr int floorSupervisor = 2;

// Filled by position in the table below, at compile time; the name points to a string literal.
struct Employee {
    int code;
    const char* name;
    TillMode mode;
};

/// Enter at the login screen takes a user's lowest mode, so the modes without a key of their own need users too.
constexpr auto staff = std::to_array<Employee>({
    {manager, "ADMIN", TillMode::Supervisor},
    {floorSupervisor, "MARTA", TillMode::Supervisor},
    {11, "ANA", TillMode::Cashier},
    {12, "BRUNO", TillMode::Cashier},
    {13, "CARLA", TillMode::Cashier},
    {21, "DIEGO", TillMode::Vendor},
    {31, "ENVASES", TillMode::Containers},
    {32, "PRECIOS", TillMode::PriceQuery},
    {33, "FARMACIA", TillMode::MedicalService},
    {34, "CANTINA", TillMode::FoodCourt},
});

void addUsers(const seed::Shop& shop) {
    // One password serves every employee in the table: the one in the local settings, or a fixed
    // one when that is empty.
    const QString chosen = shop.context().settings.getLocals("demopassword");
    for (const Employee& employee : staff) {
        seed::UserBuilder user = shop.user(employee.code, employee.name);
        user.password(chosen.isEmpty() ? "DEMO" : chosen).worksAs(employee.mode);
        // Supervisors can also work as cashier and vendor, on top of the mode in the table, and
        // are the only ones granted everything.
        if (employee.mode == TillMode::Supervisor)
            user.worksAs(TillMode::Cashier).worksAs(TillMode::Vendor).grantsEverything();
        // Compares by the order in which TillMode is declared, so moving its values changes who
        // may also query prices.
        if (employee.mode <= TillMode::Vendor)
            user.worksAs(TillMode::PriceQuery);
    }
    // Called by number alone, so it must follow the loop, which gives the manager a name, password
    // and modes.
    shop.user(manager).authorisesHimself();
    shop.user(daemonUser, "DEMONIO");
}

void addMenus(const seed::Shop& shop) {
    // The numbers run on from supervisorMenu, from 1 above it for Sales to 5 above it for Tools.
    // No other menu may use them.
    enum Submenu { Sales = supervisorMenu + 1, Cash, Exports, Definitions, Tools };
    // Takes the builder by reference: the chains below end in one that lives until the whole call
    // is over.
    const auto openToSupervisors = [](seed::MenuBuilder& menu) { menu.openTo(manager).openTo(floorSupervisor); };

    // The place of openTo() in the chain matters. The floor supervisor's comes before the last two
    // submenus, which are themselves opened to the manager alone further down; the manager's comes
    // after all six entries.
    shop.menu(supervisorMenu, "Menú del supervisor")
        .option("Cotización del día", "pkdaycot")
        .submenu("Ventas", Sales)
        .submenu("Cajas y cierres", Cash)
        .submenu("Informes y exportaciones", Exports)
        .openTo(floorSupervisor)
        .submenu("Definiciones", Definitions)
        .submenu("Herramientas", Tools)
        .openTo(manager);
    openToSupervisors(shop.menu(Sales, "Ventas")
                          .option("Consola de ventas", "wkventa")
                          .option("Ventas pendientes", "wpend2")
                          .option("Resumen del día", "wkresdia")
                          .option("Promociones", "wpromociones"));
    openToSupervisors(shop.menu(Cash, "Cajas y cierres")
                          .option("Estado de las cajas", "wkcajas")
                          .option("Sesiones", "wsesiones")
                          .option("Cierre del supervisor", "pkcloses")
                          .option("Cierre del supervisor en texto", "pkclosesant"));
    openToSupervisors(shop.menu(Exports, "Informes y exportaciones")
                          .option("Resumen del día, detallado", "pkresext")
                          .option("Resumen del día, completo", "pkresex2")
                          .option("Ventas por usuario", "pkresven")
                          .option("Papeles de pago", "pkpap")
                          .option("Intervenciones en caja", "pkcobr")
                          .option("Prefacturación", "pkprefac")
                          .option("Operaciones del puesto", "pkopepue")
                          .option("Operaciones de un rollo", "pkoperol")
                          .option("Operaciones de un comprobante", "pkopertr"));
    // Opened to the manager only, as are the tools below, so neither goes through
    // openToSupervisors().
    shop.menu(Definitions, "Definiciones")
        .option("Tipos de comprobantes", "tvdtipo")
        .option("Códigos de barras", "tbarras")
        .option("Campos para formato", "tkkavdef")
        .option("Editor de formatos", "wkedit")
        .openTo(manager);
    shop.menu(Tools, "Herramientas")
        .option("Auditoría", "wkaudito")
        .option("Explorador de tablas", "wkbrowse")
        .option("Consulta de SQL", "wksql")
        .option("Prueba de impresión", "ptestimp")
        .openTo(manager);

    // Noctar's window offers the back office's forms to the user it works as; the prompts open from the forms.
    const backoffice::Modules modules = backoffice::modules();
    seed::MenuBuilder office = shop.menu(backoffice::backOfficeMenu, "Oficina");
    for (const QString& module : modules.names()) {
        // Only names that begin with a small t become options. The title comes from the registry,
        // so a new form of that kind appears without a change here.
        if (module.startsWith('t'))
            office.option(modules.about(module).title, module);
    }
    // Granted once, after the loop has added all the options, and to the daemon's user alone.
    office.openTo(daemonUser);
}

} // namespace

void addStaff(const seed::Shop& shop) {
    addUsers(shop);
    addMenus(shop);
}

} // namespace demo

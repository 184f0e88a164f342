/*
 * Seeds the suppliers: first the rows they refer to (a department and town for abroad, lines of
 * business, account groups and two supplier accounts), then five creditors, then the lists and
 * statuses that some of them have. addCreditors() keeps that order because the later steps update
 * creditor rows that must already be there. Dates are counted back from the shop's today, so the
 * suppliers look equally old whenever the demo is made.
 */
#include "schema/creditors.hpp"

#include "ground/core/dates.hpp"
#include "schema/customers.hpp"
#include "schema/geography.hpp"
#include "schema/ledger.hpp"
#include "schema/prices.hpp"
#include "schema/sales.hpp"
#include "tools/demo/demo.hpp"

namespace demo {
namespace {

// Imputation codes, and the accounts of the chart that they name.
constexpr int localSuppliers = 2111;
constexpr int foreignSuppliers = 2112;
// The digit separators show the levels of the chart: accounts 210201001 and 210201002 lie under
// 210201000, which lies under 210200000.
constexpr int suppliersGroup = 2'1'02'00'000;
constexpr int suppliersAccounts = 2'1'02'01'000;
constexpr int localSuppliersAccount = 2'1'02'01'001;
constexpr int foreignSuppliersAccount = 2'1'02'01'002;
constexpr int argentina = 2;
constexpr int abroad = 99; ///< the department and town of a supplier from abroad, which the creditor form asks for

// Filled by position in the calls below, so reordering the fields shifts their values. The
// pointers are to string literals and own nothing.
struct Creditor {
    int number;
    const char* name;
    const char* businessName;
    const char* taxNumber;
    int lineOfBusiness;
    int country;
    const char* zone;
};

void addCreditor(const seed::Shop& shop, const Creditor& creditor) {
    // This one test picks six values of the row. Supplier 1004, with country 2, gets 99 as
    // department and town, imputation 2112, 47 in ProvRetTOT and 0 in PrTrIVA and Acr_tope_c; a
    // local one gets imputation 2111, 46, 1 and 250000.
    const bool local = creditor.country == seed::uruguay;
    shop.put(ACREED, {{ACREED.Nro_acreed, creditor.number},
                      {ACREED.Nom_acreed, creditor.name},
                      {ACREED.AcreRzSoc, creditor.businessName},
                      {ACREED.Ruc_acreed, creditor.taxNumber},
                      {ACREED.Acr_fecha_, shop.today().addYears(-1)},
                      {ACREED.Cod_ramo, creditor.lineOfBusiness},
                      {ACREED.Cod_pais, creditor.country},
                      {ACREED.Cod_dep, local ? seed::montevideo : abroad},
                      {ACREED.Cod_loc, local ? seed::montevideo : abroad},
                      {ACREED.ZonaCod, creditor.zone},
                      {ACREED.Dir_acreed, "Camino Maldonado 5120"},
                      {ACREED.Tel_fax_ac, "2514 7788"},
                      {ACREED.ProeMail, "ventas@proveedor.com.uy"},
                      {ACREED.Cod_imputa, local ? localSuppliers : foreignSuppliers},
                      {ACREED.PlazCod, cashProfile},
                      {ACREED.PrTrIVA, local ? 1 : 0},
                      {ACREED.ProvRetTOT, local ? 46 : 47},
                      {ACREED.ProvTrRent, 100},
                      {ACREED.Acr_tope_c, local ? 250000 : 0},
                      {ACREED.Acr_ult_li, 1}});
    // The single line written here is number 1, which Acr_ult_li in the creditor's row repeats:
    // the two change together. Its text carries the same date as Acr_fecha_, a year back.
    shop.put(ACRLIN, {{ACRLIN.Nro_acreed, creditor.number},
                      {ACRLIN.Acr_linea, 1},
                      {ACRLIN.Acr_texto, "Alta el " + dates::format(shop.today().addYears(-1)) + " usuario ADMIN"}});
}

/// A supplier that opens its own purchase lists, one in pesos and one in dollars.
void opensLists(const seed::Shop& shop, int creditor) {
    // Padded on the left with spaces to six places, so 1001 gives four letters, two spaces and the
    // number.
    const QString description = "PROV" + QString::number(creditor).rightJustified(6);
    // The currency leads the code: creditor 1001 gets lists 101001 and 201001. Codes stay distinct
    // as long as creditor numbers are below 100000.
    const int codes[] = {100'000 + creditor, 200'000 + creditor};
    for (const int currency : {1, 2}) {
        const int code = codes[currency - 1];
        shop.put(LISTA, {{LISTA.Cod_lista, code},
                         {LISTA.Des_lista, description},
                         {LISTA.Cod_moneda, currency},
                         {LISTA.ListaTipo, PriceListKind::Purchase}});
    }
    // An update, not a put: the creditor's row must exist before this runs. It ties the creditor
    // to both lists just written.
    shop.db().from(ACREED).key(creditor).update(
        {{ACREED.ProvApLst, true}, {ACREED.ProvLst1, codes[0]}, {ACREED.ProvLst2, codes[1]}});
}

// The hour is fixed at 9:30, so two statuses of one creditor need different values of daysAgo to
// have different times.
void recordStatus(const seed::Shop& shop, int creditor, int daysAgo, int status) {
    shop.put(ACRSTT, {{ACRSTT.Nro_acreed, creditor},
                      {ACRSTT.ProvFeStat, QDateTime(shop.today().addDays(-daysAgo), QTime(9, 30))},
                      {ACRSTT.CueSCod, status}});
}

} // namespace

void addCreditors(const seed::Shop& shop) {
    shop.put(DEPART, {{DEPART.Cod_dep, abroad}, {DEPART.Des_dep, "EXTERIOR"}});
    shop.put(LOCALI, {{LOCALI.Cod_loc, abroad}, {LOCALI.Des_loc, "BUENOS AIRES"}});
    for (const auto& [code, name] : std::vector<std::pair<int, const char*>>{
             {0, "SIN RAMO"}, {1, "ALIMENTOS"}, {2, "LÁCTEOS"}, {3, "LIMPIEZA"}, {4, "BEBIDAS"}, {5, "IMPORTADOR"}})
        shop.put(RAMOS, {{RAMOS.Cod_ramo, code}, {RAMOS.Des_ramo, name}});
    // Spelling out the type of the first pair lets the compiler deduce the type of the whole list;
    // the other pair can then be plain braces.
    for (const auto& [code, name] :
         {std::pair{suppliersGroup, "DEUDAS COMERCIALES"}, {suppliersAccounts, "PROVEEDORES"}})
        shop.put(RUBROS, {{RUBROS.Cod_rubro, code},
                          {RUBROS.Tipo_cta_r, "N"},
                          {RUBROS.Nom_rubro, name},
                          {RUBROS.Dif_cambio, "N"},
                          {RUBROS.Cod_moneda, nationalCurrency}});
    shop.account(localSuppliersAccount, localSuppliers, "PROVEEDORES DE PLAZA");
    // The imputation codes passed here are the ones that addCreditor() stores in Cod_imputa, so a
    // supplier's code leads to one of these two accounts.
    shop.account(foreignSuppliersAccount, foreignSuppliers, "PROVEEDORES DEL EXTERIOR", dollarCurrency);

    addCreditor(shop,
                {1001, "MOLINOS DEL QUEGUAY", "MOLINOS DEL QUEGUAY S.A.", "211234560019", 1, seed::uruguay, "INT"});
    addCreditor(shop,
                {1002, "LÁCTEOS LA CUCHILLA", "COOPERATIVA LA CUCHILLA", "215566770017", 2, seed::uruguay, "INT"});
    addCreditor(shop, {1003, "DISTRIBUIDORA EL HORNERO", "EL HORNERO LTDA.", "210998870013", 4, seed::uruguay, "MVD"});
    addCreditor(shop,
                {1004, "CASA DEL PLATA IMPORT", "DEL PLATA IMPORTACIONES SRL", "214455660010", 5, argentina, "MVD"});
    addCreditor(shop, {1005, "LIMPIEZA TOTAL", "", "213000110013", 3, seed::uruguay, "MVD"});
    opensLists(shop, 1001);
    opensLists(shop, 1002);
    shop.db().from(ACREED).key(1005).update({{ACREED.ProvStat, 1}});
    // Supplier 1005 gets two dated rows, 90 and 30 days back, so that there is a history with more
    // than one step; 1001 gets a single older one.
    recordStatus(shop, 1001, 200, 1);
    recordStatus(shop, 1005, 90, 2);
    recordStatus(shop, 1005, 30, 3);
}

} // namespace demo

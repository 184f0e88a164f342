/*
 * Opens the search prompts through the scripted clerk and checks which rows they list, how filters
 * narrow them and what a choice returns. The clerk starts a call, waits for the prompt's title and
 * works its keys; an expectation inside the started call is checked once the prompt has closed and
 * given its answer. Rows are seeded straight into the tables, and a test that needs a form to open
 * from a prompt registers a small module under that form's name.
 */
#include "backoffice/prompts/accounting.hpp"
#include "backoffice/prompts/catalogue.hpp"
#include "backoffice/prompts/products.hpp"
#include "backoffice/prompts/references.hpp"
#include "backoffice/prompts/terms.hpp"
#include "schema/code_tables.hpp"
#include "schema/credit_terms.hpp"
#include "schema/creditors.hpp"
#include "schema/ledger.hpp"
#include "schema/maps.hpp"
#include "schema/models.hpp"
#include "schema/money.hpp"
#include "schema/preferences.hpp"
#include "schema/prices.hpp"
#include "schema/products.hpp"
#include "tests/support/office/office_test.hpp"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

using Prompts = OfficeTest;

// The title is read from the front window after the module has opened, because a chained call is
// evaluated before the arguments of the next one.
TEST_F(Prompts, EveryModuleOpensAndCloses) {
    for (const QString& module : modules.names())
        clerk.starts([&] { office.open(module); }).sees(desk.front()->title()).press(Esc).isDone();
    clerk.starts([&] { office.open("tnada"); }).acknowledges("Módulo no Definido").isDone();
}

// The module asks to open itself while it is still open, and that request must not run it again.
// The limit of 3 ends the recursion should the rule ever break, so that the test fails instead of
// running on.
TEST_F(Prompts, AFormAlreadyOpenIsNotOpenedAgainFromBelowIt) {
    int opened = 0;
    modules.add("tprueba", [&](backoffice::Office& inner) {
        if (++opened < 3)
            inner.open("tprueba");
    });
    clerk.starts([&] { office.open("tprueba"); }).isDone();
    EXPECT_EQ(opened, 1);
}

TEST_F(Prompts, SubfamiliesAndYearsAreThoseOfOneParent) {
    db.insert(SUBFAM, {{SUBFAM.Cod_famili, 1}, {SUBFAM.SFamCod, 1}});
    db.insert(SUBFAM, {{SUBFAM.Cod_famili, 2}, {SUBFAM.SFamCod, 5}, {SUBFAM.VenActua, true}, {SUBFAM.CstActua, true}});
    Value opened;
    modules.add("tfamipa", [&](backoffice::Office& inner) { opened = inner.argument(); });
    clerk.starts([&] { EXPECT_EQ(backoffice::pickSubfamily(office, 2), 5); }).sees("Seleccionar SubFamilia");
    EXPECT_THAT(clerk.rows(), ElementsAre("5 |  |  |  V  T"));
    // F6 opens the form of subfamilies with the parent family, 2, as its argument; back in the
    // prompt, Enter chooses the row.
    clerk.press({F6, Enter}).isDone();
    EXPECT_EQ(opened, Value(2));

    db.insert(ANIOS, {{ANIOS.Cod_modelo, "A"}, {ANIOS.ModeAnio, 1999}});
    // Model "AB" begins with "A" but is another model, so its year must not be listed.
    db.insert(ANIOS, {{ANIOS.Cod_modelo, "AB"}, {ANIOS.ModeAnio, 2005}});
    clerk.starts([&] { backoffice::pickModelYear(office, "A"); }).sees("Seleccionar Año de Variante");
    EXPECT_THAT(clerk.rows(), ElementsAre("1999"));
}

// The kinds get the codes 1 to 4 in the order of the loop, and code 2, of kind 'I', is the one
// left out. Down therefore goes from 1 to 3, and the selection must still be on 3 after F6 has
// read the list again.
TEST_F(Prompts, MapsOfOtherKindsAreHiddenAndAddingKeepsTheRow) {
    int code = 0;
    for (const char kind : {'S', 'I', 'E', 'P'})
        db.insert(MAPA, {{MAPA.MapaCod, ++code}, {MAPA.MapaTipo, static_cast<MapKind>(kind)}});
    modules.add("tmapa", [](backoffice::Office&) {});
    opens("wselmapa", "SelMapa").press({Down, F6});
    EXPECT_THAT(clerk.rows(), ElementsAre("1 |  | Simple", "3 |  | Escala", "4 |  | Personalizado"));
    EXPECT_EQ(clerk.currentRow(), "3 |  | Escala");
}

// The prompt starts with the sales lists; Space on the field before the rows switches it to the
// purchase lists. The preference "F" makes F6 answer with a refusal.
TEST_F(Prompts, PriceListsAreOfOneKindAndForcedPricesRefuseAdding) {
    db.insert(MONEDA, {{MONEDA.Cod_moneda, 1}, {MONEDA.Simbolo_mo, "$"}});
    db.insert(LISTA, {{LISTA.Cod_lista, 1}, {LISTA.Cod_moneda, 1}});
    db.insert(LISTA, {{LISTA.Cod_lista, 2}, {LISTA.ListaTipo, PriceListKind::Purchase}});
    db.insert(PREFVE, {{PREFVE.PrefBeHave, "F"}});
    EXPECT_THAT(opens("wselprec", "Seleccionar Lista de Precios").rows(), ElementsAre("1 |  | $"));
    EXPECT_THAT(clerk.press({ShiftTab, Space, Enter}).rows(), ElementsAre("2 |  | "));
    clerk.press(F6).acknowledges("No Permite Igresar Precio si es Forzado");
}

// Before the filters are passed there are no rows and no message in the status line either. Both
// names begin with "MO", so it is the "2" that leaves out MOTOR, whose number begins with 1.
TEST_F(Prompts, CreditorsAreReadOnlyOnceTheFiltersArePassed) {
    db.insert(ACREED, {{ACREED.Nro_acreed, 1200}, {ACREED.Nom_acreed, "MOLINO"}, {ACREED.Ruc_acreed, "21"}});
    db.insert(ACREED, {{ACREED.Nro_acreed, 1300}, {ACREED.Nom_acreed, "MOTOR"}, {ACREED.Ruc_acreed, "10"}});
    EXPECT_THAT(opens("wselacre", "Seleccionar Acreedores").rows(), IsEmpty());
    EXPECT_EQ(clerk.status(), "");
    EXPECT_THAT(clerk.enters("mo").press(Enter).enters("2").rows(), ElementsAre("1.200 | MOLINO | 21"));
}

// By account, the list follows the account's number, which puts imputation 1101 before 10. Left
// out are 20, whose account has no name, and 30, whose account has no row.
TEST_F(Prompts, ImputationsAreListedByAccountUnlessOnlyAnImputationIsGiven) {
    db.insert(RUBROS, {{RUBROS.Cod_rubro, 110101001}, {RUBROS.Nom_rubro, "CAJA"}});
    db.insert(RUBROS, {{RUBROS.Cod_rubro, 110101002}});
    db.insert(RUBROS, {{RUBROS.Cod_rubro, 410101001}, {RUBROS.Nom_rubro, "VENTAS"}});
    for (const auto& [code, account] : {std::pair{1101, 110101001}, {20, 110101002}, {10, 410101001}, {30, 999}})
        db.insert(IMPUTA, {{IMPUTA.Cod_imputa, code}, {IMPUTA.Cod_rubro, account}});
    std::optional<Decimal> chosen;
    // Starts a new prompt each time and fills its three filters. The choice is assigned when the
    // prompt returns, so `chosen` may be read only after `isDone`.
    const auto search = [&](const QString& name, const QString& imputation, const QString& account) -> auto& {
        clerk.starts([&] { chosen = backoffice::pickImputationCode(office); }).sees("Seleccionar Imputación");
        return clerk.enters(name).enters(imputation).enters(account);
    };

    EXPECT_THAT(search("", "", "").sees("Seleccionar por Rubros").rows(),
                ElementsAre("1101,00 | 1,1,01,01,001 | CAJA | ", "10,00 | 4,1,01,01,001 | VENTAS | "));
    clerk.press(Esc).isDone();
    EXPECT_EQ(chosen, std::nullopt);

    // With nothing but an imputation the list runs by imputation from 15 upwards, so its first row
    // is 20, the one missing from the list by account.
    search("", "15", "").sees("Selección por Imputación").press(Enter).isDone();
    EXPECT_EQ(chosen, 20);
    // An account as well brings back the list by account, starting from 400000000. Its first row
    // is 10, although that is below the 15 typed: the imputation no longer limits it.
    search("", "15", "400000000").sees("Seleccionar por Rubros").press(Enter).isDone();
    EXPECT_EQ(chosen, 10);
    search("ve", "", "").sees("Seleccionar por Rubros").press(Enter).isDone();
    EXPECT_EQ(chosen, 10);
}

// The type shows as a word, or as a blank for a profile without one. The text typed in capitals
// finds a description stored in mixed case.
TEST_F(Prompts, ProfilesShowTheirTypeAndAreFoundByNameInAnyCase) {
    db.insert(PERFIL, {{PERFIL.PlazCod, 3}, {PERFIL.PlazTip, TermType::MonthEnd}, {PERFIL.PlazDesc, "Casa 3 cuotas"}});
    db.insert(PERFIL, {{PERFIL.PlazCod, 5}, {PERFIL.PlazTip, TermType::None}, {PERFIL.PlazDesc, "Tarjeta"}});
    clerk.starts([&] { EXPECT_EQ(backoffice::pickProfile(office), 3); }).sees("Seleccionar Perfiles");
    EXPECT_THAT(clerk.rows(), ElementsAre("3 | Comercial | Casa 3 cuotas", "5 |  | Tarjeta"));
    EXPECT_THAT(clerk.press(ShiftTab).types("CASA").press(Enter).rows(), ElementsAre("3 | Comercial | Casa 3 cuotas"));
    clerk.press(Enter).isDone();
}

// Groups are searched and shown in capitals, so "Añejo" is listed as "AÑEJO" and "an" finds ANIS
// but no name with Ñ. Variants are compared as typed: "cl" finds neither "CLASICO" nor "Claro".
TEST_F(Prompts, AnEñeIsNoEneAndAVariantsDescriptionKeepsItsCase) {
    for (const auto& [code, name] : {std::pair{1, "ANIS"}, {2, "AÑO"}, {3, "Añejo"}})
        db.insert(GRUPOS, {{GRUPOS.ProdGrupCo, code}, {GRUPOS.ProdGrupDe, name}});
    clerk.starts([&] { backoffice::pickProductGroup(office); }).sees("Seleccionar Grupos");
    EXPECT_THAT(clerk.press(ShiftTab).types("AÑ").press(Enter).rows(), ElementsAre("2 | AÑO", "3 | AÑEJO"));
    EXPECT_THAT(clerk.press(ShiftTab).types("an").press(Enter).rows(), ElementsAre("1 | ANIS"));
    clerk.press(Esc).isDone();

    for (const auto& [number, name] : {std::pair{1, "CLASICO"}, {2, "clásico"}, {3, "Claro"}})
        db.insert(VARIAN, {{VARIAN.VariNro, number}, {VARIAN.VariDes, name}});
    clerk.starts([&] { backoffice::pickVariant(office); }).sees("Selección de Variantes");
    EXPECT_THAT(clerk.press(ShiftTab).types("cl").press(Enter).rows(), ElementsAre("2 |  | clásico"));
    // A percent sign inside the text stands for any run of characters.
    EXPECT_THAT(clerk.press(ShiftTab).types("Cl%o").press(Enter).rows(), ElementsAre("3 |  | Claro"));
    clerk.press(Esc).isDone();
}

TEST_F(Prompts, AgregarIsOfferedOnlyWhereAFormIsThereToAdd) {
    // The button and the strip's box.
    const auto addsToClickOn = [this] {
        return std::ranges::count_if(clerk.sight().buttons,
                                     [](const ui::Sight::Target& button) { return button.caption == "Agregar"; });
    };
    modules.add("tzonas", [](backoffice::Office&) {});
    clerk.starts([&] { backoffice::pickZone(office); }).sees("Seleccionar Zona");
    EXPECT_TRUE(clerk.isOffered(F6));
    EXPECT_EQ(addsToClickOn(), 2);
    clerk.press(Esc).isDone();

    // No form keeps localities.
    clerk.starts([&] { backoffice::pickLocality(office); }).sees("Seleccionar Localidad");
    EXPECT_FALSE(clerk.isOffered(F6));
    EXPECT_EQ(addsToClickOn(), 0);
    // F6 does nothing here: the prompt is still open to receive the Esc.
    clerk.press(F6).press(Esc).isDone();

    // The Agregar of the parent accounts has no button, and F6 reads the list again; a master's products keep theirs
    // disabled, and F6 reads the list again out of the strip, where Renovar says as much.
    clerk.starts([&] { backoffice::pickGroupAccount(office); }).sees("Seleccionar Rubros Padres");
    EXPECT_TRUE(clerk.isOffered(F6));
    EXPECT_EQ(addsToClickOn(), 1);
    // Added while the prompt is open, so the row can appear only if F6 really reads the table
    // again.
    db.insert(RUBROS, {{RUBROS.Cod_rubro, 111000000}, {RUBROS.Nom_rubro, "ACTIVO"}});
    EXPECT_EQ(clerk.press(F6).rows().size(), 1);
    clerk.press(Esc).isDone();
    clerk.starts([&] { backoffice::pickProductOfMaster(office, 1, 1); }).sees("Seleccionar producto de maestro");
    EXPECT_FALSE(clerk.isOffered(F6));
    // A disabled button is not among those that can be clicked; it is found among the dimmed ones.
    EXPECT_EQ(addsToClickOn(), 0);
    EXPECT_TRUE(clerk.sight().dimmed.contains("Agregar"));
    clerk.press(Esc).isDone();
}

TEST_F(Prompts, PoliciesAreFilteredByCodeAndByADescriptionInCapitals) {
    for (const auto& [code, name] : {std::pair{1, "CONTADO"}, {500, "CONTADO MAYORISTA"}, {600, "CUENTA"}})
        db.insert(POLITI, {{POLITI.PoliCod, code}, {POLITI.PoliDes, name}});
    clerk.starts([&] { EXPECT_EQ(backoffice::pickPolicy(office), std::nullopt); })
        .sees("Seleccionar Politica Comercial");
    EXPECT_EQ(clerk.rows().size(), 3);
    // Policy 1 also begins with "CONT" and is dropped by its code, while 600 is dropped by its
    // description. The text was typed in small letters and still matches the capitals.
    clerk.press({ShiftTab, ShiftTab}).types("500").press(Tab).types("cont").press(Enter);
    EXPECT_THAT(clerk.rows(), ElementsAre("500 | CONTADO MAYORISTA"));
    clerk.press(Esc).isDone();
}

} // namespace

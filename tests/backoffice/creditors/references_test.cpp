/*
 * Drives the prompts for departments, purchase lists, zones, account statuses and lines of
 * business with a scripted clerk over rows the tests insert. Each lambda given to clerk.starts
 * calls a prompt and compares the value it returns, so that comparison is made only once the
 * script has brought the prompt to an end. The calls outside the lambda press keys and read the
 * rows shown, joined with " | ".
 */
#include "backoffice/code_tables/code_tables.hpp"
#include "backoffice/prompts/references.hpp"
#include "schema/creditors.hpp"
#include "schema/customers.hpp"
#include "schema/geography.hpp"
#include "schema/prices.hpp"
#include "tests/support/office/office_test.hpp"

namespace backoffice {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

using References = OfficeTest;

TEST_F(References, EachListsItsOwnRowsAndGivesTheKeyChosen) {
    // With only three rows stored, it is the code and not the row count that leaves 31 out.
    for (const int code : {7, 30, 31})
        db.insert(DEPART,
                  {{DEPART.Cod_dep, code}, {DEPART.Des_dep, "DEPTO " + QString::number(code)}, {DEPART.DepMTSS, 9}});
    db.insert(LISTA, {{LISTA.Cod_lista, 1}, {LISTA.Des_lista, "VENTAS"}, {LISTA.Cod_moneda, 1}});
    db.insert(LISTA, {{LISTA.Cod_lista, 5},
                      {LISTA.Des_lista, "PROV 5"},
                      {LISTA.Cod_moneda, 2},
                      {LISTA.ListaTipo, PriceListKind::Purchase}});
    // Inserted out of order, so that the order read below is the prompt's own.
    for (const char* zone : {"5", "10", "50", "6"})
        db.insert(ZONAS, {{ZONAS.ZonaCod, zone}, {ZONAS.ZonaDesc, QString("ZONA ") + zone}});

    // Only the first thirty departments are offered.
    clerk.starts([&] { EXPECT_EQ(pickDepartment(office), 30); }).sees("Seleccionar Departamentos");
    EXPECT_THAT(clerk.rows(), ElementsAre("7 | DEPTO 7 | 9", "30 | DEPTO 30 | 9"));
    clerk.press({Down, Enter}).isDone();

    // Only purchase lists, of either currency, which no form of this prompt adds to.
    clerk.starts([&] { EXPECT_EQ(pickPurchaseList(office), 5); }).sees("Seleccionar Lista de Precios");
    EXPECT_THAT(clerk.rows(), ElementsAre("5 | PROV 5"));
    EXPECT_FALSE(clerk.isOffered(F6));
    clerk.press(Enter).isDone();

    // Zones are text, and compare as text from the code typed.
    clerk.starts([&] { EXPECT_EQ(pickZone(office), "50"); }).sees("Seleccionar Zona");
    // As numbers these would run 5, 6, 10, 50.
    EXPECT_THAT(clerk.rows(), ElementsAre("10 | ZONA 10", "5 | ZONA 5", "50 | ZONA 50", "6 | ZONA 6"));
    // The typed code is a lower bound, not a prefix: "10" sorts before "5" and drops out, while
    // "6" stays.
    clerk.press(ShiftTab).press(ShiftTab).enters("5").press(Tab);
    EXPECT_THAT(clerk.rows(), ElementsAre("5 | ZONA 5", "50 | ZONA 50", "6 | ZONA 6"));
    clerk.press({Down, Enter}).isDone();

    // Leaving gives nothing, so that the caller keeps its value; an empty list confirms the blank.
    clerk.starts([&] { EXPECT_EQ(pickAccountStatus(office), std::nullopt); }).sees("Seleccionar Status de Cuenta");
    clerk.press(Esc).isDone();
    clerk.starts([&] { EXPECT_EQ(pickAccountStatus(office), 0); })
        .sees("Seleccionar Status de Cuenta")
        .press(Enter)
        .isDone();
}

TEST_F(References, LinesOfBusinessAreAddedFromTheirPromptAndKeptWhileInUse) {
    clerk.starts([&] { EXPECT_EQ(pickLineOfBusiness(office), 4); }).sees("Selecciono Ramos").press(F6).sees("Ramos");
    clerk.enters("4").reads("Insertar").enters("bebidas").enters("-1").acknowledges("Campo Ramo fuera de rango");
    // Zero with a blank description is accepted as a row of its own, unlike -1.
    clerk.enters("0").enters("").press(Esc).sees("Selecciono Ramos");
    EXPECT_THAT(clerk.rows(), ElementsAre("0 | ", "4 | BEBIDAS"));
    clerk.press({Down, Enter}).isDone();

    // Each code gets one user in a different table, so each refusal must name its own.
    db.insert(DEUDOR, {{DEUDOR.Nro_deudor, 1}, {DEUDOR.Cod_ramo, 4}});
    db.insert(ACREED, {{ACREED.Nro_acreed, 1}, {ACREED.Cod_ramo, 0}});
    clerk.starts([&] { linesOfBusinessForm(office, 4); }).sees("Ramos").reads("BEBIDAS").clicks("Eliminar");
    clerk.acknowledges("Eliminación no válida, hay información en Deudor").press(Esc).isDone();
    clerk.starts([&] { linesOfBusinessForm(office, 0); }).sees("Ramos").clicks("Eliminar");
    clerk.acknowledges("Eliminación no válida, hay información en Acreedor");
    // Code 0 has now lost its only user, so the same button asks instead of refusing, and the form
    // moves on to row 4.
    db.from(ACREED).remove();
    clerk.clicks("Eliminar").answers("Realmente desea eliminar estos datos?", Answer::Yes).reads("BEBIDAS");
    clerk.press(Esc).isDone();
    EXPECT_THAT(stored(RAMOS, RAMOS.Cod_ramo, RAMOS.Des_ramo), ElementsAre("4 | BEBIDAS"));
}

} // namespace
} // namespace backoffice

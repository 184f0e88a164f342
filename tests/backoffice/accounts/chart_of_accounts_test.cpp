/*
 * Drives the chart of accounts form with a scripted clerk and checks what the screen answers
 * against what the database then holds. The fixture stores one currency and six accounts before
 * each test; opensChart starts the form, clerk carries on the same script, and accounts() reads
 * the table back as text. The first test asks missingParentOf directly, without a screen, and the
 * next one sees the same rule as messages. Form and database are live together, so a test can add
 * or remove rows between two steps of its script.
 */
#include "backoffice/accounts/chart_of_accounts.hpp"
#include "schema/code_tables.hpp"
#include "schema/ledger.hpp"
#include "schema/money.hpp"
#include "tests/support/office/office_test.hpp"

namespace backoffice {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

const QString form = "Plan de cuentas";
const QString dialog = "Alta Imputación desde Rubros";

/// A chart of two chapters, the first with a branch down to a posting account.
class ChartOfAccounts : public OfficeTest {
protected:
    // A code has nine digits in five levels: 110101001 is shown as 1,1,01,01,001, and a code
    // ending in 000 is a group. The loop stores five groups and CAJA makes six rows, the number
    // that the tests of refusals count on.
    ChartOfAccounts() {
        db.insert(MONEDA, {{MONEDA.Cod_moneda, nationalCurrency}, {MONEDA.Nom_moneda, "PESOS"}});
        for (const int code : {100000000, 110000000, 110100000, 110101000, 200000000})
            db.insert(RUBROS, {{RUBROS.Cod_rubro, code}, {RUBROS.Nom_rubro, "GRUPO " + QString::number(code)}});
        db.insert(RUBROS, {{RUBROS.Cod_rubro, 110101001},
                           {RUBROS.Nom_rubro, "CAJA"},
                           {RUBROS.Cod_moneda, nationalCurrency},
                           {RUBROS.Tipo_cta_r, "S"},
                           {RUBROS.RubrCarpAb, true},
                           {RUBROS.RubCeCoEs, true}});
    }
    // Runs after a failed test as well, and while the members of the base class still exist.
    ~ChartOfAccounts() override { clerk.walksAway(); }

    ScriptedOperator& opensChart() { return opens("tplanct", form); }
    // One line for each account, in the order code, Tipo_cta_r, RubrCarpAb, RubCeCoEs and
    // currency, with a flag as S or N and no currency as 0.
    QStringList accounts() {
        return stored(RUBROS, RUBROS.Cod_rubro, RUBROS.Tipo_cta_r, RUBROS.RubrCarpAb, RUBROS.RubCeCoEs,
                      RUBROS.Cod_moneda);
    }
};

TEST_F(ChartOfAccounts, ANewCodeNeedsTheAccountOneLevelUp) {
    struct Case {
        int code;
        MissingParent missing;
    };
    // The level named is the one directly above the code: 110201000 needs 110200000, so Heading is
    // missing although 110000000 is there. A level left at zero does not count as a parent. For
    // 100100000, clearing the heading gives 100000000, which is stored, and yet the answer is
    // Subchapter; 110001000 and 110100001 skip a level in the same way.
    const std::vector<Case> cases{
        {300000000, MissingParent::None},       {120000000, MissingParent::None},
        {310000000, MissingParent::Chapter},    {110200000, MissingParent::None},
        {120100000, MissingParent::Subchapter}, {100100000, MissingParent::Subchapter},
        {110102000, MissingParent::None},       {110201000, MissingParent::Heading},
        {110001000, MissingParent::Heading},    {110101002, MissingParent::None},
        {110102001, MissingParent::Subheading}, {110100001, MissingParent::Subheading},
    };
    db.insert(RUBROS, {{RUBROS.Cod_rubro, 110100000 - 100000}}); // 1,1,00,00,000 is there, 1,2 and 3 are not
    for (const Case& each : cases)
        EXPECT_EQ(missingParentOf(db, each.code), each.missing) << each.code;

    // A posting account is judged by its own group alone, whatever has become of the levels above.
    db.from(RUBROS).where(RUBROS.Cod_rubro == 110100000).remove();
    // Its group 110101000 is still stored; the heading just removed is two levels up.
    EXPECT_EQ(missingParentOf(db, 110101002), MissingParent::None);
}

TEST_F(ChartOfAccounts, RefusesACodeOutOfTheChartOrWithoutItsParent) {
    opensChart().reads("Modificar");
    EXPECT_EQ(clerk.field("Rubro"), "1,0,00,00,000");
    // One less than 100000000, the lowest code of nine digits.
    clerk.enters("99999999").acknowledges("Campo Rubro fuera de rango");
    // The words follow the level that is missing: here the heading 110200000, next the subheading
    // 110102000, and last the chapter 300000000.
    clerk.enters("110201000").acknowledges("No existe Rubro para SubRubro");
    clerk.enters("110102001").acknowledges("No existe SubRubro para Cuenta");
    clerk.enters("310000000").acknowledges("No existe Capitulo para SubCapitulo").press(Esc).isDone();
    EXPECT_EQ(db.from(RUBROS).count(), 6);
}

TEST_F(ChartOfAccounts, AGroupTakesNoCurrencyNorCostCentres) {
    opensChart().enters("110102000").reads("Insertar").enters("bancos");
    // From the name the focus goes straight past the currency and the two flags, which a group
    // does not have.
    EXPECT_EQ(clerk.focus(), "Orden para estado de origen y aplicación de fondos");
    clerk.press(alt('C')).reads("Insertar").press(Esc).isDone();
    EXPECT_THAT(accounts(), testing::Contains("110102000 | S | N | N | 0"));

    // Stored again, a group is no longer monetary, whatever it said.
    opensChart().enters("110101000").press(alt('C')).press(Esc).isDone();
    // Storing a new group left S in the second column, as 110102000 showed above, while storing an
    // existing one again writes N, so the two expectations differ.
    EXPECT_THAT(accounts(), testing::Contains("110101000 | N | N | N | 0"));
}

TEST_F(ChartOfAccounts, APostingAccountNeedsACurrencyAndIsOfferedAnImputation) {
    // Takes imputation 1101 for CAJA, so that the new account can be refused it as a duplicate.
    db.insert(IMPUTA, {{IMPUTA.Cod_imputa, 1101}, {IMPUTA.Cod_rubro, 110101001}});
    opensChart().enters("110101002").enters("banco").enters("").acknowledges("Debe Especificarse Moneda");
    clerk.enters("5").acknowledges("No existe \"Moneda\"..").enters("1").reads("PESOS");
    clerk.press(alt('C')).sees(dialog).reads("1,1,01,01,002").reads("BANCO");
    clerk.enters("1.00").acknowledges("Rubro Incorrecto").sees(form);
    // The refused imputation closes the dialog but does not take back the account. Both flags are
    // S without the clerk having touched them, so that is their default for a new posting account.
    EXPECT_THAT(accounts(), testing::Contains("110101002 | S | S | S | 1"));

    // The account still has no imputation, so storing it again brings the dialog back. 1101
    // belongs to CAJA and is refused; 1101.5 is free and is accepted.
    clerk.enters("110101002").enters("banco central").press(alt('C')).sees(dialog);
    clerk.enters("1101").acknowledges("No se puede duplicar el Rubro").sees(form);
    clerk.enters("110101002").press(alt('C')).sees(dialog).enters("1101.5").sees(form).press(Esc).isDone();
    EXPECT_THAT(stored(IMPUTA, IMPUTA.Cod_imputa, IMPUTA.Cod_rubro),
                ElementsAre("1101 | 110101001", "1101.5 | 110101002"));
    EXPECT_EQ(db.find(RUBROS, 110101002).value()[RUBROS.Nom_rubro], "BANCO CENTRAL");
}

TEST_F(ChartOfAccounts, AnAccountInUseStaysAndADeletedOneIsOfferedNothing) {
    struct User {
        const db::Table& table;
        std::vector<db::Assignment> row;
        QString words;
    };
    // Each table added names itself, being looked at before those already holding the account.
    const std::vector<User> users{
        {AGRRUB, {{AGRRUB.Cod_rubro, 110101001}, {AGRRUB.AgruCod, "CAJAS"}}, "AgrRub"},
        {IMPUTA, {{IMPUTA.Cod_rubro, 110101001}, {IMPUTA.Cod_imputa, 1101}}, "Imputacion"},
        {RESTRI, {{RESTRI.Cod_rubro, 110101001}, {RESTRI.RestLin, 1}}, "Restricción"},
    };
    opensChart().enters("110101001");
    for (const User& user : users) {
        db.insert(user.table, user.row);
        clerk.clicks("Eliminar").acknowledges(user.words).reads("Modificar");
    }
    // With its users gone the account can be deleted, so the next click asks the question instead
    // of naming a table.
    for (const User& user : users)
        db.from(user.table).remove();
    clerk.clicks("Eliminar").answers("Realmente desea eliminar estos datos?", Answer::No);
    EXPECT_EQ(clerk.field("Detalle"), "CAJA");

    // A group goes even with accounts below it, and the next code takes its place.
    clerk.enters("110100000").clicks("Eliminar").answers("Realmente desea eliminar estos datos?", Answer::Yes);
    // After a deletion the form shows the next higher code: 110100000 gives way to 110101000, then
    // to 110101001, then to 200000000.
    EXPECT_EQ(clerk.field("Rubro"), "1,1,01,01,000");
    clerk.clicks("Eliminar").answers("Realmente desea eliminar estos datos?", Answer::Yes);
    EXPECT_EQ(clerk.field("Rubro"), "1,1,01,01,001");
    // Seeing the form at once shows that no imputation dialog came up for the deleted posting
    // account.
    clerk.clicks("Eliminar").answers("Realmente desea eliminar estos datos?", Answer::Yes).sees(form);
    EXPECT_EQ(clerk.field("Rubro"), "2,0,00,00,000");
    clerk.press(Esc).isDone();
    EXPECT_THAT(stored(RUBROS, RUBROS.Cod_rubro), ElementsAre("100000000", "110000000", "200000000"));
}

TEST_F(ChartOfAccounts, ThePromptListsNothingUntilAskedAndThenFromTheCodeTyped) {
    opensChart().clicks("Seleccionar").sees("Selección de un Rubro");
    EXPECT_THAT(clerk.rows(), IsEmpty());
    // The code typed is where the list starts, itself included, and the higher codes follow.
    clerk.enters("110101000").press(Enter);
    EXPECT_THAT(clerk.rows(), ElementsAre("1,1,01,01,000 | GRUPO 110101000", "1,1,01,01,001 | CAJA",
                                          "2,0,00,00,000 | GRUPO 200000000"));
    clerk.press({Down, Enter}).sees(form);
    EXPECT_EQ(clerk.field("Detalle"), "CAJA");
    clerk.reads("PESOS").press(Esc).isDone();
}

TEST_F(ChartOfAccounts, DeletingACodeThatIsNotThereDeletesNoOther) {
    // The code is typed but not confirmed with Enter, so the form had 100000000 loaded when the
    // button was clicked. The deletion must go by the code typed, or that account would be lost.
    opensChart().types("110101002").clicks("Eliminar").acknowledges("No se encontró el registro").reads("Insertar");
    clerk.press(Esc).isDone();
    EXPECT_EQ(db.from(RUBROS).count(), 6);
}

TEST_F(ChartOfAccounts, TheGroupsPromptAndPreviousLoadTheAccountTheyReach) {
    opensChart().enters("110101001").enters("caja chica");
    clerk.press(F9).sees("Seleccionar Rubros Padres");
    // CAJA is absent, being a posting account and no group.
    EXPECT_THAT(clerk.rows(), ElementsAre("1,0,00,00,000 | GRUPO 100000000", "1,1,00,00,000 | GRUPO 110000000",
                                          "1,1,01,00,000 | GRUPO 110100000", "1,1,01,01,000 | GRUPO 110101000",
                                          "2,0,00,00,000 | GRUPO 200000000"));
    clerk.press(Esc).sees(form);
    // Closing the prompt without a choice keeps the name typed but not yet stored.
    EXPECT_EQ(clerk.field("Detalle"), "CAJA CHICA");
    clerk.press(F9).sees("Seleccionar Rubros Padres").picks("1,1,01,00,000").sees(form);
    EXPECT_EQ(clerk.field("Detalle"), "GRUPO 110100000");
    clerk.press(F7);
    EXPECT_EQ(clerk.field("Rubro"), "1,1,00,00,000");
    // Stores the account reached with F7. Had the form kept anything of the earlier ones,
    // 110000000 would now bear a wrong name; CAJA CHICA was dropped when another account was
    // picked.
    clerk.press(alt('C')).press(Esc).isDone();
    EXPECT_EQ(db.find(RUBROS, 110101001).value()[RUBROS.Nom_rubro], "CAJA");
    EXPECT_EQ(db.find(RUBROS, 110000000).value()[RUBROS.Nom_rubro], "GRUPO 110000000");
}

} // namespace
} // namespace backoffice

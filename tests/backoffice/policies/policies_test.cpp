/*
 * Plays a clerk at the policies form and checks both the screen and the rows left in three nested
 * tables: the policy, its scopes by currency, family and subfamily, and the terms of each scope.
 * Alt+C goes one level down and Esc one level back up, so the tests have to follow that nesting.
 * The helpers write rows straight to the database to set a scene or to change it behind an open
 * form, and read them back as text with the columns joined by bars.
 */
#include "backoffice/policies/policies.hpp"
#include "schema/credit_terms.hpp"
#include "schema/creditors.hpp"
#include "schema/customers.hpp"
#include "schema/money.hpp"
#include "schema/products.hpp"
#include "tests/support/office/office_test.hpp"

namespace backoffice {
namespace {

using testing::ElementsAre;
using testing::FieldsAre;
using testing::IsEmpty;

const QString title = "Politicas Comerciales";
constexpr int pesos = 1;
constexpr int grocery = 1; ///< a family, with the subfamilies below
constexpr int general = 1;
constexpr int imported = 2;

class Policies : public OfficeTest {
protected:
    // Currency 1, family 1, subfamilies 1 and 2 and profiles 3 and 6 are the codes on hand. Tests
    // rely on others, such as currency 9 or profile 4, being absent and therefore refused.
    Policies() {
        db.insert(MONEDA, {{MONEDA.Cod_moneda, pesos}, {MONEDA.Nom_moneda, "Pesos"}});
        db.insert(FAMILI, {{FAMILI.Cod_famili, grocery}, {FAMILI.Des_famili, "Almacén"}});
        for (const auto& [code, name] : {std::pair{general, "General"}, {imported, "Importados"}})
            db.insert(SUBFAM, {{SUBFAM.Cod_famili, grocery}, {SUBFAM.SFamCod, code}, {SUBFAM.SFamDesc, name}});
        for (const int profile : {3, 6})
            db.insert(PERFIL, {{PERFIL.PlazCod, profile},
                               {PERFIL.PlazTip, TermType::MonthEnd},
                               {PERFIL.PlazDesc, QString::number(profile) + " cuotas"}});
    }
    // Some tests end with the form still open. This runs before the base class is destroyed, so
    // the clerk leaves while the database and the office still exist.
    ~Policies() override { clerk.walksAway(); }

    void policy(int code, const QString& name) { db.insert(POLITI, {{POLITI.PoliCod, code}, {POLITI.PoliDes, name}}); }
    // Stores a scope and one term in it. The term repeats the scope's four codes and adds the
    // profile, so both rows have to be given the same values.
    void term(int policy, int subfamily, int profile, int surcharge) {
        const std::vector<db::Assignment> scope{{POLMSF.PoliCod, policy},
                                                {POLMSF.PoliMoneda, pesos},
                                                {POLMSF.Cod_famili, grocery},
                                                {POLMSF.SFamCod, subfamily}};
        db.insert(POLMSF, scope);
        db.insert(POLITE, {{POLITE.PoliCod, policy},
                           {POLITE.PoliMoneda, pesos},
                           {POLITE.Cod_famili, grocery},
                           {POLITE.SFamCod, subfamily},
                           {POLITE.PlazCod, profile},
                           {POLITE.PlazRecF, surcharge}});
    }
    // With code 0 the form comes up on the lowest stored policy, or ready to insert if there is
    // none: with 10, 20 and 30 stored, two presses of F8 from here reach 30.
    ScriptedOperator& opens(int code = 0) {
        return clerk.starts([this, code] { policiesForm(office, code); }).sees(title);
    }
    QStringList policies() { return stored(POLITI, POLITI.PoliCod, POLITI.PoliDes, POLITI.PoliStatus); }
    QStringList scopes() {
        return stored(POLMSF, POLMSF.PoliCod, POLMSF.PoliMoneda, POLMSF.Cod_famili, POLMSF.SFamCod);
    }
    // Currency and family are left out here; scopes() shows them.
    QStringList terms() {
        return stored(POLITE, POLITE.PoliCod, POLITE.SFamCod, POLITE.PlazCod, POLITE.PlazSug, POLITE.PlazDesF,
                      POLITE.PlazRecF);
    }
};

TEST_F(Policies, APolicyIsEnteredWithItsScopeAndTerms) {
    opens().reads("Insertar").enters("7").enters("crédito casa").enters("99");
    // A refused code leaves the clerk in the same field, so the next entry corrects it. The same
    // goes for the family, the subfamily and the profile below.
    clerk.enters("9").acknowledges("No existe \"PoliMone\"..").enters("1").reads("PESOS");
    clerk.enters("4").acknowledges("No existe \"Familia\"..").enters("1");
    clerk.enters("5").acknowledges("No existe \"SubFamilia\"..").enters("2").reads("IMPORTADOS");
    clerk.enters("4").acknowledges("No existe \"Perfil de Vencimientos\"..").enters("3").reads("Comercial");
    clerk.enters("s").enters("1.5").enters("12.125").enters("2").enters("3");
    // The second term has just its profile typed. Alt+C stores it all the same, with no suggestion
    // mark and zeros for the rest.
    clerk.enters("6").press(alt('C'));
    EXPECT_THAT(policies(), ElementsAre("7 | CRÉDITO CASA | 99"));
    EXPECT_THAT(scopes(), ElementsAre("7 | 1 | 1 | 2"));
    EXPECT_THAT(terms(), ElementsAre("7 | 2 | 3 | S | 1.5 | 12.125", "7 | 2 | 6 |  | 0 | 0"));
    // This percentage is not among the columns of terms(), so it is read from the row itself.
    EXPECT_EQ(db.find(POLITE, 7, pesos, grocery, imported, 3).value()[POLITE.SFamCPct], 3);

    // Back to the subfamily, the next scope keeps the currency and the family; Esc from the terms starts afresh.
    clerk.press(ShiftTab).reads("Insertar");
    EXPECT_EQ(clerk.focus(), "Sub Familia");
    EXPECT_THAT(std::tuple(clerk.field("Moneda"), clerk.field("Familia"), clerk.field("Sub Familia")),
                FieldsAre("1", "1", "0"));
    // A second scope under the same policy. It is listed before the first because the rows come in
    // the order of their codes, not of their entry.
    clerk.enters("1").enters("3").press(Esc);
    EXPECT_THAT(scopes(), ElementsAre("7 | 1 | 1 | 1", "7 | 1 | 1 | 2"));
    EXPECT_THAT(std::tuple(clerk.field("Moneda"), clerk.field("Familia"), clerk.field("Sub Familia")),
                FieldsAre("0", "0", "0"));

    // One Esc leaves the scopes for an empty policy, and the next one closes the form.
    clerk.press(Esc).sees(title);
    EXPECT_EQ(clerk.field("Política"), "0");
    clerk.press(Esc).isDone();
}

TEST_F(Policies, AScopeBeginsAsTyped) {
    // Its codes untouched, a new scope is checked and stored all the same before it takes any term.
    policy(7, "SIN ALCANCES");
    // The first Alt+C goes down to the scopes and the second tries to go on to the terms with the
    // codes still at 0. No currency 0 exists yet, so the scope is refused.
    opens().press(alt('C')).press(alt('C')).acknowledges("No existe \"PoliMone\"..");
    // Once a currency, a family and a subfamily with code 0 exist, the same untouched codes pass
    // the check.
    db.insert(MONEDA, {{MONEDA.Cod_moneda, 0}});
    db.insert(FAMILI, {{FAMILI.Cod_famili, 0}});
    db.insert(SUBFAM, {{SUBFAM.Cod_famili, 0}, {SUBFAM.SFamCod, 0}});
    clerk.press(alt('C')).enters("3").press(alt('C'));
    EXPECT_THAT(scopes(), ElementsAre("7 | 0 | 0 | 0"));
    EXPECT_THAT(terms(), ElementsAre("7 | 0 | 3 |  | 0 | 0"));
}

TEST_F(Policies, AChangeToAPolicyRemovedMeanwhileIsRefusedAndKept) {
    policy(7, "CASA");
    opens().enters("7").enters("casa central");
    // The row disappears behind the form, which still holds the policy and its new name.
    db.from(POLITI).remove();
    // The status is the last field, so entering it sends the change. The change must not turn into
    // an insert: the table stays empty, and what was typed stays on the screen to be dealt with.
    clerk.enters("1").acknowledges("No existe \"Política\"..");
    EXPECT_EQ(clerk.field("Política"), "7");
    EXPECT_EQ(clerk.field("Status"), "1");
    EXPECT_THAT(policies(), IsEmpty());
}

TEST_F(Policies, PreviousAndNextStepThroughTheCodes) {
    for (const int code : {10, 20, 30})
        policy(code, "POLITICA " + QString::number(code));
    opens().press(F8).press(F8);
    EXPECT_EQ(clerk.field("Política"), "30");
    // At either end the step stays where it is. F8 on 30 remains on 30, so one F7 gives 20; of the
    // two F7 that follow, the first reaches 10 and the second changes nothing.
    clerk.press(F8).press(F7);
    EXPECT_EQ(clerk.field("Política"), "20");
    clerk.press(F7).press(F7);
    EXPECT_EQ(clerk.field("Política"), "10");
}

TEST_F(Policies, APolicyInUseStaysAndAScopeGoesWithItsTerms) {
    policy(7, "CASA");
    term(7, general, 3, 10);
    // Three things hold the policy: a debtor, a creditor and its own scope. The form names one at
    // a time, so each is removed in turn to bring out the next.
    db.insert(DEUDOR, {{DEUDOR.Nro_deudor, 1}, {DEUDOR.PoliCod, 7}});
    db.insert(ACREED, {{ACREED.Nro_acreed, 1}, {ACREED.PoliCod, 7}});
    opens().clicks("Eliminar").acknowledges("Eliminación no válida, hay información en Deudor");
    db.from(DEUDOR).remove();
    clerk.clicks("Eliminar").acknowledges("Eliminación no válida, hay información en Acreedor");
    db.from(ACREED).remove();
    clerk.clicks("Eliminar").acknowledges("Eliminación no válida, hay información en Subfamilia en Política");

    // One level down, deleting the scope takes its terms along after a single question. At the
    // policy's level the scope blocked the deletion instead.
    clerk.press(alt('C')).clicks("Eliminar");
    clerk.answers("Eliminar toda la información en Subfamilia en Política ?", Answer::Yes);
    EXPECT_THAT(scopes(), IsEmpty());
    EXPECT_THAT(terms(), IsEmpty());
    // With no scope left, the policy itself goes after the plain question.
    clerk.press(Esc).clicks("Eliminar").answers("Realmente desea eliminar estos datos?", Answer::Yes);
    EXPECT_THAT(policies(), IsEmpty());
}

TEST_F(Policies, CopyingGivesAScopeTheTermsItLacks) {
    policy(7, "CASA");
    term(7, general, 3, 10);
    term(7, general, 6, 20);
    // The target scope already has profile 6, at 25 where the source has 20. This tells copying
    // what is lacking from overwriting what is there.
    db.insert(POLITE, {{POLITE.PoliCod, 7},
                       {POLITE.PoliMoneda, pesos},
                       {POLITE.Cod_famili, grocery},
                       {POLITE.SFamCod, imported},
                       {POLITE.PlazCod, 6},
                       {POLITE.PlazRecF, 25}});
    db.insert(
        POLMSF,
        {{POLMSF.PoliCod, 7}, {POLMSF.PoliMoneda, pesos}, {POLMSF.Cod_famili, grocery}, {POLMSF.SFamCod, imported}});
    // Alt+C lands on subfamily 1, the first scope, and F8 moves on to subfamily 2, which is to
    // receive the terms.
    opens().press(alt('C')).press(F8);
    EXPECT_EQ(clerk.field("Sub Familia"), "2");
    clerk.clicks("Copiar desde").sees("Seleccionar Familias").press(Enter).sees("Seleccionar SubFamilia");
    // Down picks subfamily 2, the very scope being filled. It is refused as a source, and the
    // three terms stay as they were.
    clerk.press({Down, Enter}).acknowledges("Debe Elegirse una familia-Subfamilia Válida para Copiar");
    EXPECT_EQ(terms().size(), 3);

    // Giving up the choice of a family ends in the same message as a wrong choice.
    clerk.clicks("Copiar desde").sees("Seleccionar Familias").press(Esc);
    clerk.acknowledges("Debe Elegirse una familia-Subfamilia Válida para Copiar");
    clerk.clicks("Copiar desde").sees("Seleccionar Familias").press(Enter).sees("Seleccionar SubFamilia");
    clerk.press(Enter).sees(title);
    // Profile 3 arrives with the source's 10, while profile 6 keeps its own 25.
    EXPECT_THAT(terms(), ElementsAre("7 | 1 | 3 |  | 0 | 10", "7 | 1 | 6 |  | 0 | 20", "7 | 2 | 3 |  | 0 | 10",
                                     "7 | 2 | 6 |  | 0 | 25"));
    // The grid is refilled without reopening the form: it holds one row more than the scope's two
    // terms.
    EXPECT_EQ(clerk.rows().size(), 3);
}

} // namespace
} // namespace backoffice

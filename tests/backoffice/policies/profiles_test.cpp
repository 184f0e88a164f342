/*
 * Plays a clerk at the form for term profiles, where a header and its lines of days and
 * percentages are held on the screen and written together. Leaving the lines with Esc is the
 * moment of truth: the percentages have to add up to 100, or nothing reaches the database. The
 * tests therefore compare the tables before and after that key. The payment mode decides whether
 * the instalments are counted from the lines or typed, and whether a new line keeps the days typed
 * for it.
 */
#include "backoffice/policies/policies.hpp"
#include "ground/ui/forms/model/messages.hpp"
#include "schema/credit_terms.hpp"
#include "schema/customers.hpp"
#include "schema/ledger.hpp"
#include "schema/payments.hpp"
#include "tests/support/office/office_test.hpp"

namespace backoffice {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

const QString title = "Perfiles de Vencimientos";
constexpr int house = 1; ///< documented by the house: its lines give the instalments
constexpr int cards = 2; ///< documented by third parties, who say how many instalments there are

class Profiles : public OfficeTest {
protected:
    // The modes differ in type and in two flags. Under the first, typed days are stored as they
    // are; under the second, a new line typed with 30 days is stored with 0.
    Profiles() {
        db.insert(KMPAG, {{KMPAG.MPagCod, house},
                          {KMPAG.MPagDesc, "Crédito de la casa"},
                          {KMPAG.MPagTipo, MediumType::HouseCredit},
                          {KMPAG.MPagAbre, "S"},
                          {KMPAG.MPagVenc, "S"}});
        db.insert(KMPAG, {{KMPAG.MPagCod, cards},
                          {KMPAG.MPagDesc, "Tarjetas"},
                          {KMPAG.MPagTipo, MediumType::ThirdParty},
                          {KMPAG.MPagAbre, "N"},
                          {KMPAG.MPagVenc, "N"}});
    }
    // Lets go of a form still open at the end of a test, before the base class it depends on is
    // destroyed.
    ~Profiles() override { clerk.walksAway(); }

    // Writes past the form and its checks, so the caller has to pass percentages that add up to
    // 100. The instalment count is taken from the number of lines, to agree with them from the
    // start.
    void profile(int code, int mode, std::initializer_list<std::pair<int, int>> lines) {
        db.insert(PERFIL, {{PERFIL.PlazCod, code},
                           {PERFIL.PlazDesc, "GUARDADO"},
                           {PERFIL.MPagCod, mode},
                           {PERFIL.PlazTip, TermType::FromInvoiceDate},
                           {PERFIL.PlazDesFvs, true},
                           {PERFIL.MPagCuot, static_cast<int>(lines.size())}});
        for (const auto& [days, percent] : lines)
            db.insert(PLAZOS, {{PLAZOS.PlazCod, code}, {PLAZOS.PlazDias, days}, {PLAZOS.PlazPorcen, percent}});
    }
    ScriptedOperator& opens(int code = 0) {
        return clerk.starts([this, code] { profilesForm(office, code); }).sees(title);
    }
    QStringList profiles() { return stored(PERFIL, PERFIL.PlazCod, PERFIL.PlazDesc, PERFIL.MPagCuot, PERFIL.MPagCod); }
    QStringList lines() { return stored(PLAZOS, PLAZOS.PlazCod, PLAZOS.PlazDias, PLAZOS.PlazPorcen); }
};

TEST_F(Profiles, ANewProfileIsWrittenOnlyOnceItsLinesAddUpToAHundred) {
    opens().reads("Insertar").enters("5").enters("Tres pagos").press(Enter);
    clerk.enters("9").acknowledges("No existe \"kMPag\"..").enters("1").reads("CRÉDITO DE LA CASA");
    EXPECT_EQ(clerk.field("Modalidad de Pago"), "Documentada de la Casa");
    clerk.press(Enter).enters("2.5").enters("3").enters("4").enters("10").enters("Sin recargo");
    // 0.5 is below the range and 101 above it. Fractions as such are accepted, as 30.5 shows
    // further on.
    clerk.enters("0").enters("0.5").acknowledges("Campo Porcentaje de Importe a Vencer fuera de rango");
    clerk.enters("101").acknowledges("Campo Porcentaje de Importe a Vencer fuera de rango").enters("40");
    // 40 and 30.5 make 70.5, so Esc is refused. Answering No to the discard question keeps the
    // lines, and Alt+C goes back to them.
    clerk.enters("30").enters("30.5").press(Esc).acknowledges("Los Porcentajes Deben Sumar 100");
    clerk.answers(forms::messages::discard, Answer::No).press(alt('C')).reads("Insertar");
    EXPECT_THAT(profiles(), IsEmpty());
    EXPECT_THAT(lines(), IsEmpty());

    // 29.5 completes the 100. This Esc writes the header and the three lines at once, with 3
    // instalments counted from the lines.
    clerk.enters("60").enters("29.5").press(Esc);
    EXPECT_THAT(profiles(), ElementsAre("5 | Tres pagos | 3 | 1"));
    EXPECT_THAT(lines(), ElementsAre("5 | 0 | 40", "5 | 30 | 30.5", "5 | 60 | 29.5"));
    const db::Row stored = db.find(PERFIL, 5).value();
    // No term type and no promotion flag were typed, so these two are what the form fills in by
    // itself.
    EXPECT_EQ(stored[PERFIL.PlazTip], TermType::FromInvoiceDate);
    EXPECT_TRUE(stored[PERFIL.PlazDesFvs]);
    EXPECT_EQ(stored[PERFIL.PlazBoniPc], 2.5_dec);
    EXPECT_EQ(stored[PERFIL.PlazGracia], 10);
    EXPECT_EQ(clerk.field("Perfil de Vencimientos"), "0");
}

// A new profile is written only with lines that add up to a hundred, but the clerk who gives it up leaves it unwritten.
TEST_F(Profiles, ANewProfileThatWasNeverStoredIsLeftWithoutStoringIt) {
    opens().enters("5").enters("Tres pagos").press(Enter).enters("1").press(alt('C'));
    // A single line of 50 leaves the profile short of 100, so it stays unstored for the rest of
    // the test.
    clerk.enters("30").enters("50").reads("Insertar");
    clerk.press(Esc).acknowledges("Los Porcentajes Deben Sumar 100").answers(forms::messages::discard, Answer::No);
    // The line above exists on the screen alone. Going up to it must not pass for modifying a
    // stored one, and it can still be deleted.
    clerk.reads("Insertar")
        .press(Up)
        .doesNotRead("Modificar")
        .clicks("Eliminar")
        .answers("Realmente desea eliminar estos datos?", Answer::Yes);
    // What remains is a blank row. Its sum is 0, so closing the form meets the same refusal as Esc
    // did.
    EXPECT_THAT(clerk.rows(), ElementsAre(" | "));
    clerk.reads("Insertar").doesNotRead("Modificar");
    clerk.clicks("Cerrar").acknowledges("Los Porcentajes Deben Sumar 100");
    clerk.answers(forms::messages::discard, Answer::Yes).isDone(); // given up, it leaves nothing to go back to
    EXPECT_THAT(profiles(), IsEmpty());
    EXPECT_THAT(lines(), IsEmpty());
}

TEST_F(Profiles, TheHousesInstalmentsShownAreThoseOfItsLinesAsTheyAreEntered) {
    profile(4, house, {{0, 100}});
    // The stored line goes from 100 to 50, and two new ones of 25 restore the sum. The count has
    // to show 3 while the table still says 1.
    opens(4).press(alt('C')).enters("0").enters("50").enters("30").enters("25").enters("60").enters("25");
    EXPECT_EQ(clerk.field("Cuotas"), "3");
    clerk.press(Esc);
    EXPECT_THAT(profiles(), ElementsAre("4 | GUARDADO | 3 | 1"));
    EXPECT_EQ(clerk.field("Cuotas"), "3");
}

TEST_F(Profiles, AThirdPartysDocumentsFallDueOnTheirOwnDaysAndCount) {
    opens().enters("6").enters("Tarjeta").press(Enter).enters("2");
    EXPECT_EQ(clerk.field("Modalidad de Pago"), "Documentada de Terceros");
    // The 6 is the number of instalments, typed because it does not come from the lines: one line
    // is enough for six.
    clerk.enters("6").press(Enter).press({Enter, Enter, Enter, Enter, Enter});
    // The 30 days typed here are not kept; the line is stored with 0.
    clerk.enters("30").enters("100").press(Esc);
    EXPECT_THAT(profiles(), ElementsAre("6 | Tarjeta | 6 | 2"));
    EXPECT_THAT(lines(), ElementsAre("6 | 0 | 100"));
}

TEST_F(Profiles, AStoredLineKeepsItsDaysUnderAThirdPartysMode) {
    profile(8, cards, {{0, 50}, {60, 50}});
    opens(8);
    EXPECT_EQ(clerk.field("Anula Promoc. Generales"), "Si");
    EXPECT_EQ(clerk.field("Modalidad de Pago"), "Documentada de Terceros");
    // The second line is lowered to 40 first, which makes 90 for a moment. That is allowed,
    // because the sum is checked on leaving and not line by line; 60 on the first line brings it
    // back to 100.
    clerk.press(alt('C')).press(Down).enters("60").enters("40");
    clerk.press(Up).enters("0").enters("60").press(Esc);
    EXPECT_THAT(lines(), ElementsAre("8 | 0 | 60", "8 | 60 | 40"));
    EXPECT_THAT(profiles(), ElementsAre("8 | GUARDADO | 2 | 2"));
}

TEST_F(Profiles, ALineRemovedOrChangedCountsOnlyWhenTheRestAddsUp) {
    profile(3, house, {{0, 50}, {30, 25}, {60, 25}});
    opens()
        .press(alt('C'))
        .press(Down)
        .clicks("Eliminar")
        .answers("Realmente desea eliminar estos datos?", Answer::Yes);
    // Without the line at 30 days the rest makes 75. The deletion is still held by the form, so
    // the table keeps its three lines.
    clerk.press(Esc).acknowledges("Los Porcentajes Deben Sumar 100");
    EXPECT_EQ(lines().size(), 3);
    // 75 and 25 make 100 again. Now the deletion, the change and the new count of 2 are written
    // together.
    clerk.press(Up).enters("0").enters("75").press(Esc);
    EXPECT_THAT(lines(), ElementsAre("3 | 0 | 75", "3 | 60 | 25"));
    EXPECT_THAT(profiles(), ElementsAre("3 | GUARDADO | 2 | 1"));
}

TEST_F(Profiles, NothingIsWrittenWhenALineWasRemovedMeanwhile) {
    profile(3, house, {{0, 50}, {30, 50}});
    opens().enters("3").enters("Otro nombre").press(alt('C'));
    clerk.enters("0").enters("40").enters("30").enters("60");
    // 40 and 60 add up, so the form has no objection of its own. The line at 30 days is taken away
    // behind it just before the write.
    db.from(PLAZOS).where(PLAZOS.PlazDias == 30).remove();
    clerk.press(Esc).acknowledges("No existe \"Plazos\"..");
    // One missing line undoes the whole write: neither the new name nor the 40 on the line that
    // still exists may remain.
    EXPECT_THAT(profiles(), ElementsAre("3 | GUARDADO | 2 | 1"));
    EXPECT_THAT(lines(), ElementsAre("3 | 0 | 50"));
}

TEST_F(Profiles, AProfileInUseStaysAndAnUnusedOneGoesWithItsLines) {
    profile(4, house, {{0, 100}});
    profile(9, house, {{30, 50}, {60, 50}});
    // Profile 4 is held by a folder and by a debtor. As the lowest code it is the one the form
    // opens on, and removing the folder brings out the debtor.
    db.insert(FOLDER, {{FOLDER.CarpTipo, "CO"}, {FOLDER.CarpNro, 1}, {FOLDER.CarpPlaCAc, 4}});
    db.insert(DEUDOR, {{DEUDOR.Nro_deudor, 1}, {DEUDOR.PlazCod, 4}});
    opens().clicks("Eliminar").acknowledges("Eliminación no válida, hay información en Carpeta");
    db.from(FOLDER).remove();
    clerk.clicks("Eliminar").acknowledges("Eliminación no válida, hay información en Deudor");
    // Ctrl+End goes to the last profile, 9, which nothing refers to. One question covers it and
    // its two lines.
    clerk.press(ctrl(End)).reads("Modificar").clicks("Eliminar");
    clerk.answers("Eliminar toda la información en Perfil de Vencimientos ?", Answer::Yes);
    EXPECT_THAT(profiles(), ElementsAre("4 | GUARDADO | 1 | 1"));
    EXPECT_THAT(lines(), ElementsAre("4 | 0 | 100"));
}

} // namespace
} // namespace backoffice

/*
 * Drives the map form through a scripted clerk and compares what the screen shows with what the
 * tables hold afterwards. A map here is a header row in MAPA plus correspondences for sizes,
 * variants and colours in MAPTAL, MAPVAR and MAPCOL, all keyed by the map's code. The fixture
 * stores two maps, a test types into the form or changes the tables behind its back, and the
 * helper methods read each table back as lines of text. The lines come in key order, so the
 * expected lists depend on the codes chosen and not on the order of insertion.
 */
#include "backoffice/maps/map_form.hpp"
#include "schema/code_tables.hpp"
#include "schema/maps.hpp"
#include "schema/prices.hpp"
#include "schema/production.hpp"
#include "schema/products.hpp"
#include "tests/support/office/office_test.hpp"

namespace backoffice {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr auto warning = "Causará la pérdida de la información guardada, definida en el mapa";

/// A clothing workshop: sizes S, M and L, two variants and three colours, and a scale map for its cloth.
class Maps : public OfficeTest {
protected:
    // Being the lower code, cloth comes first in the stored lists, which is why tests read it at
    // index 0.
    static constexpr int cloth = 20;
    static constexpr int thread = 30;

    // Cloth gets rows in all three grids, with size 2 left without one, while thread gets a single
    // colour row. That colour row must outlive whatever a test does to cloth, so a deletion that
    // ignores the map code shows up at once.
    Maps() {
        for (const auto& [number, code] : {std::pair{1, "S"}, {2, "M"}, {3, "L"}})
            db.insert(TALLES, {{TALLES.TalleNro, number}, {TALLES.TalleCod, code}});
        for (const auto& [number, code] : {std::pair{1, "CLA"}, {2, "LIG"}})
            db.insert(VARIAN, {{VARIAN.VariNro, number}, {VARIAN.VariCod, code}});
        for (const auto& [number, code] : {std::pair{1, "BLAN"}, {2, "NEGR"}, {3, "ROJO"}})
            db.insert(COLOR, {{COLOR.ColrCod, number}, {COLOR.ColrAbrv, code}});
        map(cloth, "TELA", MapKind::Scale);
        db.insert(MAPTAL,
                  {{MAPTAL.MapaCod, cloth}, {MAPTAL.TalleNro1, 1}, {MAPTAL.TalleNro2, 1}, {MAPTAL.TallePct, 90}});
        db.insert(MAPTAL,
                  {{MAPTAL.MapaCod, cloth}, {MAPTAL.TalleNro1, 3}, {MAPTAL.TalleNro2, 3}, {MAPTAL.TallePct, 115}});
        db.insert(MAPVAR, {{MAPVAR.MapaCod, cloth}, {MAPVAR.VariNro1, 2}, {MAPVAR.VariNro2, 1}, {MAPVAR.VariPct, 80}});
        db.insert(MAPCOL, {{MAPCOL.MapaCod, cloth}, {MAPCOL.ColrCod1, 3}, {MAPCOL.ColrCod2, 2}});
        map(thread, "HILO", MapKind::Custom);
        db.insert(MAPCOL, {{MAPCOL.MapaCod, thread}, {MAPCOL.ColrCod1, 1}, {MAPCOL.ColrCod2, 1}});
    }
    // Runs before the base class is torn down, so the clerk leaves the form while the office
    // behind it still exists.
    ~Maps() override { clerk.walksAway(); }

    void map(int code, const QString& description, MapKind kind) {
        db.insert(MAPA, {{MAPA.MapaCod, code}, {MAPA.MapaDes, description}, {MAPA.MapaTipo, kind}});
    }
    // Only types the code, which leaves the form on the map's description; tests press Enter from
    // there to reach the type and then the size grid.
    ScriptedOperator& opensOn(int code) { return opens("tmapa", "Mapa").enters(QString::number(code)); }

    // Each row becomes one string with its columns joined by " | " in the order given here, so
    // changing the column order breaks every expectation.
    QStringList maps() { return stored(MAPA, MAPA.MapaCod, MAPA.MapaDes, MAPA.MapaTipo); }
    // The sequence column comes last; rows stored without one read back as 0.
    QStringList sizes() {
        return stored(MAPTAL, MAPTAL.MapaCod, MAPTAL.TalleNro1, MAPTAL.TalleNro2, MAPTAL.TallePct, MAPTAL.TalleSeq);
    }
    QStringList variants() {
        return stored(MAPVAR, MAPVAR.MapaCod, MAPVAR.VariNro1, MAPVAR.VariNro2, MAPVAR.VariPct, MAPVAR.VariSeq);
    }
    QStringList colours() {
        return stored(MAPCOL, MAPCOL.MapaCod, MAPCOL.ColrCod1, MAPCOL.ColrCod2, MAPCOL.ColrPct, MAPCOL.ColrSeq);
    }
};

// Walks the whole form in one pass, with refused entries on the way. A refusal keeps the clerk on
// the same field, so the next value typed is another try at it.
TEST_F(Maps, ANewScaleMapTakesACorrespondenceInEachGridAndComesBackBlank) {
    opens("tmapa", "Mapa").reads("TELA").enters("0").acknowledges("Debe ingresar un código mayor que cero");
    EXPECT_EQ(clerk.field("Descripción"), "");
    clerk.enters("7").reads("Insertar").enters("botones");
    clerk.types("E").press(Enter);
    EXPECT_THAT(maps(), ElementsAre("7 | BOTONES | E", "20 | TELA | E", "30 | HILO | P"));

    // Sizes: origin 9 and destination 4 do not exist, but destination 0 is accepted. The second 0
    // is the percentage, which is refused, and 120 takes its place, giving "7 | 2 | 0 | 120 | 0".
    EXPECT_EQ(clerk.focus(), "Origen");
    clerk.enters("9").acknowledges("No existe \"MapaTalle\"..").enters("2").enters("4");
    clerk.acknowledges("No existe \"MapaTalle2\"..").enters("0").enters("0");
    clerk.acknowledges("No puede dejar en cero el procentaje").enters("120");
    // Esc leaves one grid for the next. Variants accept a negative percentage, here -5.
    clerk.press(Esc).enters("1").enters("2").enters("-5");
    // Colours differ from sizes: a destination of 0 is refused, and no percentage is typed, so the
    // column stays 0.
    clerk.press(Esc).enters("2").enters("0").acknowledges("No existe \"MapaColor2\"..").enters("3").reads("ROJO");
    clerk.press(Esc).reads("Insertar");
    EXPECT_EQ(clerk.field("Mapa"), "0");

    EXPECT_THAT(sizes(), ElementsAre("7 | 2 | 0 | 120 | 0", "20 | 1 | 1 | 90 | 0", "20 | 3 | 3 | 115 | 0"));
    EXPECT_THAT(variants(), ElementsAre("7 | 1 | 2 | -5 | 0", "20 | 2 | 1 | 80 | 0"));
    EXPECT_THAT(colours(), ElementsAre("7 | 2 | 3 | 0 | 0", "20 | 3 | 2 | 0 | 0", "30 | 1 | 1 | 0 | 0"));
}

TEST_F(Maps, AStoredRowIsReadBackAndChangedWithoutLosingWhatIsSetFromOutside) {
    // The sequence is written straight to the table because the form does not show it; the 4 must
    // still be there after the form rewrites the row.
    db.from(MAPTAL).where(db::equals(MAPTAL.TalleNro1, 3)).update({{&MAPTAL.TalleSeq, 4}});
    // Two Enters pass the description and the type, ending in the size grid. Its last line is the
    // blank one for new rows.
    opensOn(cloth).press({Enter, Enter});
    EXPECT_THAT(clerk.rows(), ElementsAre("1 | S | 1 | S | 90,00", "3 | L | 3 | L | 115,00", " |  |  |  | "));
    // Typing a stored origin into the new row goes to that row.
    clerk.press(Down).press(Down).enters("3").enters("2").reads("M").enters("130");
    EXPECT_THAT(sizes(), ElementsAre("20 | 1 | 1 | 90 | 0", "20 | 3 | 2 | 130 | 4"));
}

TEST_F(Maps, ASimpleMapCarriesNoRows) {
    // The type is never typed, only confirmed with Enter, and the map is stored as "S".
    opens("tmapa", "Mapa").enters("8").enters("suelto").press(Enter);
    EXPECT_THAT(maps(), ElementsAre("8 | SUELTO | S", "20 | TELA | E", "30 | HILO | P"));
    // Keys that would fill a size row on a scale map must leave MAPTAL as it was.
    clerk.types("1").press(Enter).press({Esc, Esc, Esc});
    EXPECT_THAT(sizes(), ElementsAre("20 | 1 | 1 | 90 | 0", "20 | 3 | 3 | 115 | 0"));
}

TEST_F(Maps, TurningAMapSimpleIsWrittenWithTheLossOfItsRowsAsSoonAsItIsAgreed) {
    // Cancelling restores the shown type as well as keeping the rows.
    opensOn(cloth).press(Enter).types("S").answers(warning, Answer::Cancel);
    EXPECT_EQ(clerk.field("Tipo"), "Escala");
    EXPECT_EQ(sizes().size(), 2);

    // Agreed to and then left at once: what the clerk saw is what is stored.
    clerk.types("S").answers(warning, Answer::Ok);
    EXPECT_EQ(clerk.field("Tipo"), "Simple");
    clerk.press(Esc).isDone();
    EXPECT_EQ(maps().at(0), "20 | TELA | S");
    EXPECT_THAT(sizes(), IsEmpty());
    EXPECT_THAT(variants(), IsEmpty());
    EXPECT_THAT(colours(), ElementsAre("30 | 1 | 1 | 0 | 0"));

    // Once simple, going to a scale and back asks nothing, and the header's own write keeps what was chosen last.
    opensOn(cloth).press(Enter).types("E").types("S").press(Enter);
    EXPECT_EQ(maps().at(0), "20 | TELA | S");
}

TEST_F(Maps, ATypeThatTheListDoesNotOfferIsKeptUntilOneIsPicked) {
    // The header is stored directly with a kind the form cannot offer. The type field shows empty,
    // and confirming it with Enter must write back "I" rather than a blank or a default.
    map(40, "IMPORTADO", static_cast<MapKind>('I'));
    opensOn(40).enters("importado de fuera");
    EXPECT_EQ(clerk.field("Tipo"), "");
    clerk.press(Enter);
    EXPECT_EQ(maps().at(2), "40 | IMPORTADO DE FUERA | I");
}

TEST_F(Maps, AMapInUseCannotBeDeleted) {
    const QString inUse = "Eliminación no válida, hay información en ";
    // Product and raw material both use the map, yet only the product is named. Removing each user
    // in turn uncovers the next refusal, so the test also fixes the order in which they are
    // checked.
    db.insert(PRODUC, {{PRODUC.Cod_prod, 100}, {PRODUC.PesoMapa, cloth}});
    db.insert(PRMP, {{PRMP.PrPrProd, 200}, {PRMP.MapaCod, cloth}});
    opensOn(cloth).clicks("Eliminar").acknowledges(inUse + "Producto").reads("Modificar");
    db.from(PRODUC).remove();
    clerk.clicks("Eliminar").acknowledges(inUse + "Materia Prima");
    db.from(PRMP).remove();
    db.insert(CLASES, {{CLASES.CarpClase, 1}, {CLASES.MapaCod, cloth}});
    clerk.clicks("Eliminar").acknowledges(inUse + "Clases");
    db.from(CLASES).remove();

    EXPECT_EQ(maps().size(), 2);
    clerk.clicks("Eliminar").answers("Eliminar toda la información en Mapa ?", Answer::No);
    EXPECT_EQ(maps().size(), 2);
    // After the deletion the form moves on to the next map, thread, whose colour row stays.
    clerk.clicks("Eliminar").answers("Eliminar toda la información en Mapa ?", Answer::Yes).reads("HILO");
    EXPECT_THAT(maps(), ElementsAre("30 | HILO | P"));
    EXPECT_THAT(sizes(), IsEmpty());
    EXPECT_THAT(variants(), IsEmpty());
    EXPECT_THAT(colours(), ElementsAre("30 | 1 | 1 | 0 | 0"));
}

TEST_F(Maps, AMapThatAnotherRemovedIsNotDeletedAgainNorIsTheNextOne) {
    opensOn(cloth);
    // The header vanishes while the form still shows it. The deletion must stop there: falling
    // through to the next record would remove thread, and cloth's rows are left untouched.
    db.from(MAPA).where(db::equals(MAPA.MapaCod, cloth)).remove();
    clerk.clicks("Eliminar").acknowledges("No se encontró el registro");
    EXPECT_THAT(maps(), ElementsAre("30 | HILO | P"));
    EXPECT_EQ(sizes().size(), 2);
    EXPECT_THAT(colours(), ElementsAre("20 | 3 | 2 | 0 | 0", "30 | 1 | 1 | 0 | 0"));
}

TEST_F(Maps, ARowThatAnotherUserHoldsIsNeitherEditedNorDeleted) {
    SKIP_UNLESS_ON_SERVER();
    opensOn(cloth).press({Enter, Enter});
    {
        // A second connection plays the other user. The reservations are declared after it and so
        // are released before it closes.
        db::Database other(scratch.source());
        auto size = other.reserve(MAPTAL, {cloth, 1});
        const auto colour = other.reserve(MAPCOL, {cloth, 3});
        ASSERT_TRUE(size && colour);
        // Two Downs reach the blank line, and typing origin 1 there leads to the stored row, which
        // is reserved. The clerk is sent back to the origin field.
        clerk.press({Down, Down}).enters("1").acknowledges("Registro reservado por otro");
        EXPECT_EQ(clerk.focus(), "Origen");
        // With the size released, the colour alone blocks the deletion. Header and sizes must
        // still be complete afterwards, so a deletion refused at one table removes nothing from
        // the others.
        size.reset();
        clerk.press({Esc, Esc, Esc}).clicks("Eliminar");
        clerk.answers("Eliminar toda la información en Mapa ?", Answer::Yes)
            .acknowledges("MAPCOL   reservado por otro");
        EXPECT_EQ(maps().size(), 2);
        EXPECT_EQ(sizes().size(), 2);
    }
    // The block has ended and both reservations are gone, so the same request now succeeds.
    clerk.reads("Modificar").clicks("Eliminar").answers("Eliminar toda la información en Mapa ?", Answer::Yes);
    EXPECT_THAT(maps(), ElementsAre("30 | HILO | P"));
}

TEST_F(Maps, OneCorrespondenceIsDeletedFromItsGrid) {
    opensOn(cloth)
        .press({Enter, Enter})
        .clicks("Eliminar")
        .answers("Realmente desea eliminar estos datos?", Answer::Yes);
    EXPECT_THAT(sizes(), ElementsAre("20 | 3 | 3 | 115 | 0"));
    EXPECT_THAT(clerk.rows(), ElementsAre("3 | L | 3 | L | 115,00", " |  |  |  | "));
}

TEST_F(Maps, TheMapPromptAddsThroughTheFormAndListsWhatWasAdded) {
    opens("wselmapa", "SelMapa").press(F6).sees("Mapa").enters("5").enters("cierres").press(Enter);
    // Three Escs pass the grids' stage of the form and one more returns to the prompt, which must
    // list the new map without being reopened.
    clerk.press({Esc, Esc, Esc}).press(Esc).sees("SelMapa");
    EXPECT_THAT(clerk.rows(), ElementsAre("5 | CIERRES | Simple", "20 | TELA | Escala", "30 | HILO | Personalizado"));
    clerk.press(Esc).isDone();
}

TEST_F(Maps, ClearingAMapLeavesTheOthersAlone) {
    clearCorrespondences(db, cloth);
    // No map has code 99; clearing it must be harmless.
    clearCorrespondences(db, 99);
    EXPECT_THAT(sizes(), IsEmpty());
    EXPECT_THAT(variants(), IsEmpty());
    EXPECT_THAT(colours(), ElementsAre("30 | 1 | 1 | 0 | 0"));
}

} // namespace
} // namespace backoffice

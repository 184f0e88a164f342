/*
 * Checks the form for vehicle models, where a model in COMODE belongs to a brand in MARCAS and
 * owns its years in ANIOS. The fixture stores one brand and one model with three years, and the
 * scripted clerk then edits, deletes or reopens them. Deletion works from the outside in: records
 * that use a year block the year, and remaining years block the model.
 */
#include "backoffice/models/models_form.hpp"
#include "schema/code_tables.hpp"
#include "schema/ledger.hpp"
#include "schema/models.hpp"
#include "tests/support/child_process.hpp"
#include "tests/support/office/office_test.hpp"
#include "tools/shop/shop.hpp"

namespace backoffice {
namespace {

using testing::ElementsAre;

const QString inUse = "Eliminación no válida, hay información en ";

class Models : public OfficeTest {
protected:
    Models() {
        shop.put(MARCAS, {{MARCAS.MarkCod, "FORD"}, {MARCAS.MarkDes, "FORD MOTOR"}});
        shop.put(COMODE, {{COMODE.Cod_modelo, "FIESTA"}, {COMODE.Des_modelo, "FIESTA 1.6"}, {COMODE.MarkCod, "FORD"}});
        for (const int year : {2010, 2012, 2014})
            shop.put(ANIOS, {{ANIOS.Cod_modelo, "FIESTA"}, {ANIOS.ModeAnio, year}});
    }
    // The shop member is destroyed only after this body, so it is still there while the clerk
    // leaves.
    ~Models() override { clerk.walksAway(); }

    // The lambda copies the model, since a reference to the default " " would not outlive the
    // calling expression. A blank model opens the form free to move, starting on the first one
    // stored.
    ScriptedOperator& edits(const QString& model = " ") {
        return clerk.starts([=, this] { modelsForm(office, model); }).sees("Modelos");
    }
    QStringList years() { return stored(ANIOS, ANIOS.Cod_modelo, ANIOS.ModeAnio); }

    // Initialised before the constructor body runs, which already stores rows through it.
    const seed::Shop shop{context};
};

TEST_F(Models, ANewModelNeedsAKnownBrandAndTakesYearsInRange) {
    // Code and brand are typed in lower case and stored in upper case. The model is already in the
    // table once its brand is accepted, before any year is typed.
    edits().reads("FIESTA").enters("ka").reads("Insertar").enters("ka 1.0").enters("fiat");
    clerk.acknowledges("No existe \"Marca\"..").enters("ford").reads("FORD MOTOR");
    EXPECT_EQ(db.find(COMODE, "KA").value()[COMODE.MarkCod], "FORD");
    // Both ends are included: 1899 and 2101 are refused, while 1900 and 2100 are stored.
    for (const QString year : {"1899", "2101", "0"})
        clerk.enters(year).acknowledges("Campo Año de Variante del Modelo fuera de rango");
    clerk.enters("1900").enters("2100");
    EXPECT_THAT(years(), ElementsAre("FIESTA | 2010", "FIESTA | 2012", "FIESTA | 2014", "KA | 1900", "KA | 2100"));
}

TEST_F(Models, AModelInUseStaysAndItsYearsGoOneByOneWhenNothingUsesThem) {
    // Year 2010 is used by a vehicle and a folder, 2012 by a folder alone and 2014 by a product.
    // The refusal for 2010 names the vehicle, so vehicles are checked before folders.
    shop.put(BIEVEH, {{BIEVEH.FichaCod, "F1"},
                      {BIEVEH.VehPadron, "SAB1234"},
                      {BIEVEH.Cod_modelo, "FIESTA"},
                      {BIEVEH.ModeAnio, 2010}});
    shop.put(FOLDER,
             {{FOLDER.CarpTipo, "OT"}, {FOLDER.CarpNro, 1}, {FOLDER.Cod_modelo, "FIESTA"}, {FOLDER.ModeAnio, 2010}});
    shop.put(FOLDER,
             {{FOLDER.CarpTipo, "OT"}, {FOLDER.CarpNro, 2}, {FOLDER.Cod_modelo, "FIESTA"}, {FOLDER.ModeAnio, 2012}});
    shop.put(PROMOD, {{PROMOD.Cod_prod, 100}, {PROMOD.Cod_modelo, "FIESTA"}, {PROMOD.ModeAnio, 2014}});
    edits().clicks("Eliminar").acknowledges(inUse + "Años de Modelo");
    // Alt+C enters the grid of years, and each Down moves on to the next one.
    clerk.press(alt('C')).clicks("Eliminar").acknowledges(inUse + "Vehiculos");
    clerk.press(Down).clicks("Eliminar").acknowledges(inUse + "Carpeta");
    clerk.press(Down).clicks("Eliminar").acknowledges(inUse + "Producto Modelo");

    // The casts give the list a single element type, as each table is an object of its own class.
    for (const auto* table : {static_cast<const db::Table*>(&BIEVEH), static_cast<const db::Table*>(&FOLDER),
                              static_cast<const db::Table*>(&PROMOD)})
        db.from(*table).remove();
    clerk.clicks("Eliminar").answers("Realmente desea eliminar estos datos?", Answer::No);
    EXPECT_EQ(years().size(), 3);
    // The counter only sets the number of rounds, one for each stored year.
    for (int left = 3; left > 0; --left)
        clerk.press(Up).clicks("Eliminar").answers("Realmente desea eliminar estos datos?", Answer::Yes);
    EXPECT_TRUE(years().isEmpty());
    // Esc returns to the model, which can go now that it has no years.
    clerk.press(Esc).clicks("Eliminar").answers("Realmente desea eliminar estos datos?", Answer::Yes);
    EXPECT_FALSE(db.find(COMODE, "FIESTA"));
    clerk.reads("Insertar");
}

TEST_F(Models, AYearHeldByAnotherProcessIsReservedAndAModelGoneMeanwhileIsLeftAlone) {
    // The child reports "held" once it has the reservation and then blocks in receive, keeping it
    // until "done" arrives. Waiting for "held" before clicking is what makes the refusal certain
    // and not a matter of timing.
    ChildProcess other([&](const Channel& test) {
        db::Database theirs(scratch.source());
        std::optional<db::Reservation> held = theirs.reserve(ANIOS, {"FIESTA", 2010});
        test.send("held");
        test.receive();
    });
    ASSERT_EQ(other.receive(), "held");
    edits().press(alt('C')).clicks("Eliminar").acknowledges("Registro reservado por otro");
    other.send("done");
    EXPECT_EQ(years().size(), 3);

    clerk.press(Esc);
    // Years and model disappear behind the open form. The deletion then asks nothing and leaves
    // the form ready for a new model.
    db.from(ANIOS).remove();
    db.from(COMODE).remove();
    clerk.clicks("Eliminar").reads("Insertar");
    EXPECT_FALSE(db.find(COMODE, "FIESTA"));
}

TEST_F(Models, OpenedOnAModelItKeepsToIt) {
    // AAA sorts before FIESTA, giving the form another model it could wrongly move to.
    shop.put(COMODE, {{COMODE.Cod_modelo, "AAA"}, {COMODE.MarkCod, "FORD"}});
    edits("FIESTA").reads("FIESTA 1.6").press({ctrl(Home), F8}).reads("FIESTA 1.6");
    clerk.press(alt('C')).enters("2016").press(Esc);
    EXPECT_TRUE(db.find(ANIOS, "FIESTA", 2016));
    clerk.press(Esc).isDone();
    // An unknown code opens the form for insertion with the code already set, so the first value
    // typed is the description.
    edits("NUEVO").reads("Insertar").enters("nuevo modelo").enters("ford").enters("2020");
    EXPECT_TRUE(db.find(ANIOS, "NUEVO", 2020));
}

} // namespace
} // namespace backoffice

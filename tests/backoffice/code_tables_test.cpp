/*
 * Runs the small code table forms through one shared script: open the prompt, add a row, try to
 * delete it while another table uses it, and find it listed. A table of cases holds what differs
 * between them, so a new form of the kind is a new entry there. Other tests cover refused keys,
 * leaving with Esc and prompts opened from a form. Folder types have a fixture of their own, since
 * their form is started with a type and a mode and returns the mode it ended in.
 */
#include "backoffice/code_tables/code_tables.hpp"
#include "schema/code_tables.hpp"
#include "schema/ledger.hpp"
#include "schema/maps.hpp"
#include "schema/models.hpp"
#include "schema/products.hpp"
#include "tests/support/office/office_test.hpp"

using forms::Mode;
using testing::ElementsAre;

namespace {

using CodeTables = OfficeTest;

TEST_F(CodeTables, EachIsAddedToFromItsPromptAndGuardedByItsUsers) {
    struct User {
        const db::Column* column;
        QString words;
    };
    // The option that opens the prompt, the title of the form reached from it, the entries in the
    // order of the form's fields, the line that the prompt then lists, and the columns that hold
    // the code.
    struct Member {
        QString prompt;
        QString title;
        QStringList typed;
        QString listed;
        std::vector<User> users;
    };
    // The list need not follow the order of typing: the colour is entered as 7, celeste, cel, 1,
    // 2, 3 and listed as 7, CEL, CELESTE, 1, 3, 2. Most names are put in capitals, but Ligero and
    // Siete stay as typed. Elaboración takes just its code.
    const std::vector<Member> members{
        {"wselcolr",
         "Color",
         {"7", "celeste", "cel", "1", "2", "3"},
         "7 | CEL | CELESTE | 1 | 3 | 2",
         {{&MAPCOL.ColrCod2, "Color en Mapa"},
          {&MAPCOL.ColrCod1, "Color en Mapa"},
          {&PRODUC.ColrCod, "Producto"},
          {&MASCOL.ColrCod, "Color en Maestro"}}},
        {"wselgrup",
         "Grupos",
         {"7", "bazar"},
         "7 | BAZAR",
         {{&MASTER.ProdGrupCo, "Maestro"},
          {&PRODUC.ProdGrupCo, "Producto"},
          {&FAMPRO.ProdGrupCo, "Familia de Proveedores"}}},
        {"wselorig",
         "Origenes",
         {"7", "uy", "uruguay"},
         "7 | UY | URUGUAY",
         {{&PRODUC.OrigNro, "Producto"}, {&MASORI.OrigNro, "Origen en Maestro"}}},
        {"wseltalle",
         "Talles",
         {"7", "xl", "grande"},
         "7 | XL | GRANDE",
         {{&MAPTAL.TalleNro2, "Talle en Mapa"},
          {&MAPTAL.TalleNro1, "Talle en Mapa"},
          {&PRODUC.TalleNro, "Producto"},
          {&MASTAL.TalleNro, "Talle en Maestro"}}},
        {"wselvari",
         "Variantes",
         {"7", "lig", "Ligero"},
         "7 | LIG | Ligero",
         {{&MAPVAR.VariNro2, "Variante en Mapa"},
          {&MAPVAR.VariNro1, "Variante en Mapa"},
          {&PRODUC.VariNro, "Producto"},
          {&MASVAR.VariNro, "Variante en Maestro"}}},
        {"wselmedi", "Medidas", {"7", "litro"}, "7 | LITRO", {{&SUBFAM.Cod_medida, "SubFamilia"}}},
        {"wselempa", "Empaque", {"7", "funda"}, "7 | FUNDA", {{&SUBFAM.EmpaCod, "SubFamilia"}}},
        {"wselelab", "Elaboración", {"7"}, "7 | PANADERIA", {{&SUBFAM.ElabCod, "SubFamilia"}}},
        {"wselmark", "Marcas", {"7", "Siete"}, "7 | Siete", {{&COMODE.MarkCod, "Modelo"}}},
    };
    // Elaboración 7 is listed with the name of this section, so the section must exist before the
    // code is entered.
    db.insert(SECCIO, {{SECCIO.Cod_seccio, 7}, {SECCIO.Des_seccio, "PANADERIA"}});

    for (const Member& member : members) {
        SCOPED_TRACE(member.prompt.toStdString());
        // The title is read from the window in front once starts has opened it, as the language
        // evaluates the call before the argument of sees. The title of the first prompt is
        // therefore not checked, only that of the form.
        clerk.starts([&] { office.open(member.prompt); }).sees(desk.front()->title()).press(F6).sees(member.title);
        for (const QString& text : member.typed)
            clerk.enters(text);
        // After the last entry the row is stored and the form has moved on; this brings back the
        // highest code, 7.
        clerk.press(ctrl(End));
        for (const User& user : member.users) {
            // A column may hold the code as another type, so 7 is converted to the type of the
            // column's own blank value.
            db.insert(user.column->table(), {{user.column, convertedTo(7, user.column->blank().type())}});
            clerk.clicks("Eliminar").acknowledges("Eliminación no válida, hay información en " + user.words);
            // Each user is removed before the next is tried, so every message is due to one column
            // alone and the order of the list does not matter.
            db.from(user.column->table()).remove();
        }
        EXPECT_THAT(clerk.press(Esc).rows(), ElementsAre(member.listed));
        clerk.press(Esc).isDone();
    }
}

TEST_F(CodeTables, RefuseTheKeysThatTheyCannotHave) {
    // Each case is the option, the title, the key entered and the refusal. Elaboración 8 fails
    // because no section 8 is stored.
    const std::vector<QStringList> cases{{"tcolor", "Color", "0", "Debe ingresar un código mayor que cero"},
                                         {"tvarian", "Variantes", "0", "Debe ingresar un código mayor que cero"},
                                         {"tprodgr", "Grupos", "-1", "Campo Grupo fuera de rango"},
                                         {"tmedida", "Medidas", "-1", "Campo Medida fuera de rango"},
                                         {"telabor", "Elaboración", "8", "No existe \"Elab\".."}};
    for (const QStringList& each : cases)
        opens(each[0], each[1]).enters(each[2]).acknowledges(each[3]).press(Esc).isDone();
}

// Esc closes at once from any field: what was typed and never confirmed is dropped without a question, whether it
// changed a stored row or began a new one.
TEST_F(CodeTables, EscClosesWithoutAskingAndWritesNothingTyped) {
    db.insert(TALLES, {{TALLES.TalleNro, 1}, {TALLES.TalleDes, "CHICO"}});
    // The Enter after xs confirms a field and not the row, so Esc drops that entry as well.
    opens("ttalles", "Talles").reads("Modificar").press(Enter).types("xs").press(Enter).types("muy chico").press(Esc);
    clerk.isDone();
    opens("ttalles", "Talles").enters("9").types("xl").press(Esc).isDone();
    EXPECT_THAT(stored(TALLES, TALLES.TalleNro, TALLES.TalleDes), ElementsAre("1 | CHICO"));
}

TEST_F(CodeTables, SelectIsANestedPickAndAddingFromItReturnsToTheForm) {
    for (const int size : {1, 2})
        db.insert(TALLES, {{TALLES.TalleNro, size}});
    opens("wseltalle", "Selección de Talles").press(F6).sees("Talles");
    // The pick goes to the form beneath the nested prompt, which loads size 2, the second row.
    clerk.clicks("Seleccionar").sees("Selección de Talles").press({Down, Enter}).sees("Talles");
    EXPECT_EQ(clerk.field("Talle"), "2");

    // F6 in the nested prompt goes back to the form already open instead of starting another: one
    // Esc then uncovers the first prompt and a second ends it.
    clerk.clicks("Seleccionar").sees("Selección de Talles").press(F6).sees("Talles");
    clerk.press(Esc).sees("Selección de Talles").press(Esc).isDone();
}

// Starts the folder types form directly, with a type and a mode, as well as from its prompt. The
// mode that the form returns lands in ended, which has a meaning only once the form has closed, so
// tests read it after isDone.
class FolderTypes : public OfficeTest {
protected:
    FolderTypes() {
        db.insert(CARPTI, {{CARPTI.CarpTipo, "AUTO"}, {CARPTI.CarpTipoDe, "AUTOS"}, {CARPTI.CTiCodIVA, 1}});
        db.insert(CARPTI, {{CARPTI.CarpTipo, "MOTO"}, {CARPTI.CarpTipoDe, "MOTOS"}});
    }

    ScriptedOperator& start(const QString& type, Mode mode) {
        // Type and mode are captured by value, so the call does not depend on the arguments of
        // start still being alive.
        return clerk.starts([this, type, mode] { ended = backoffice::folderTypesForm(office, type, mode); });
    }
    QStringList types() { return stored(CARPTI, CARPTI.CarpTipo, CARPTI.CarpTipoDe, CARPTI.CTiCodIVA); }

    const QString title = "Tipos de carpetas";
    // Starts as a mode that the deletion tests do not expect, so a form that never returned would
    // be noticed.
    Mode ended = Mode::Display;
};

TEST_F(FolderTypes, FromThePromptOnlyInserts) {
    opens("wselctipo", "Selección de Tipo de Carpeta").press(F6).sees(title);
    // Eliminar does nothing in this mode: AUTO is still stored at the end, and the form goes on to
    // take CASA.
    clerk.enters("auto").acknowledges("Ya existe el registro").clicks("Eliminar").enters("casa").enters("casas");
    // Picking MOTO fills in its name but the mode stays Insertar, so confirming it is refused as a
    // duplicate.
    clerk.clicks("Seleccionar").sees("Selección de Tipo de Carpeta").picks("MOTO").reads("MOTOS").reads("Insertar");
    clerk.press(alt('C')).acknowledges("Ya existe el registro");
    EXPECT_THAT(types(), ElementsAre("AUTO | AUTOS | 1", "CASA | CASAS | 0", "MOTO | MOTOS | 0"));
}

TEST_F(FolderTypes, AGivenTypeStaysInPlaceAndItsUpdateClosesTheForm) {
    // A type that does not suit the mode closes the form after the message: nothing to update in
    // the first case, nothing to insert in the second.
    start("NADA", Mode::Update).acknowledges("No se encontró el registro").isDone();
    start("AUTO", Mode::Insert).acknowledges("Ya existe el registro").isDone();
    // Neither F8 nor the menu's Seleccionar leads away from the given type; AUTOS is still on the
    // screen.
    start("AUTO", Mode::Update).sees(title).press({F8, alt('V')}).sees("Ver").picks("Seleccionar");
    clerk.sees(title).reads("AUTOS").enters("coches").isDone();
    // The first name stores CASA and the form stays open on it, so the second is one more
    // insertion of the same type and is refused.
    start("CASA", Mode::Insert).sees(title).enters("casas").enters("otra").acknowledges("Ya existe el registro");
    EXPECT_THAT(types(), ElementsAre("AUTO | COCHES | 1", "CASA | CASAS | 0", "MOTO | MOTOS | 0"));
}

TEST_F(FolderTypes, DeletesAtOnceUnlessInUse) {
    db.insert(RUBROS, {{RUBROS.CarpTip, "AUTO"}});
    db.insert(FOLDER, {{FOLDER.CarpTipo, "AUTO"}});
    start("AUTO", Mode::Delete).acknowledges("hay información en Rubro").isDone();
    // A refused deletion returns Update, and one carried out returns Delete, so the caller can
    // tell them apart.
    EXPECT_EQ(ended, Mode::Update);
    start("MOTO", Mode::Delete).answers("Realmente", Answer::Yes).isDone();
    EXPECT_EQ(ended, Mode::Delete);
    EXPECT_THAT(types(), ElementsAre("AUTO | AUTOS | 1"));
}

TEST_F(FolderTypes, DisplayOnlyBrowses) {
    // There is no type B, so the form goes to the next one in order, MOTO. Confirming in this mode
    // writes nothing.
    start("", Mode::Display).sees(title).reads("AUTOS").enters("b").reads("MOTOS").press(F7).reads("AUTOS");
    clerk.press({alt('C'), Esc}).isDone();
    start("B", Mode::Display).sees(title).reads("MOTOS").press(F7).reads("AUTOS");
    EXPECT_EQ(types().size(), 2);
}

} // namespace

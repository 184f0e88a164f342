/*
 * Drives the two families forms, tfamili and tfamipa, with a scripted clerk, and checks both what
 * the screen shows and the rows left in the database. The fixture stores the references a plain
 * subfamily needs, so a test can break one rule by changing one column. A second fixture adds
 * price rows, to follow a new sales imputation from the subfamily into the price lists. Rows
 * changed through db between two clerk calls play the part of another user, and some tests call
 * the rules directly, without a form.
 */
#include "backoffice/families/rules/imputations.hpp"
#include "backoffice/families/rules/inheritance.hpp"
#include "backoffice/prompts/catalogue.hpp"
#include "schema/code_tables.hpp"
#include "schema/credit_terms.hpp"
#include "schema/ledger.hpp"
#include "schema/money.hpp"
#include "schema/prices.hpp"
#include "schema/products.hpp"
#include "schema/promotions.hpp"
#include "tests/support/office/office_test.hpp"

using testing::ElementsAre;

namespace {

constexpr int groceries = 1;
constexpr int yerba = 1;
constexpr int coffee = 2;

/// A grocer's chart: sales post to 10.00, exports to 20.00 and consumptions, by default, to 51.02.
class Families : public OfficeTest {
protected:
    Families() {
        // Two imputations share account 5101001, hence the look-up before an account is inserted.
        // 0.50 is stored so that a test can show an imputation that exists and is still out of
        // range.
        for (const auto& [imputation, account, name] : {std::tuple{10.00_dec, 4101001, "VENTAS PLAZA"},
                                                        {20.00_dec, 4101002, "VENTAS EXPORTACION"},
                                                        {30.00_dec, 5201001, "COSTO DE VENTAS"},
                                                        {40.00_dec, 1301001, "MERCADERIAS"},
                                                        {51.02_dec, 5101001, "CONSUMOS"},
                                                        {0.50_dec, 5101001, "CONSUMOS"}}) {
            db.insert(IMPUTA, {{IMPUTA.Cod_imputa, imputation}, {IMPUTA.Cod_rubro, account}});
            if (!db.find(RUBROS, account))
                db.insert(RUBROS, {{RUBROS.Cod_rubro, account}, {RUBROS.Nom_rubro, name}});
        }
        // Gives new subfamilies their consumption imputation of 51.02. It belongs to concept set
        // 0, the one in use as long as no test says otherwise.
        db.insert(
            CONAUT,
            {{CONAUT.Con_pre, 0}, {CONAUT.ConNroPant, AutomaticItem::Consumption}, {CONAUT.Cod_imputa, 51.02_dec}});
        // The rows with code 0 here and below are what a subfamily refers to when its column is
        // left at zero.
        for (const int code : {0, 1})
            db.insert(MEDIDA, {{MEDIDA.Cod_medida, code}, {MEDIDA.Des_medida, code == 0 ? "SIN MEDIDA" : "UNIDAD"}});
        db.insert(EMPAQU, {{EMPAQU.EmpaCod, 0}, {EMPAQU.EmpaDes, "SUELTO"}});
        for (const int code : {0, 10, 21})
            db.insert(IVAS, {{IVAS.Cod_iva, code}});
        db.insert(FAMILI, {{FAMILI.Cod_famili, groceries}, {FAMILI.Des_famili, "ALMACEN"}});
        subfamily(yerba, "YERBAS");
        subfamily(coffee, "CAFES");
    }
    // Runs before the members of the fixture go, since the lambdas the clerk started refer to
    // them.
    ~Families() override { clerk.walksAway(); }

    // Writes straight to the table, past the rules of the forms, which is how tests get rows that
    // a form would refuse. The given values are set last and so override the defaults above them.
    void subfamily(int code, const QString& name, const std::vector<db::Assignment>& values = {}) {
        db::Row row(SUBFAM);
        row.set({{SUBFAM.Cod_famili, groceries},
                 {SUBFAM.SFamCod, code},
                 {SUBFAM.SFamDesc, name},
                 {SUBFAM.SFamTipo, "OT"},
                 {SUBFAM.Cod_medida, 1}});
        row.set(values);
        db.insert(row);
    }
    // The row must exist; a test that expects it gone uses db.find instead.
    db::Row subfamilyRow(int family, int code) { return db.find(SUBFAM, family, code).value(); }

    /// Opens the families form on the groceries and enters the subfamily level.
    ScriptedOperator& atSubfamilies(const QString& module = "tfamili") {
        // tfamipa is given its family when opened, so one Enter is enough. In tfamili the code is
        // typed first, and two more Enters pass the description and the percentage.
        if (module == "tfamipa")
            return clerk.starts([this] { office.open("tfamipa", groceries); })
                .sees("Familia Parametrizada")
                .press(Enter);
        return opens("tfamili", "Familias y SubFamilias").enters(QString::number(groceries)).press({Enter, Enter});
    }
    /// Passes the fields, validating each, until the focus is in the one with that caption.
    ScriptedOperator& reach(const QString& caption) {
        // Moves forward only, and not at all if the focus is already there. The limit of 40 steps
        // ends the search for a caption that never takes the focus, and the expectation then
        // reports where it stopped.
        for (int step = 0; step < 40 && clerk.focus() != caption; ++step)
            clerk.press(Enter);
        EXPECT_EQ(clerk.focus(), caption);
        return clerk;
    }
};

TEST_F(Families, ANewFamilyIsWrittenOnTheWayIntoItsSubfamiliesAndANewSubfamilyTakesTheDefaults) {
    // Family 7 is not stored, so the form goes into insert mode. Leaving the percentage, its last
    // field, writes the family and moves the focus to the subfamily code.
    opens("tfamili", "Familias y SubFamilias").reads("Insertar").enters("7").enters("bebidas").enters("1.5");
    EXPECT_EQ(clerk.focus(), "Código");
    EXPECT_THAT(stored(FAMILI, FAMILI.Cod_famili, FAMILI.Des_famili, FAMILI.FamiPct),
                ElementsAre("1 | ALMACEN | 0", "7 | BEBIDAS | 1.5"));

    // The description will be stored in capitals, while the abbreviation keeps its case.
    clerk.enters("3").enters("Ref").enters("refrescos").press(alt('C'));
    const db::Row written = subfamilyRow(7, 3);
    EXPECT_EQ(written[SUBFAM.SFamDesc], "REFRESCOS");
    EXPECT_EQ(written[SUBFAM.SFamAbrv], "Ref");
    EXPECT_EQ(written[SUBFAM.SFamTipo], "OT");
    EXPECT_EQ(written[SUBFAM.PiezActua], "");
    // Nobody typed this value; it comes from the CONAUT row of the fixture.
    EXPECT_EQ(written[SUBFAM.Cmo_imputa], 51.02_dec);
    for (const db::Flag* flag : {&SUBFAM.StkActua, &SUBFAM.ComActua, &SUBFAM.VenActua, &SUBFAM.PdxActua,
                                 &SUBFAM.ORDCActua, &SUBFAM.PPRCActua, &SUBFAM.CstActua, &SUBFAM.LoteActua})
        EXPECT_FALSE(written[*flag]) << flag->name();
    EXPECT_EQ(written[SUBFAM.kPrmCod] + written[SUBFAM.SFamCodPro] + written[SUBFAM.SFamIVACta], 0);
    // After the write the level is cleared, ready for another subfamily.
    EXPECT_EQ(clerk.field("Código"), "0");

    clerk.enters("0").acknowledges("El Código debe ser Mayor que Cero");
    clerk.press(Esc).reads("Insertar").press(Esc).isDone();
}

TEST_F(Families, FamilyZeroIsAKeyLikeAnyOtherButTakesNoNewSubfamily) {
    opens("tfamili", "Familias y SubFamilias").enters("-1").acknowledges("Campo Familia fuera de rango");
    // Entering the subfamilies writes family 0 with a blank description. The subfamily code typed
    // is 1, so it is the family's zero that brings the refusal.
    clerk.enters("0").press({Enter, Enter}).enters("1").acknowledges("El Código debe ser Mayor que Cero");
    EXPECT_THAT(stored(FAMILI, FAMILI.Cod_famili, FAMILI.Des_famili), ElementsAre("0 | ", "1 | ALMACEN"));
}

TEST_F(Families, AStoredFamilyZeroOpensTheFormInUpdateMode) {
    db.insert(FAMILI, {{FAMILI.Cod_famili, 0}, {FAMILI.Des_famili, "VARIOS"}});
    // The form starts with key 0, so a stored family 0 is read at once, before anything is typed.
    opens("tfamili", "Familias y SubFamilias").reads("Modificar");
    EXPECT_EQ(clerk.field("Familia"), "0");
    clerk.press(Enter).enters("varios sin clasificar").press(Enter);
    EXPECT_THAT(stored(FAMILI, FAMILI.Cod_famili, FAMILI.Des_famili),
                ElementsAre("0 | VARIOS SIN CLASIFICAR", "1 | ALMACEN"));
}

TEST_F(Families, EachOpensFromTheAgregarOfItsPrompt) {
    opens("wselfami", "Seleccionar Familias").press(F6).sees("Familias y SubFamilias").enters("1");
    // types fills the field without leaving it; the Enters then pass the fields and write the
    // family. Esc comes back from the subfamilies to the family, now a stored row.
    clerk.types("almacen y bazar").press({Enter, Enter}).press(Esc).reads("Modificar");
    EXPECT_EQ(clerk.field("Familia"), "1");
    clerk.press(Esc).sees("Seleccionar Familias").press(Esc).isDone();
    EXPECT_EQ(db.find(FAMILI, groceries).value()[FAMILI.Des_famili], "ALMACEN Y BAZAR");

    clerk.starts([this] { backoffice::pickSubfamily(office, groceries); }).sees("Seleccionar SubFamilia");
    // From this prompt the form is the one for a single family, already on the family the prompt
    // was called with.
    clerk.press(F6).sees("Familia Parametrizada");
    EXPECT_EQ(clerk.field("Familia"), "1");
    clerk.press(Esc).sees("Seleccionar SubFamilia").press(Esc).isDone();
}

TEST_F(Families, SeekingASubfamilyPutsTheCodeInPlaceAndLeavingTheCodeReadsTheSubfamily) {
    opens("tfamili", "Familias y SubFamilias").enters("1").clicks("Buscar SubFamilia").sees("Seleccionar SubFamilia");
    clerk.goesToRow("CAFES").press(Enter).sees("Familias y SubFamilias");
    EXPECT_EQ(clerk.field("Código"), "2");
    // The search fills in the key alone, so code 2 stands for a moment beside the description of
    // 1. Row 2 is read only when the focus leaves the code.
    EXPECT_EQ(clerk.field("Descripción"), "YERBAS");
    clerk.press({Enter, Enter}).press(Enter);
    EXPECT_EQ(clerk.field("Descripción"), "CAFES");
}

TEST_F(Families, ASubfamilyThatAnotherHoldsIsRefused) {
    // Held in a variable so that the reservation lasts through the script below.
    const auto theirs = db.reserve(SUBFAM, {groceries, coffee});
    atSubfamilies().enters("2").acknowledges("Registro reservado por otro");
    EXPECT_EQ(clerk.focus(), "Código");
}

TEST_F(Families, EachRuleOfASubfamilyStopsItsWriteWithItsOwnMessage) {
    // Section 3 has no elaboration and elaboration 4 has no section. Both codes are refused below,
    // because a subfamily's elaboration needs a row in each table.
    db.insert(SECCIO, {{SECCIO.Cod_seccio, 3}, {SECCIO.Des_seccio, "PANADERIA"}});
    db.insert(ELABOR, {{ELABOR.ElabCod, 4}});
    struct Case {
        std::vector<db::Assignment> stored;
        QString message;
    };
    // Where two cases touch one column, they tell a missing reference from one out of range: rate
    // 25 is not stored, while 21 is and is still refused; likewise 0.75 is not stored and 0.50 is.
    // The switches for stock, production and sales each demand an imputation or elaboration once
    // they are on.
    const std::vector<Case> cases{
        {{{SUBFAM.Cod_medida, 9}}, "No existe \"Medida\".."},
        {{{SUBFAM.ProdIva, 25}}, "No existe \"prodiva\".."},
        {{{SUBFAM.ProdIva, 21}}, "Campo ProdIva fuera de rango"},
        {{{SUBFAM.ElabCod, 3}}, "No existe \"Elaboracion\".."},
        {{{SUBFAM.ElabCod, 4}}, "No existe \"Elaboracion\".."},
        {{{SUBFAM.PdxActua, true}}, "Debe Indicarse Elaboración"},
        {{{SUBFAM.EmpaCod, 5}}, "No existe \"Empaque\".."},
        {{{SUBFAM.SFamTipo, "CT"}, {SUBFAM.SFamCodPro, -3}}, "Campo Venta por Cuenta Ajena fuera de rango"},
        {{{SUBFAM.Com_imputa, 0.50_dec}}, "Campo Codigo de Imputación fuera de rango"},
        {{{SUBFAM.Com_imputa, 0.75_dec}}, "No existe \"ComPrd\".."},
        {{{SUBFAM.StkActua, true}}, "Debe Indicarse Imputación de Compras/Stock"},
        {{{SUBFAM.Ven_Imputa, 0.25_dec}}, "No existe \"VenPrd\".."},
        {{{SUBFAM.VenActua, true}, {SUBFAM.Ven_Imputa, 10.00_dec}},
         "Debe Indicarse Imputación de Ventas y Costo de Ventas"},
        {{{SUBFAM.Cst_Imputa, 0.50_dec}}, "Campo Cst Imputacion fuera de rango"},
        {{{SUBFAM.Cmo_imputa, 0.50_dec}}, "Campo  fuera de rango"},
        {{{SUBFAM.Cmo_imputa, 60.00_dec}}, "No existe \"RubCons\".."},
    };
    // Raised before each use, so the first code is 11, clear of the fixture's 1 and 2.
    int code = 10;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.message.toStdString());
        subfamily(++code, "MAL CARGADA", each.stored);
        // The "x" goes into the abbreviation and makes an edit to confirm. Finding the
        // abbreviation still blank afterwards proves that the refused row was not written.
        atSubfamilies().enters(QString::number(code)).types("x").press(alt('C')).acknowledges(each.message);
        EXPECT_EQ(subfamilyRow(groceries, code)[SUBFAM.SFamAbrv], "");
        clerk.press(Esc).press(Esc).isDone();
    }

    subfamily(++code, "PROMOCIONADA", {{SUBFAM.kPrmCod, 7}});
    // A missing promotion is reported as soon as the code is left, without an edit or a
    // confirmation, and the focus stays on the code.
    atSubfamilies().enters(QString::number(code)).acknowledges("No existe \"Promoción General\"..");
    EXPECT_EQ(clerk.focus(), "Código");
}

TEST_F(Families, TheSwitchesDecideWhichFieldsTakeTheFocus) {
    atSubfamilies().enters("5");
    // With batches off, Enter skips Seriado and goes on to the purchase order.
    reach(" Lotes").press(Enter);
    EXPECT_EQ(clerk.focus(), " Orden de Compra");
    clerk.press(ShiftTab).types("S").press(Enter);
    EXPECT_EQ(clerk.focus(), "Seriado");
    // Seriado is set to S and then batches are switched off again. The form must not only skip the
    // field but drop its value, as the blank PiezActua at the end shows.
    clerk.types("S").press({ShiftTab}).types("N").press(Enter);
    EXPECT_EQ(clerk.focus(), " Orden de Compra");

    reach("% Reintegro Exportación").press(Enter);
    EXPECT_EQ(clerk.focus(), "Elaboración / Sección");
    // The type is still OT, so Enter goes straight on to the imputations.
    reach("Tipo").press(Enter);
    EXPECT_EQ(clerk.focus(), "Compras/Stock");
    clerk.press(alt('C'));
    EXPECT_EQ(subfamilyRow(groceries, 5)[SUBFAM.PiezActua], "");
}

TEST_F(Families, TheSingleFamilyFormKeepsItsLocationApartFromBatchesAndNeverTouchesTheSupplier) {
    // Both forms use PiezActua, one as the location and the other as Seriado. The row has S
    // without batches, a pair that tfamipa keeps and tfamili clears.
    subfamily(3, "TERMOS",
              {{SUBFAM.PiezActua, "S"}, {SUBFAM.SFamTipo, "CT"}, {SUBFAM.SFamCodPro, 12}, {SUBFAM.SFamIVACta, 4}});
    atSubfamilies("tfamipa").enters("3").press(alt('C'));
    EXPECT_EQ(subfamilyRow(groceries, 3)[SUBFAM.PiezActua], "S");
    EXPECT_EQ(subfamilyRow(groceries, 3)[SUBFAM.SFamCodPro], 12);
    EXPECT_EQ(subfamilyRow(groceries, 3)[SUBFAM.SFamIVACta], 4);

    clerk.enters("4");
    reach("Ubicación").types("S");
    reach("Tipo").press(Enter);
    EXPECT_EQ(clerk.focus(), "Compras/Stock");
    clerk.press(alt('C'));
    EXPECT_EQ(subfamilyRow(groceries, 4)[SUBFAM.PiezActua], "S");
    EXPECT_EQ(subfamilyRow(groceries, 4)[SUBFAM.SFamCodPro], 0);
    clerk.press(Esc).press(Esc).isDone();

    // Confirming the same row in tfamili blanks PiezActua, since batches are off, but keeps
    // supplier 12.
    atSubfamilies().enters("3").press(alt('C'));
    EXPECT_EQ(subfamilyRow(groceries, 3)[SUBFAM.PiezActua], "");
    EXPECT_EQ(subfamilyRow(groceries, 3)[SUBFAM.SFamCodPro], 12);
}

TEST_F(Families, OnlyTheSingleFamilyFormAsksBeforeDroppingASubfamilysEditsOnTheWayBack) {
    // Its family is checked again on the way back, and that check asks; the edits are not written either way.
    atSubfamilies("tfamipa").enters("1").types("cambio").press(Esc).answers("¿Descarta modificaciones? (S/N)",
                                                                            Answer::No);
    EXPECT_EQ(clerk.focus(), "Porcentaje  Comisión Centro Comercial");
    clerk.press(Esc).isDone();

    // The same steps in tfamili ask nothing and land on the family.
    atSubfamilies().enters("1").types("cambio").press(Esc);
    EXPECT_EQ(clerk.focus(), "Familia");
    clerk.press(Esc).isDone();
    EXPECT_EQ(subfamilyRow(groceries, yerba)[SUBFAM.SFamAbrv], "");
}

TEST_F(Families, AStoredRowIsShownAsItWillBeWrittenBack) {
    // Three values the form would not write: a blank type, which it shows as Otros, and an N in
    // Seriado while batches are on.
    subfamily(6, "VIEJA", {{SUBFAM.SFamTipo, ""}, {SUBFAM.PiezActua, "N"}, {SUBFAM.LoteActua, true}});
    atSubfamilies().enters("6").acknowledges("Seriado fuera de rango");
    EXPECT_EQ(clerk.field("Tipo"), "Otros");
    clerk.clicks("Eliminar").answers("Realmente desea eliminar estos datos?", Answer::No);
    // The row is read afresh, so the same warning returns: the correction was so far only on the
    // screen. Confirming then stores it, with no edit typed.
    clerk.enters("6").acknowledges("Seriado fuera de rango").press(alt('C'));
    EXPECT_EQ(subfamilyRow(groceries, 6)[SUBFAM.SFamTipo], "OT");
    EXPECT_EQ(subfamilyRow(groceries, 6)[SUBFAM.PiezActua], "");

    // What the form put right is no edit of the operator's: moving on asks nothing.
    subfamily(7, "SIN LOTES", {{SUBFAM.PiezActua, "S"}});
    // Gives F8 a row to move to.
    subfamily(8, "SIGUIENTE");
    clerk.enters("7").press(F8);
    EXPECT_EQ(clerk.field("Código"), "8");
}

TEST_F(Families, ARowInUseIsNotDeletedAndTheRefusalSaysByWhat) {
    struct Case {
        QString module;
        int subfamily; ///< 0 deletes the family
        db::Assignment user;
        QString words;
    };
    // Yerba is used by a product and a sector, coffee by a sector and a policy, so the words
    // expected also fix the order of the checks: product, then sector, then policy. Subfamily 3
    // has only the policy, which lets that last message show.
    db.insert(MASTER, {{MASTER.MastCod, 9}, {MASTER.Cod_famili, groceries}});
    db.insert(PRODUC, {{PRODUC.Cod_prod, 100}, {PRODUC.Cod_famili, groceries}, {PRODUC.SFamCod, yerba}});
    db.insert(SECIMP, {{SECIMP.Cod_sector, 1}, {SECIMP.Cod_famili, groceries}, {SECIMP.SFamCod, yerba}});
    db.insert(SECIMP, {{SECIMP.Cod_sector, 1}, {SECIMP.Cod_famili, groceries}, {SECIMP.SFamCod, coffee}});
    db.insert(POLMSF, {{POLMSF.PoliCod, 1}, {POLMSF.Cod_famili, groceries}, {POLMSF.SFamCod, coffee}});
    subfamily(3, "EN POLITICA");
    db.insert(POLMSF, {{POLMSF.PoliCod, 1}, {POLMSF.Cod_famili, groceries}, {POLMSF.SFamCod, 3}});
    const std::vector<std::tuple<QString, int, QString>> cases{
        {"tfamili", 0, "Maestro"},
        {"tfamipa", 0, " Maestro "},
        {"tfamili", yerba, "Producto"},
        {"tfamili", coffee, "Imputación en Sector/Subfam"},
        {"tfamipa", 3, " Subfamilia en Política "},
    };
    for (const auto& [module, code, words] : cases) {
        SCOPED_TRACE(words.toStdString());
        // A family is deleted from its own level. tfamili is simply not taken any further, while
        // tfamipa goes into the subfamilies and back out with Esc.
        if (code == 0 && module == "tfamili")
            opens(module, "Familias y SubFamilias").enters("1");
        else if (code == 0)
            atSubfamilies(module).press(Esc);
        else
            atSubfamilies(module).enters(QString::number(code));
        // Trimming removes only the blank at the end. One in front of the words stays, so "
        // Maestro " is expected after two blanks.
        clerk.clicks("Eliminar").acknowledges(("Eliminación no válida, hay información en " + words).trimmed());
        // A subfamily is one level deeper and takes one more Esc to leave.
        if (code != 0)
            clerk.press(Esc);
        clerk.press(Esc).isDone();
    }

    // Without the master row, the family's own subfamilies are the next obstacle: deleting a
    // family does not take them along.
    db.from(MASTER).remove();
    opens("tfamili", "Familias y SubFamilias").enters("1").clicks("Eliminar").acknowledges("información en SubFamilia");
    clerk.press(Esc).isDone();
    EXPECT_EQ(db.from(SUBFAM).count(), 3);
    EXPECT_TRUE(db.find(FAMILI, groceries));
}

TEST_F(Families, DeletingASubfamilyShowsTheNextOne) {
    subfamily(8, "ULTIMA");
    atSubfamilies().enters("2").clicks("Eliminar").answers("Realmente desea eliminar estos datos?", Answer::No);
    EXPECT_TRUE(db.find(SUBFAM, groceries, coffee));
    clerk.clicks("Eliminar").answers("Realmente desea eliminar estos datos?", Answer::Yes);
    EXPECT_EQ(clerk.field("Código"), "8");
    // Subfamily 8 has no successor. The form does not turn back to 1 but offers a blank insertion.
    clerk.clicks("Eliminar").answers("Realmente", Answer::Yes).reads("Insertar");
    EXPECT_EQ(clerk.field("Código"), "0");
    clerk.press(Esc).press(Esc).isDone();
    EXPECT_THAT(stored(SUBFAM, SUBFAM.SFamCod), ElementsAre("1"));
}

TEST_F(Families, ASubfamilyDeletedMeanwhileByAnotherIsNeitherAskedAboutNorReplacedByTheNext) {
    atSubfamilies().enters("1");
    // Removed behind the form's back, while its screen still shows the row.
    db.from(SUBFAM).key(groceries, yerba).remove();
    clerk.clicks("Eliminar").reads("Insertar");
    EXPECT_FALSE(clerk.isAtBox());
    // The code stays at 1. Had the form moved on to 2, a second press of Eliminar would aim at a
    // row the operator never called up.
    EXPECT_EQ(clerk.field("Código"), "1");
    EXPECT_TRUE(db.find(SUBFAM, groceries, coffee));
}

/// Three price lists, with products of the yerbas, of the coffees and of another family.
class ImputationMoves : public Families {
protected:
    ImputationMoves() {
        // Gives the yerbas the old value that the moves start from.
        db.from(SUBFAM).key(groceries, yerba).update({{SUBFAM.Ven_Imputa, 10.00_dec}});
        for (const auto& [product, family, code] :
             {std::tuple{100, groceries, yerba}, {101, groceries, yerba}, {200, groceries, coffee}, {300, 2, yerba}})
            db.insert(PRODUC, {{PRODUC.Cod_prod, product}, {PRODUC.Cod_famili, family}, {PRODUC.SFamCod, code}});
        // Only three rows qualify for a move from 10: product 100 in lists 1 and 2, and 101 in
        // list 1. Product 100 in list 3 holds another imputation, 200 is a coffee, and 300 has the
        // same subfamily code in another family.
        for (const auto& [product, list, imputation] : {std::tuple{100, 1, 10.00_dec},
                                                        {100, 2, 10.00_dec},
                                                        {100, 3, 20.00_dec},
                                                        {101, 1, 10.00_dec},
                                                        {200, 1, 10.00_dec},
                                                        {300, 1, 10.00_dec}})
            db.insert(PRODPR, {{PRODPR.Cod_prod, product}, {PRODPR.Cod_lista, list}, {PRODPR.Lista_impu, imputation}});
    }
    // The rows come ordered by list and then by product, so the first is product 100 in list 1.
    QStringList imputations() { return stored(PRODPR, PRODPR.Cod_prod, PRODPR.Cod_lista, PRODPR.Lista_impu); }
    // Stops right after the confirmation, so a question about the price lists, if there is one, is
    // left for the test to answer.
    void changeSales(const QString& imputation) {
        atSubfamilies().enters("1");
        reach("Ventas").types(imputation).press(alt('C'));
    }
};

TEST_F(ImputationMoves, ANewSalesImputationMovesInEveryListOnlyThePriceRowsThatHeldTheOld) {
    changeSales("30");
    clerk.answers("Modifica Imputación en Listas de Precios", Answer::Yes);
    EXPECT_THAT(imputations(), ElementsAre("100 | 1 | 30", "101 | 1 | 30", "200 | 1 | 10", "300 | 1 | 10",
                                           "100 | 2 | 30", "100 | 3 | 20"));

    // The second change is measured from the first.
    clerk.enters("1");
    // The old value is now 30, so the three rows moved before move again. Measured from the
    // original 10 nothing would match, since those rows no longer hold it.
    reach("Ventas").types("20").press(alt('C')).answers("Modifica Imputación", Answer::Yes);
    EXPECT_THAT(imputations(), ElementsAre("100 | 1 | 20", "101 | 1 | 20", "200 | 1 | 10", "300 | 1 | 10",
                                           "100 | 2 | 20", "100 | 3 | 20"));
}

TEST_F(ImputationMoves, NoLeavesThePriceRowsAndKeepsTheSubfamily) {
    changeSales("30");
    clerk.answers("Modifica Imputación en Listas de Precios", Answer::No);
    // The subfamily is saved whatever the answer, which concerns only the price rows.
    EXPECT_EQ(subfamilyRow(groceries, yerba)[SUBFAM.Ven_Imputa], 30.00_dec);
    EXPECT_EQ(imputations()[0], "100 | 1 | 10");
}

TEST_F(ImputationMoves, TheWalkStopsWhenTheOperatorCancelsAndKeepsWhatItMoved) {
    int asked = 0;
    clerk.starts([&] {
        // The callback says whether to go on: true on its first call and false on the second. So
        // product 100 in list 1 is moved, the walk ends before 101, and the move already made is
        // kept.
        const int moved = backoffice::moveSalesImputation(office, {groceries, yerba, 10.00_dec, 40.00_dec},
                                                          [&] { return ++asked == 1; });
        EXPECT_EQ(moved, 1);
    });
    clerk.answers("Modifica Imputación en Listas de Precios", Answer::Yes).isDone();
    EXPECT_THAT(imputations(), ElementsAre("100 | 1 | 40", "101 | 1 | 10", "200 | 1 | 10", "300 | 1 | 10",
                                           "100 | 2 | 10", "100 | 3 | 20"));
}

TEST_F(ImputationMoves, AnUpdateThatFindsNoRowIsNotSavedAndMovesNothing) {
    atSubfamilies().enters("1");
    reach("Ventas").types("30");
    // Removed between the edit and the confirmation. The update matches no row, and it must not
    // turn into an insertion or go on to the price lists.
    db.from(SUBFAM).key(groceries, yerba).remove();
    clerk.press(alt('C')).acknowledges("No se encontró el registro");
    EXPECT_FALSE(db.find(SUBFAM, groceries, yerba));
    EXPECT_EQ(imputations()[0], "100 | 1 | 10");
}

TEST_F(ImputationMoves, AnUpdateFromNoSalesImputationOrANewSubfamilyAsksNothing) {
    // With an old imputation of 0 there is nothing to move from, so the change to 20 is saved
    // without a question.
    db.from(SUBFAM).key(groceries, yerba).update({{SUBFAM.Ven_Imputa, 0}});
    changeSales("20");
    // Subfamily 9 is new and has no old value either. A question left open would keep this script
    // from reaching its end.
    clerk.enters("9");
    reach("Ventas").types("20").press(alt('C'));
    clerk.press(Esc).press(Esc).isDone();
    EXPECT_EQ(subfamilyRow(groceries, 9)[SUBFAM.Ven_Imputa], 20.00_dec);
    EXPECT_EQ(imputations()[0], "100 | 1 | 10");
}

TEST_F(Families, TheDefaultImputationOfAScreenItemIsThatOfTheConceptsInUse) {
    EXPECT_EQ(backoffice::automaticImputation(office, AutomaticItem::Consumption), 51.02_dec);
    // The only default now belongs to set 1, which is not in use, so the look-up gives 0 rather
    // than an error. Rounding never had a row and gives the same.
    db.from(CONAUT).update({{CONAUT.Con_pre, 1}});
    EXPECT_EQ(backoffice::automaticImputation(office, AutomaticItem::Consumption), 0);
    EXPECT_EQ(backoffice::automaticImputation(office, AutomaticItem::Rounding), 0);
}

TEST_F(Families, AProductReadsWhatItsSubfamilyImposesAndTheFirstReferenceMissing) {
    // The zero rows let the imputations left blank resolve. Without them one of those could be the
    // missing reference reported, in place of the one each case plants.
    db.insert(SECCIO, {{SECCIO.Cod_seccio, 0}, {SECCIO.Des_seccio, "NINGUNA"}});
    db.insert(IMPUTA, {{IMPUTA.Cod_imputa, 0}, {IMPUTA.Cod_rubro, 0}});
    db.insert(RUBROS, {{RUBROS.Cod_rubro, 0}, {RUBROS.Nom_rubro, "SIN CUENTA"}});
    db.from(SUBFAM).key(groceries, yerba).update({{SUBFAM.VenActua, true}, {SUBFAM.Ven_Imputa, 10.00_dec}});
    const backoffice::Inheritance yerbas = backoffice::inheritance(db, groceries, yerba);
    EXPECT_EQ(yerbas.refusal, "");
    EXPECT_TRUE(yerbas.subfamily[SUBFAM.VenActua]);
    EXPECT_EQ(yerbas.unit, "UNIDAD");
    // Sales leads from the subfamily to imputation 10.00, from there to account 4101001, and from
    // that to its name.
    EXPECT_EQ(yerbas.account(backoffice::Posting::Sales).name, "VENTAS PLAZA");
    EXPECT_EQ(yerbas.account(backoffice::Posting::Sales).account, 4101001);

    // The first two cases break two references at once and so show the order: packaging and
    // elaboration are both reported ahead of the unit.
    const std::vector<std::pair<std::vector<db::Assignment>, QString>> cases{
        {{{SUBFAM.EmpaCod, 5}, {SUBFAM.Cod_medida, 9}}, "No existe \"Empaque\".."},
        {{{SUBFAM.ElabCod, 5}, {SUBFAM.Cod_medida, 9}}, "No existe \"Elab\".."},
        {{{SUBFAM.Cod_medida, 9}}, "No existe \"Medida\".."},
        {{{SUBFAM.Cst_Imputa, 60.00_dec}}, "No existe \"CosPrd\".."},
        {{{SUBFAM.Cmo_imputa, 60.00_dec}}, "No existe \"RubCons\".."},
    };
    for (const auto& [changes, refusal] : cases) {
        db.from(SUBFAM).key(groceries, coffee).update(changes);
        EXPECT_EQ(backoffice::inheritance(db, groceries, coffee).refusal, refusal);
        // Removing the row and inserting it again undoes the changes, so that one case does not
        // carry over into the next.
        db.from(SUBFAM).key(groceries, coffee).remove();
        subfamily(coffee, "CAFES");
    }
    EXPECT_EQ(backoffice::inheritance(db, groceries, 99).refusal, "No existe \"SubFamilia\"..");
}

TEST_F(Families, AFailedInsertLosesNoneOfTheConfirmedWork) {
    atSubfamilies().enters("5").types("mia");
    // Code 5 was free when the clerk entered it, so the form is set to insert. The row stored here
    // makes that insertion fail on its key.
    subfamily(5, "AJENA");
    clerk.press(alt('C')).acknowledges("Ya existe el registro");
    clerk.press(Esc).press(Esc).isDone();
    // The failed insertion must leave no transaction open, or later work would hang on it. The
    // other row keeps its description, and the family confirmed on the way in is still there.
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(subfamilyRow(groceries, 5)[SUBFAM.SFamDesc], "AJENA");
    EXPECT_TRUE(db.find(FAMILI, groceries));
}

} // namespace

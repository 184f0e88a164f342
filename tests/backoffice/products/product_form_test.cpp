/*
 * Drives the product form as a user would, through a scripted clerk who types, clicks and answers
 * messages, and then reads the database to see what the form stored. Each test seeds its products
 * through the shop first, opens the form with `opens`, and chains its steps on the clerk that
 * `opens` hands back. The steps depend on order, because each starts from the focus and page the
 * previous one left. The second fixture adds a master with two sizes of shirt, for the search by
 * master, the price lookups and the copying of weights.
 */
#include "backoffice/products/product_form.hpp"
#include "backoffice/prompts/products.hpp"
#include "schema/code_tables.hpp"
#include "schema/maps.hpp"
#include "schema/stock.hpp"
#include "schema/users.hpp"
#include "tests/support/office/office_test.hpp"
#include "tools/shop/shop.hpp"

namespace backoffice {
namespace {

using testing::ElementsAre;

// The form's title, by which the clerk recognises both its opening and the return to it from a
// prompt; the help window's title is built from it too.
const QString form = "Nuevo Producto";

/// The essentials of a shop: one family with a general subfamily that sells and keeps stock, and the rows 0 that its
/// packing, elaboration and measure name.
class ProductForm : public OfficeTest {
protected:
    static constexpr int produced = 2; ///< a subfamily of the general family whose products are made, not stocked

    ProductForm() {
        seed::addEssentials(shop);
        db.insert(EMPAQU, {{EMPAQU.EmpaCod, 0}, {EMPAQU.EmpaDes, "SUELTO"}});
        db.insert(SECCIO, {{SECCIO.Cod_seccio, 0}, {SECCIO.Des_seccio, "NINGUNA"}});
        db.insert(MEDIDA, {{MEDIDA.Cod_medida, 0}, {MEDIDA.Des_medida, "UNIDAD"}});
        db.insert(GRUPOS, {{GRUPOS.ProdGrupCo, 0}, {GRUPOS.ProdGrupDe, "SIN GRUPO"}});
        // These settings are what the inheritance page reads back as Stock "N", Producción "S" and
        // Ventas "N" once a product has moved here; the general subfamily reads "S" and "N" for
        // the first two.
        shop.subfamily(seed::generalFamily, produced, "ELABORADOS")
            .keepsStock(false)
            .set({{SUBFAM.PdxActua, true}, {SUBFAM.VenActua, false}});
    }
    // Runs after every test, including the one on turning pages, which ends with the form still
    // open and an unconfirmed product in it.
    ~ProductForm() override { clerk.walksAway(); }

    // Code 0 opens the form without naming a product. The code is captured by copy because the
    // form stays open after this method has returned, when its parameter no longer exists.
    ScriptedOperator& opens(qint64 product = 0) {
        return clerk.starts([=, this] { office.open("tprdnew", product); }).sees(form);
    }
    // For rows that must exist: `value()` does not return for a missing one. Tests that expect a
    // product to be absent ask `db.find` directly.
    db::Row product(qint64 code) { return db.find(PRODUC, code).value(); }

    const seed::Shop shop{context};
};

// Follows one new product from a refused code 0 to its stored rows. Alt+C confirms from wherever
// the focus is, so the checks of fields not yet passed run then, one refusal at a time, with the
// focus taken to the field at fault.
TEST_F(ProductForm, ANewProductIsCheckedAcrossItsPagesAndGetsItsDepotAndListRows) {
    opens().reads("Insertar").enters("0").acknowledges("El Código no puede ser Nulo");
    clerk.enters("500").reads("Insertar").enters("779500").enters("yerba suave").enters("yerba").enters("1");
    clerk.press(alt('C')).acknowledges("No existe \"SubFamilia\"..");
    EXPECT_EQ(clerk.focus(), "SubFamilia");
    // Minimum and maximum are both still 0 here, and the maximum has to be greater, not equal. The
    // 10 entered next satisfies it.
    clerk.enters("1").press(alt('C')).acknowledges("Error: El Stock Máximo debe ser Mayor que el Mínimo");
    EXPECT_EQ(clerk.focus(), "Máximo");
    // Confirming a new product goes straight on to its prices, which already show the description
    // in capitals although it was typed in small letters.
    clerk.enters("10").press(alt('C')).sees("Precios de un Producto").reads("YERBA SUAVE").press(Enter);
    clerk.enters(today.toString("ddMMyyyy")).enters("80").press({Esc, Esc}).sees(form).reads("Insertar");
    EXPECT_EQ(db.find(PRODPR, seed::pesoList, 500).value()[PRODPR.Precio_vig], 80);
    // Back from the prices the form has let go of product 500 and stands at code 0, ready to
    // insert another.
    EXPECT_EQ(clerk.field("Producto"), "0");

    const db::Row yerba = product(500);
    EXPECT_EQ(yerba[PRODUC.Des_prod], "YERBA SUAVE");
    EXPECT_EQ(yerba[PRODUC.Prod_fecha], today);
    EXPECT_EQ(yerba[PRODUC.ProdFactor], 1);
    EXPECT_EQ(yerba[PRODUC.Stkmax_pro], 10);
    EXPECT_THAT(stored(STKDEP, STKDEP.Cod_prod), ElementsAre("500"));
    // Both sales lists get a row, though the clerk priced the product in one of them; the 1 is the
    // units per price, not the price of 80 checked above.
    EXPECT_THAT(stored(PRODPR, PRODPR.Cod_lista, PRODPR.Cod_prod, PRODPR.Upre_venta),
                ElementsAre("1 | 500 | 1", "2 | 500 | 1"));
    EXPECT_THAT(stored(AUDITO, AUDITO.AudiTexto), ElementsAre("Alta producto 500 - YERBA SUAVE"));
    clerk.press(Esc).isDone();
}

// Each case opens the form afresh on the stored product, goes to a page, passes some fields with
// Enter and types a value that must be refused. The clerk then leaves with Esc, so no case
// inherits what an earlier one typed.
TEST_F(ProductForm, EachFieldRefusesWhatItsRuleDoesNotAdmit) {
    shop.product(100, "PAN").set({{PRODUC.ProdFactor, 2}, {PRODUC.Stkmax_pro, 9}});
    // The subfamily itself exists but names packing 4, which has no row. Typing 5 is therefore
    // refused for the packing, not for the subfamily.
    shop.subfamily(seed::generalFamily, 5, "EN CAJAS").set(SUBFAM.EmpaCod, 4);
    struct Case {
        QString page;
        int passed; ///< fields passed from the first of the page
        QString typed;
        QString refusal;
    };
    for (const Case& each : {
             Case{"Definición", 4, "9", "No existe \"Familia\".."},
             Case{"Definición", 5, "7", "No existe \"SubFamilia\".."},
             Case{"Definición", 5, "5", "No existe \"Empaque\".."},
             Case{"Definición", 6, "9", "No existe \"Grupo\".."},
             Case{"Atributos", 0, "-0.0001", "Campo Peso del Producto fuera de rango"},
             Case{"Atributos", 1, "-1", "Campo Volumen del producto fuera de rango"},
             Case{"Atributos", 3, "5", "No existe \"Talle\".."},
             Case{"Atributos", 4, "7", "No existe \"Variante\".."},
             Case{"Atributos", 5, "99", "No existe \"Color\".."},
             Case{"Atributos", 6, "98", "No existe \"Origen\".."},
             Case{"Atributos", 9, "0.9999", "Campo PridUPre fuera de rango"},
             Case{"Stock", 1, "-1", "Campo Producto del que es Múltiplo fuera de rango"},
             Case{"Stock", 2, "-1", "Campo Stock Mínimo fuera de rango"},
             Case{"Stock", 3, "-1", "Campo Stock Crítico fuera de rango"},
             Case{"Stock", 4, "-1", "Campo Stock Máximo fuera de rango"},
             Case{"Stock", 4, "0", "Error: El Stock Máximo debe ser Mayor que el Mínimo"},
         }) {
        SCOPED_TRACE(each.refusal.toStdString());
        opens().clicks(each.page);
        for (int field = 0; field < each.passed; ++field)
            clerk.press(Enter);
        // Read before typing, so that the check below can tell that the refusal kept the focus in
        // the same field, whatever its label is.
        const QString label = clerk.focus();
        clerk.enters(each.typed).acknowledges(each.refusal);
        EXPECT_EQ(clerk.focus(), label);
        clerk.press(Esc).isDone();
    }
    // The cases typed -1 and 0 as maximum, yet the row still holds 9: a refused value does not
    // reach the database.
    EXPECT_EQ(product(100)[PRODUC.Stkmax_pro], 9);
}

// The warning compares the typed factor with the stored one, which is 2 at first. It does not hold
// the clerk back: after 3 and its warning the focus moves on to the next field.
TEST_F(ProductForm, AChangedFactorOfAStoredProductOnlyWarns) {
    const QString warning = "Cambiar el factor de un producto";
    shop.product(100, "PAN").set({{PRODUC.ProdFactor, 2}, {PRODUC.Stkmax_pro, 9}});
    opens().clicks("Stock").enters("3").acknowledges(warning);
    EXPECT_EQ(clerk.focus(), "Múltiplo de");
    // Typing the stored factor again brings no message, even though the field held 3 a moment
    // before.
    clerk.press(ShiftTab).enters("2");
    EXPECT_EQ(clerk.focus(), "Múltiplo de");
    // The warning comes first and the check of the value second, so 0 and -1 each bring two
    // messages. The focus stays on the factor after the refusal, which lets the next value be
    // typed straight away.
    clerk.press(ShiftTab).enters("0").acknowledges(warning).acknowledges("Debe Indicarse Factor");
    clerk.enters("-1").acknowledges(warning).acknowledges("Campo Factor fuera de rango");
    clerk.enters("3").acknowledges(warning).press(alt('C')).sees(form);
    EXPECT_EQ(product(100)[PRODUC.ProdFactor], 3);
    // What was written is what a later change is measured against.
    clerk.clicks("Stock").enters("3");
    EXPECT_EQ(clerk.focus(), "Múltiplo de");
    clerk.press(Esc).isDone();

    // The three Enters pass over the alternative code and the two descriptions; family 1 and
    // subfamily 1 follow, before the clerk turns to the stock page.
    opens().enters("300").press({Enter, Enter, Enter}).enters("1").enters("1").clicks("Stock").enters("5");
    EXPECT_EQ(clerk.focus(), "Múltiplo de"); // a new product warns of nothing
    clerk.press(Esc).isDone();
}

TEST_F(ProductForm, AStoredProductIsUpdatedInWhatWasTypedAndNeverDeleted) {
    shop.product(100, "ARROZ")
        .barcode("7790100")
        .set({{PRODUC.Prod_fecha, today.addDays(-30)}, {PRODUC.Stkmax_pro, 50}});
    shop.product(200, "FIDEOS").barcode("7790200");
    // Another program left the specifications flag blank: it reads as "No" and is stored so by the update.
    db.execSQL("UPDATE PRODUC SET ProdReUT = ' ' WHERE Cod_prod = 100");
    opens().reads("Modificar");
    EXPECT_EQ(clerk.field("Producto"), "100");
    EXPECT_EQ(clerk.clicks("Sigue").field("Requiere especificaciones?"), "No");
    clerk.clicks("Definición");

    // The code belongs to product 200 and is refused. Product 100's own code, typed next, passes,
    // because a product does not count as another holder of its code.
    clerk.press(Enter).enters("7790200").acknowledges("Código Alternativo ya Utilizado");
    clerk.enters("7790100").enters("arroz largo");
    // What other programs keep in the row moves on meanwhile, and the form leaves it alone.
    db.from(PRODUC).key(100).update({{PRODUC.Cosdo_prod, 12}, {PRODUC.ProdUCOMFe, today}});
    clerk.press(alt('C')).reads("Modificar");
    const db::Row rice = product(100);
    EXPECT_EQ(rice[PRODUC.Des_prod], "ARROZ LARGO");
    EXPECT_EQ(rice[PRODUC.Cosdo_prod], 12);
    EXPECT_EQ(rice[PRODUC.ProdUCOMFe], today);
    // Read as raw text, since on the form a blank flag and a stored "N" both show as "No" and
    // could not be told apart.
    EXPECT_THAT(db.execSQL("SELECT ProdReUT FROM PRODUC WHERE Cod_prod = 100").rows, ElementsAre(ElementsAre("N")));
    EXPECT_TRUE(stored(AUDITO, AUDITO.AudiTexto).isEmpty()); // entered a month ago

    // The refusal leaves the form in its editing mode with the same product, and the row is still
    // there.
    clerk.clicks("Eliminar").acknowledges("No se Permite Eliminar").reads("Modificar");
    EXPECT_TRUE(db.find(PRODUC, 100));
    clerk.press(Esc).isDone();
}

// Turning a page does not run the check of the field being left, so a wrong value can travel
// unnoticed to the confirmation, which has to catch it.
TEST_F(ProductForm, SigueAndInicioTurnPagesLeavingTheirChecksToTheConfirmation) {
    shop.product(200, "FIDEOS").barcode("7790200");
    opens().reads("Modificar");
    clerk.enters("300").reads("Insertar").types("7790200").clicks("Sigue");
    EXPECT_EQ(clerk.focus(), "Peso");
    clerk.clicks("Sigue").clicks("Sigue");
    EXPECT_EQ(clerk.focus(), "Observaciones");
    // The fourth Sigue reaches the last page and the fifth stays there; Inicio pressed on the
    // first page likewise changes nothing.
    clerk.doesNotRead("Compras/Stock").clicks("Sigue").reads("Compras/Stock").clicks("Sigue").reads("Compras/Stock");
    clerk.clicks("Inicio").doesNotRead("Compras/Stock");
    EXPECT_EQ(clerk.focus(), "Producto");
    clerk.clicks("Inicio");
    EXPECT_EQ(clerk.focus(), "Producto");

    // The alternative code passed over on the way is checked when the product is confirmed.
    clerk.press(alt('C')).acknowledges("Código Alternativo ya Utilizado");
    EXPECT_EQ(clerk.focus(), "Alternativo");
    // The refused confirmation stored no part of the new product.
    EXPECT_FALSE(db.find(PRODUC, 300));
}

// Moves a stored product from the general subfamily to the one whose products are made. The
// inheritance page must show the new subfamily's settings, and ProdTR, 5 before the move, must be
// stored as 0.
TEST_F(ProductForm, WhatTheSubfamilyImposesFollowsAChangeOfSubfamily) {
    shop.product(100, "PAN").set({{PRODUC.ProdTR, 5}});
    opens().clicks("Herencia SubFamilia");
    EXPECT_EQ(clerk.field("Stock"), "S");
    EXPECT_EQ(clerk.field("Producción"), "N");
    EXPECT_EQ(clerk.field("Costo de Ventas"), "5101,00");
    // Five Enters lead from the code to the subfamily, the same count as in the Definición cases
    // of the refusal test.
    clerk.press({Enter, Enter, Enter, Enter, Enter}).enters(QString::number(produced));
    clerk.press(alt('C'));
    EXPECT_EQ(product(100)[PRODUC.ProdTR], 0);
    EXPECT_EQ(product(100)[PRODUC.SFamCod], produced);
    EXPECT_TRUE(stored(STKDEP, STKDEP.Cod_prod).isEmpty()); // only a new product gets its depot rows

    clerk.clicks("Herencia SubFamilia");
    EXPECT_EQ(clerk.field("Producción"), "S");
    EXPECT_EQ(clerk.field("Stock"), "N");
    EXPECT_EQ(clerk.field("Ventas"), "N");
    clerk.press(Esc).isDone();
}

TEST_F(ProductForm, TheSearchLeadsToAProductAndItsAgregarBackToTheOpenForm) {
    shop.product(100, "ARROZ");
    shop.product(200, "FIDEOS");
    shop.product(300, "FIDEOS MOÑITA");
    // After F6 the filter is still the window in front: no second product form opens on top of the
    // one beneath.
    opens().clicks("Seleccionar").sees("Seleccionar Productos").press(F6).sees("Seleccionar Productos");
    // The text matches in any case and from the start of the description, so "fideos m" finds
    // product 300 and not "FIDEOS". Choosing it closes the prompts and loads it into the form.
    clerk.types("fideos m").press(alt('C')).sees("Selecc.Producto x Código").picks("MOÑITA").sees(form);
    EXPECT_EQ(clerk.field("Producto"), "300");

    // Products of every subfamily are listed, even of one that is gone; a search left without a choice starts again
    // from the lowest code.
    shop.product(400, "FIDEOS SUELTOS").set(PRODUC.SFamCod, 9);
    clerk.clicks("Seleccionar").sees("Seleccionar Productos").types("fideos s").press(alt('C'));
    clerk.sees("Selecc.Producto x Código").reads("FIDEOS SUELTOS").press(Esc).sees("Seleccionar Productos");
    clerk.press(Esc).sees(form);
    EXPECT_EQ(clerk.field("Producto"), "100");
    clerk.press(Esc).isDone();
}

// A code given on opening counts as already entered: the focus starts on the field after it. With
// a row the form edits, without one it inserts, keeping the code 300 it was given.
TEST_F(ProductForm, OpenedOnACodeItEditsThatProductOrStartsIt) {
    shop.product(100, "PAN");
    opens(100).reads("Modificar");
    EXPECT_EQ(clerk.focus(), "Alternativo");
    clerk.press(Esc).isDone();

    opens(300).reads("Insertar");
    EXPECT_EQ(clerk.field("Producto"), "300");
    EXPECT_EQ(clerk.focus(), "Alternativo");
    clerk.press(Esc).isDone();
}

TEST_F(ProductForm, ItsHelpNamesEachKeyOnceAsItActsHere) {
    opens().press(F1).sees("Ayuda: " + form);
    QStringList keys;
    // One help line may name several keys separated by commas, so labels are split before
    // counting.
    for (const ui::Sight::Reading& line : clerk.sight().values)
        keys << line.label.split(", ");
    // "Menú" is taken out first and is thus exempt from the rule. `removeDuplicates` returns how
    // many entries it dropped, so 0 means that each remaining key was named once.
    keys.removeAll("Menú");
    EXPECT_EQ(keys.count("F7"), 1);
    EXPECT_EQ(keys.removeDuplicates(), 0) << keys.join(" ").toStdString();
    clerk.press(Esc).sees(form).press(Esc).isDone();
}

TEST_F(ProductForm, ModelsWaitUntilTheProductIsStored) {
    std::vector<Value> opened;
    // The test's own module records the argument it is opened with. One entry of 100 at the end
    // shows that F7 passed the product's code, and that the unstored 300 opened nothing.
    modules.add("tprdold", [&](Office& inner) { opened.push_back(inner.argument()); });
    shop.product(100, "PAN");
    opens().press(F7).enters("300").press(F7).acknowledges("No existe \"Producto\"..");
    EXPECT_THAT(opened, ElementsAre(Value(100)));
    EXPECT_FALSE(db.find(PRODUC, 300));
    clerk.press(Esc).isDone();
}

/// Shirts of master 77 in the general subfamily, which the master lists, in two sizes that a map scales.
class MasterOfShirts : public ProductForm {
protected:
    static constexpr qint64 shirts = 77;
    static constexpr int bySize = 3;

    MasterOfShirts() {
        db.insert(MASTER, {{MASTER.MastCod, shirts},
                           {MASTER.MastDes, "REMERA"},
                           {MASTER.Cod_famili, 1},
                           {MASTER.MastApVari, "N"},
                           {MASTER.MastApOrig, "N"}});
        db.insert(MASTSF, {{MASTSF.MastCod, shirts}, {MASTSF.SFamCod, seed::generalSubfamily}});
        // Size 1 weighs 80 percent and size 2 the full 100, so a weight copied from size 1 to size
        // 2 grows by 100 ÷ 80.
        db.insert(MAPA, {{MAPA.MapaCod, bySize}, {MAPA.MapaTipo, MapKind::Scale}});
        db.insert(MAPTAL, {{MAPTAL.MapaCod, bySize}, {MAPTAL.TalleNro1, 1}, {MAPTAL.TallePct, 80}});
        db.insert(MAPTAL,
                  {{MAPTAL.MapaCod, bySize}, {MAPTAL.TalleNro2, 2}, {MAPTAL.TalleNro1, 2}, {MAPTAL.TallePct, 100}});
        for (const int size : {1, 2}) {
            db.insert(TALLES, {{TALLES.TalleNro, size}});
            shop.product(700 + size, "REMERA T" + QString::number(size))
                .set({{PRODUC.ProdMastCo, shirts},
                      {PRODUC.TalleNro, size},
                      {PRODUC.PesoMapa, bySize},
                      {PRODUC.ProdFactor, 1},
                      {PRODUC.ProdPeso, 1},
                      {PRODUC.Stkmax_pro, 9},
                      {PRODUC.ProdComent, "Talle " + QString::number(size) + " de algodón"}});
        }
        // Product 701 has a price now and a higher one dated twenty days ahead. The lookups must
        // return the later 160, and 702, without a price, gives 0.
        shop.product(701).price(150).priceFrom(today.addDays(20), 160);
    }
    QString weightOf(qint64 code) { return product(code)[PRODUC.ProdPeso].toString(); }
};

TEST_F(MasterOfShirts, TheMastersProductsAreChosenFromTheCodeFieldWithTheirLatestPrice) {
    opens().types("77").press(F12).sees("Seleccionar producto de maestro").reads("REMERA");
    EXPECT_THAT(clerk.rows(), ElementsAre("701 | REMERA T1 | $ | 160,00", "702 | REMERA T2 | $ | 0,00"));
    // Agregar adds nothing here: its button stays disabled, and F6 reads the list again as Renovar does, with what
    // another user stored meanwhile and each product's price looked up once; the strip offers Renovar alone.
    EXPECT_TRUE(clerk.sight().dimmed.contains("Agregar"));
    EXPECT_FALSE(clerk.isOffered(F6));
    EXPECT_TRUE(clerk.isOffered(F5));
    // Counts the statements of one price lookup, as a unit for the check below: reading the list
    // again may cost one statement for the rows plus one lookup for each of the two products.
    qint64 statements = db.statementCount();
    (void)listedPrice(office, 1, 701);
    const qint64 perPrice = db.statementCount() - statements;
    db.from(PRODUC).key(702).update({{PRODUC.Des_prod, "REMERA T2 LISA"}});
    statements = db.statementCount();
    clerk.press(F6).reads("REMERA T2 LISA");
    EXPECT_THAT(clerk.rows(), ElementsAre("701 | REMERA T1 | $ | 160,00", "702 | REMERA T2 LISA | $ | 0,00"));
    EXPECT_EQ(db.statementCount() - statements, 1 + 2 * perPrice);
    clerk.reads("Talle 1 de algodón").press(Down).reads("Talle 2 de algodón").press(Enter).sees(form);
    EXPECT_EQ(clerk.field("Producto"), "702");
    clerk.press(Enter).reads("REMERA T2").press(Esc).isDone();
}

// List 0 means that no list is named. Product 800 is then priced from list 3, the lowest sales
// list that carries it, although its price in 7 was added earlier and purchase list 2 has a lower
// code. Product 900, carried by the purchase list alone, gets a blank symbol and 0.00, and so does
// unknown list 99; list 7 still shows its own symbol.
TEST_F(MasterOfShirts, APriceTextNamesTheLatestDatedPriceOfTheListOrOfTheFirstSalesListThatCarriesIt) {
    shop.priceList(3, "TRES").currency(dollarCurrency);
    shop.priceList(7, "SIETE");
    shop.priceList(2, "COMPRA").set(LISTA.ListaTipo, PriceListKind::Purchase);
    shop.product(800).inList(2).price(5).inList(7).price(70).inList(3).price(30);
    shop.product(900).inList(2).price(5);
    EXPECT_EQ(listedPriceText(office, 0, 800), "U$S         30.00");
    EXPECT_EQ(listedPriceText(office, 0, 900), "             0.00");
    EXPECT_EQ(listedPriceText(office, 7, 900), "$            0.00");
    EXPECT_EQ(listedPriceText(office, 99, 800), "             0.00");
}

TEST_F(MasterOfShirts, TheWeightOnScreenReachesTheOtherShirtsThroughTheFilterAndTheMap) {
    opens().enters("701").clicks("Atributos").types("2").clicks("Replica pesos").sees("Filtrar productos...");
    // The filter proposes to stay within the subfamily but not within the size. That is why
    // accepting it unchanged with five Enters reaches 702, which differs from 701 in size.
    EXPECT_EQ(clerk.field("SubFamilia"), "S");
    EXPECT_EQ(clerk.field("Talle"), "N");
    clerk.press(Esc).sees(form);
    EXPECT_EQ(weightOf(702), "1"); // cancelled

    clerk.clicks("Replica pesos").sees("Filtrar productos...").press({Enter, Enter, Enter, Enter, Enter}).sees(form);
    EXPECT_EQ(weightOf(702), "2.5"); // 2 × 100 ÷ 80
    EXPECT_EQ(weightOf(701), "1");   // its own row waits for the confirmation
    clerk.press(Esc).isDone();
}

} // namespace
} // namespace backoffice

/*
 * Takes a scripted clerk through the creditor form, from the first page to the status history, and
 * compares creditors, history, notes and price lists with the rows expected. storedCreditor writes
 * a row straight to the table, while fillsANewCreditor types one into the form up to the box for
 * price lists, where each test decides how to go on. The second fixture builds on the first and
 * adds purchase lists, which the form creates, checks or deletes along with the creditor. Rows
 * changed during a script stand for another workstation at work on the same data.
 */
#include "backoffice/creditors/creditor_form.hpp"
#include "schema/code_tables.hpp"
#include "schema/company.hpp"
#include "schema/creditors.hpp"
#include "schema/customers.hpp"
#include "schema/geography.hpp"
#include "schema/prices.hpp"
#include "schema/sales.hpp"
#include "schema/users.hpp"
#include "tests/support/office/office_test.hpp"
#include "tools/shop/shop.hpp"

namespace backoffice {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

const QString title = "Acreedores";
// Serves as the code of both the account and its imputation.
constexpr int suppliers = 2111;
constexpr int food = 1;

/// A back office with the codes that every creditor needs, and a clerk called MARTA at the workstation OFICINA.
class Creditors : public OfficeTest {
protected:
    Creditors() {
        seed::addEssentials(shop);
        shop.account(suppliers, suppliers, "PROVEEDORES");
        db.insert(RAMOS, {{RAMOS.Cod_ramo, food}, {RAMOS.Des_ramo, "ALIMENTOS"}});
        db.insert(DEPART, {{DEPART.Cod_dep, 1}, {DEPART.Des_dep, "MONTEVIDEO"}});
        db.insert(LOCALI, {{LOCALI.Cod_loc, 1}, {LOCALI.Des_loc, "MONTEVIDEO"}});
        db.insert(ZONAS, {{ZONAS.ZonaCod, "MVD"}, {ZONAS.ZonaDesc, "MONTEVIDEO"}});
        db.insert(CUESTT, {{CUESTT.CueSCod, 1}, {CUESTT.CueSDet, "AL DÍA"}});
        db.insert(USUARI, {{USUARI.UsuaCod, 7}, {USUARI.UsuaNom, "MARTA"}});
        // The workstation may already have a row, which would clash with the one for MARTA, so it
        // goes first. The creation note takes its user and workstation from here.
        db.from(LOGIN).where(LOGIN.LogiWkSt == QString("OFICINA")).remove();
        db.insert(LOGIN, {{LOGIN.LogiWkSt, "OFICINA"}, {LOGIN.WkstUsua, 7}});
    }
    ~Creditors() override { clerk.walksAway(); }

    /// A creditor as stored by another program, entered a year ago.
    void storedCreditor(int number, const QString& name, std::vector<db::Assignment> more = {}) {
        // The values given by the caller come first and these are added behind them. Acr_ult_li is
        // 1, as it is in a creditor whose creation note has been written.
        more.insert(more.end(), {{ACREED.Nro_acreed, number},
                                 {ACREED.Nom_acreed, name},
                                 {ACREED.Ruc_acreed, "211234560019"},
                                 {ACREED.Acr_fecha_, today.addYears(-1)},
                                 {ACREED.Cod_ramo, food},
                                 {ACREED.Cod_pais, seed::uruguay},
                                 {ACREED.Cod_dep, 1},
                                 {ACREED.Cod_loc, 1},
                                 {ACREED.ZonaCod, "MVD"},
                                 {ACREED.Cod_imputa, suppliers},
                                 {ACREED.PlazCod, cashProfile},
                                 {ACREED.Acr_ult_li, 1}});
        db.insert(ACREED, more);
    }

    ScriptedOperator& opensTheForm() { return opens("tacreed", title); }

    /// From the name to the last field of the prices page, taking every default.
    ScriptedOperator& fillsANewCreditor(const QString& taxNumber, const QString& toldAboutIt = {}) {
        // The number must have been entered already, with the focus on the name. If a message
        // about the tax number is expected it has to be acknowledged here, before the form goes on
        // to the next field.
        clerk.enters("molinos del sur").enters("molinos del sur s.a.").enters(taxNumber);
        if (!toldAboutIt.isEmpty())
            clerk.acknowledges(toldAboutIt);
        // Ends on the box for price lists with nothing stored yet. The caller then presses Enter
        // to store the creditor without lists, or Space first to tick the box.
        return clerk
            .enters("1")                                                            // Ramo
            .enters("Ruta 5 km 30")                                                 // Dirección
            .enters("1")                                                            // País
            .enters("1")                                                            // Depto.
            .enters("1")                                                            // Localidad
            .enters("11800")                                                        // Cód.Postal
            .enters("mvd")                                                          // Zona
            .enters("2222 3333")                                                    // Teléfono
            .press({Enter, Enter})                                                  // Fax, e-Mail
            .enters(QString::number(suppliers))                                     // Imputación
            .enters(QString::number(cashProfile))                                   // Perfil
            .press({Enter, Enter, Enter, Enter, Enter, Enter, Enter, Enter, Enter}) // to Bonificación
            .press({Enter, Enter});                                                 // to the box
    }

    // After number, name, tax number and date come two figures that the form fills in, the box for
    // price lists and the number of the last note.
    QStringList creditors() {
        return stored(ACREED, ACREED.Nro_acreed, ACREED.Nom_acreed, ACREED.Ruc_acreed, ACREED.Acr_fecha_,
                      ACREED.ProvRetTOT, ACREED.ProvTrRent, ACREED.ProvApLst, ACREED.Acr_ult_li);
    }
    QStringList history() { return stored(ACRSTT, ACRSTT.Nro_acreed, ACRSTT.ProvFeStat, ACRSTT.CueSCod); }

    const seed::Shop shop{context};
};

TEST_F(Creditors, ANewOneIsStoredWithItsDefaultsAndGetsItsCreationNoteOnce) {
    opensTheForm().reads("Insertar").enters("57");
    // Enter on the unticked box stores the creditor and opens the history, where a date and a
    // status make a row.
    fillsANewCreditor("211234560019").press(Enter).sees(title);
    clerk.enters("16/03/26 09:15").enters("1").reads("AL DÍA");
    // The last note is still 0 while the creditor stays on the screen. The note is written on
    // leaving it, with the Esc below, and then the number becomes 1.
    EXPECT_THAT(creditors(), ElementsAre("57 | MOLINOS DEL SUR | 211234560019 | 16/03/26 | 45 | 100 | N | 0"));
    EXPECT_THAT(history(), ElementsAre("57 | 16/03/26 09:15:00 | 1"));

    clerk.press(Esc).reads("Insertar");
    // The date is today's, and user and workstation come from the LOGIN row of the fixture.
    EXPECT_THAT(stored(ACRLIN, ACRLIN.Nro_acreed, ACRLIN.Acr_linea, ACRLIN.Acr_texto),
                ElementsAre("57 | 1 | Alta el 16/03/26 usuario MARTA puesto OFICINA"));
    EXPECT_EQ(db.findOrBlank(ACREED, 57)[ACREED.Acr_ult_li], 1);

    // Its update on the same day adds no second note, and its note keeps it from being deleted.
    clerk.enters("57").reads("MOLINOS DEL SUR").enters("molinos del este").press(alt('C')).sees(title);
    clerk.press(Esc).clicks("Eliminar").acknowledges("Eliminación no válida, hay información en Lineas de Acreedor");
    EXPECT_EQ(db.from(ACRLIN).count(), 1);
    EXPECT_EQ(db.findOrBlank(ACREED, 57)[ACREED.Nom_acreed], "MOLINOS DEL ESTE");
}

TEST_F(Creditors, AWrongTaxNumberIsToldAndStoredAsTyped) {
    opensTheForm().enters("58");
    // The usual number of these tests with its last digit, 9, changed to 8. The message gives the
    // right digit but does not hold the clerk back.
    fillsANewCreditor("211234560018", "En el Ruc el digito verificador tiene que ser 9").press(Enter).sees(title);
    EXPECT_EQ(db.findOrBlank(ACREED, 58)[ACREED.Ruc_acreed], "211234560018");
    // Two Enters pass over both names. A blank number is only told about as well: the focus goes
    // on to Ramo, and the blank is stored as an empty text.
    clerk.press(Esc).enters("58").press({Enter, Enter}).enters(" ");
    clerk.acknowledges("El RUC no puede ser nulo").reads("Ramo").press(alt('C')).sees(title);
    EXPECT_EQ(db.findOrBlank(ACREED, 58)[ACREED.Ruc_acreed], "");
}

TEST_F(Creditors, AreFoundModifiedAndDeletedWithTheirHistory) {
    storedCreditor(10, "ALFA");
    // Status 7 is out of range and brings a warning whenever BETA is loaded. ProvRef1 holds a text
    // that the form has to leave alone.
    storedCreditor(20, "BETA", {{ACREED.ProvRef1, "DE OTRO PROGRAMA"}, {ACREED.ProvStat, 7}});
    storedCreditor(30, "GAMMA");
    // Three history rows, which have to go together with creditor 20.
    for (const int hour : {8, 9, 10})
        db.insert(ACRSTT, {{ACRSTT.Nro_acreed, 20}, {ACRSTT.ProvFeStat, QDateTime(today, QTime(hour, 0))}});

    opensTheForm().reads("ALFA").reads("Modificar").press(F8).acknowledges("Estado del proveedor fuera de rango");
    clerk.reads("BETA").press(F7).reads("ALFA").press(ctrl(End)).reads("GAMMA").press(ctrl(Home)).reads("ALFA");
    clerk.clicks("Seleccionar").sees("Seleccionar Acreedores").enters("gam").press({Enter, Enter, Enter});
    clerk.sees(title).reads("GAMMA").press(F7);
    // The warning comes however BETA is reached: with F8, with F7 or by entering its number.
    clerk.acknowledges("Estado del proveedor fuera de rango").reads("BETA").enters("20");
    clerk.acknowledges("Estado del proveedor fuera de rango").enters("beta nueva");
    clerk.press(alt('C')).sees(title);
    EXPECT_EQ(db.findOrBlank(ACREED, 20)[ACREED.Nom_acreed], "BETA NUEVA");
    EXPECT_EQ(db.findOrBlank(ACREED, 20)[ACREED.ProvRef1], "DE OTRO PROGRAMA");
    // Storing replaced the status out of range with 0, while ProvRef1 kept its text.
    EXPECT_EQ(db.findOrBlank(ACREED, 20)[ACREED.ProvStat], 0);

    db.from(ACREED).key(20).update({{ACREED.ProvStat, 7}}); // and no warning while it is deleted
    // After No the creditor is still there to be deleted. After Yes the form shows GAMMA, the next
    // number after 20.
    clerk.press(Esc).clicks("Eliminar").answers("Eliminar toda la información en Acreedor ?", Answer::No);
    clerk.clicks("Eliminar").answers("Eliminar toda la información en Acreedor ?", Answer::Yes).reads("GAMMA");
    EXPECT_THAT(stored(ACREED, ACREED.Nro_acreed), ElementsAre("10", "30"));
    EXPECT_THAT(history(), IsEmpty());
}

TEST_F(Creditors, ARowThatNamesTheCreditorStopsItsDeletion) {
    storedCreditor(10, "ALFA");
    // Two tables name the creditor, each in a column of its own. The piece is reported first, and
    // the purchase document only when the piece is gone.
    db.insert(CDOCUM, {{CDOCUM.CDocuTip, "FCC"}, {CDOCUM.CDocuNro, 1}, {CDOCUM.Nro_acreed, 10}});
    db.insert(PIEZAS, {{PIEZAS.PiezCod, "P1"}, {PIEZAS.PiezAcr, 10}});
    opensTheForm()
        .clicks("Eliminar")
        .acknowledges("Eliminación no válida, hay información en Pieza")
        .reads("Modificar");
    db.from(PIEZAS).remove();
    clerk.clicks("Eliminar").acknowledges("Eliminación no válida, hay información en Comprobante de Compra");
    EXPECT_THAT(stored(ACREED, ACREED.Nro_acreed), ElementsAre("10"));
}

TEST_F(Creditors, OneRemovedMeanwhileIsNeitherSavedNorDeletedAgain) {
    storedCreditor(10, "ALFA");
    storedCreditor(20, "BETA");
    opensTheForm().reads("ALFA").press(Enter).enters("alfa nueva");
    // Removed behind the form, which still shows ALFA with a new name typed.
    db.from(ACREED).key(10).remove();
    clerk.press(alt('C')).acknowledges("No existe \"Acreedor\"..");
    // No question is asked about a creditor that is no longer there; the form turns to a new one.
    // The missing row was not inserted again by the attempt to save it.
    clerk.clicks("Eliminar").reads("Insertar");
    EXPECT_THAT(stored(ACREED, ACREED.Nro_acreed, ACREED.Nom_acreed), ElementsAre("20 | BETA"));
}

TEST_F(Creditors, LeavingDropsWhatWasNotConfirmed) {
    storedCreditor(10, "ALFA");
    // The name is typed without Enter, and a single Esc both drops it and closes the form.
    opensTheForm().press(Enter).types("otro nombre").press(Esc).isDone();
    EXPECT_THAT(stored(ACREED, ACREED.Nom_acreed), ElementsAre("ALFA"));
}

TEST_F(Creditors, WithoutTheRightAnOldCreditorKeepsItsImputation) {
    storedCreditor(10, "ALFA");
    // The second imputation exists, so the refusal below concerns the right to change it and not
    // an unknown code.
    shop.account(2112, 2112, "OTROS PROVEEDORES");
    db.insert(OPCION, {{OPCION.MenuCod, 1249}, {OPCION.MenuOpt, 4}});
    opensTheForm().clicks("Tratamiento").enters("2112").acknowledges("No tiene permiso para modificar imputación");
    // Entering the imputation that the creditor already has is no change, so it passes and the
    // focus moves on to the profile.
    clerk.enters(QString::number(suppliers)).press(F4).sees("Seleccionar Perfiles").press(Esc).sees(title);
    EXPECT_EQ(clerk.focus(), "Perfil");
}

TEST_F(Creditors, SigueAndInicioTurnThePages) {
    storedCreditor(10, "ALFA");
    opensTheForm().clicks("Sigue");
    EXPECT_EQ(clerk.focus(), "Dirección");
    // The fourth Sigue from the first page reaches the history, where the date can be entered at
    // once.
    clerk.clicks("Sigue").clicks("Sigue").clicks("Sigue").enters("16/03/26 08:00").enters("1");
    EXPECT_THAT(history(), ElementsAre("10 | 16/03/26 08:00:00 | 1"));
    // Inicio goes back one page at a time and not to the first: from the history to the prices,
    // and then to the page of the imputation.
    clerk.clicks("Inicio");
    EXPECT_EQ(clerk.focus(), "Proveedor abre listas de precios");
    clerk.clicks("Inicio");
    EXPECT_EQ(clerk.focus(), "Imputación");
}

/// The purchase price lists of a supplier that opens them.
class SupplierLists : public Creditors {
protected:
    // Each list gets a product and a price, so that a test can see whether these go with it.
    void list(int code, int currency, PriceListKind kind = PriceListKind::Purchase) {
        db.insert(LISTA, {{LISTA.Cod_lista, code}, {LISTA.Cod_moneda, currency}, {LISTA.ListaTipo, kind}});
        db.insert(PRODPR, {{PRODPR.Cod_lista, code}, {PRODPR.Cod_prod, 100}});
        db.insert(FECHAP, {{FECHAP.Cod_lista, code}, {FECHAP.Cod_prod, 100}, {FECHAP.Fecha_prec, today}});
    }
    const QString question = "¿Desea eliminar las listas de precios asociadas al proveedor?";
    QStringList lists() { return stored(LISTA, LISTA.Cod_lista, LISTA.Des_lista, LISTA.Cod_moneda, LISTA.ListaTipo); }
    /// To the box of the prices page of the creditor shown.
    ScriptedOperator& goesToTheBox() { return clerk.clicks("Listas de precios"); }
};

TEST_F(SupplierLists, AreCreatedWhenTheBoxIsTickedWithoutCodes) {
    // Takes the code that creditor 57 would get for its list in pesos, 100000 + 57.
    list(100057, 1);
    storedCreditor(57, "ALFA");
    storedCreditor(250000, "BETA");
    for (const int taken : {1, 2, 3, 4})
        list(taken, 1);
    opensTheForm();
    // Space ticks the box, and the three Enters pass over it and the two empty codes, which makes
    // the form create both lists.
    goesToTheBox().press(Space).press({Enter, Enter, Enter}).sees(title);
    clerk.press(Esc).press(ctrl(End)).reads("BETA");
    goesToTheBox().press(Space).press({Enter, Enter, Enter});
    // Creditor 57 gets 100058, since 100057 is taken, and 200057 for the second currency. Creditor
    // 250000 gets 5 and 6, the lowest codes free after 1 to 4. The name is PROV and the number
    // padded to six places.
    EXPECT_THAT(lists(), ElementsAre("1 | PESOS | 1 | ", "2 | DÓLARES | 2 | ", "3 |  | 1 | C", "4 |  | 1 | C",
                                     "5 | PROV250000 | 1 | C", "6 | PROV250000 | 2 | C", "100057 |  | 1 | C",
                                     "100058 | PROV    57 | 1 | C", "200057 | PROV    57 | 2 | C"));
    EXPECT_THAT(stored(ACREED, ACREED.Nro_acreed, ACREED.ProvApLst, ACREED.ProvLst1, ACREED.ProvLst2),
                ElementsAre("57 | S | 100058 | 200057", "250000 | S | 5 | 6"));
}

TEST_F(SupplierLists, ChangedCodesMustNamePurchaseListsOfTheirCurrency) {
    list(7, 1, PriceListKind::Sale);
    list(8, 1);
    list(9, 2);
    storedCreditor(57, "ALFA", {{ACREED.ProvApLst, true}});
    opensTheForm();
    const QString refusal =
        "No existe alguna de las listas, ó no se corresponde con la moneda, ó no son listas de compras";
    // Each pair breaks one rule: 7 is a sale list; 9 and 8 are in each other's currency; and the
    // second 8 is in pesos where dollars are due.
    for (const QStringList& codes : {QStringList{"7", "9"}, QStringList{"9", "8"}, QStringList{"8", "8"}})
        goesToTheBox().press(Enter).enters(codes[0]).enters(codes[1]).acknowledges(refusal);
    // The box was stored as ticked, so Enter keeps it so. List 8 is in currency 1 and list 9 in
    // currency 2, as the two fields require.
    goesToTheBox().press(Enter).enters("8").enters("9").sees(title);
    EXPECT_THAT(stored(ACREED, ACREED.ProvLst1, ACREED.ProvLst2), ElementsAre("8 | 9"));
}

TEST_F(SupplierLists, AreDeletedWithTheCreditorsWriteOnlyWhenNobodyElseHasThem) {
    list(7, 1, PriceListKind::Sale);
    list(8, 1);
    list(9, 2);
    list(11, 2);
    // ALFA shares list 8 with BETA, while list 11 belongs to GAMMA alone. GAMMA also names 7,
    // which is a sale list.
    storedCreditor(10, "ALFA", {{ACREED.ProvApLst, true}, {ACREED.ProvLst1, 8}, {ACREED.ProvLst2, 9}});
    storedCreditor(20, "BETA", {{ACREED.ProvLst1, 8}});
    storedCreditor(30, "GAMMA", {{ACREED.ProvLst1, 7}, {ACREED.ProvLst2, 11}});

    // BETA has the national list too, so nothing is asked and ALFA keeps both.
    opensTheForm();
    goesToTheBox().press({Space, Enter}).sees(title);
    // Unticking the box is stored even though the lists stay: ALFA goes from S to N and keeps 8
    // and 9.
    EXPECT_THAT(stored(ACREED, ACREED.ProvApLst, ACREED.ProvLst1, ACREED.ProvLst2),
                ElementsAre("N | 8 | 9", "N | 8 | 0", "N | 7 | 11"));

    // The purchase list goes with its products and prices; the sale list that GAMMA named is not touched.
    clerk.press(Esc).press(ctrl(End)).reads("GAMMA");
    // GAMMA's box is already empty, so Enter alone brings up the question.
    goesToTheBox().press(Enter).answers(question, Answer::Yes).sees(title);
    EXPECT_THAT(stored(LISTA, LISTA.Cod_lista), ElementsAre("1", "2", "7", "8", "9"));
    // Lists 1 and 2 do not appear because they have no products here; of the others, 11 is the one
    // that went.
    EXPECT_THAT(stored(PRODPR, PRODPR.Cod_lista), ElementsAre("7", "8", "9"));
    EXPECT_THAT(stored(FECHAP, FECHAP.Cod_lista), ElementsAre("7", "8", "9"));
    EXPECT_THAT(stored(ACREED, ACREED.ProvLst1, ACREED.ProvLst2), ElementsAre("8 | 9", "8 | 0", "0 | 0"));
}

TEST_F(SupplierLists, StayWhenTheCreditorIsNotWritten) {
    list(12, 1);
    list(13, 2);
    opensTheForm().enters("40");
    // The box is ticked and the codes 12 and 13 are typed, and then the clerk steps back to the
    // box to untick it.
    fillsANewCreditor("211234560019").press({Space, Enter}).enters("12").types("13").press({ShiftTab, ShiftTab});
    // Another workstation stores the same number while the form is being filled in, so the form's
    // own insertion must fail.
    storedCreditor(40, "DE OTRO PUESTO");
    // The clerk agrees to delete the lists, but the creditor is refused as a duplicate. The two
    // belong together, so lists 12 and 13 remain and the other workstation's row is unchanged.
    clerk.press({Space, Enter}).answers(question, Answer::Yes).acknowledges("Ya existe el registro");
    clerk.press(Esc).isDone();
    EXPECT_THAT(stored(LISTA, LISTA.Cod_lista), ElementsAre("1", "2", "12", "13"));
    EXPECT_THAT(stored(ACREED, ACREED.Nom_acreed, ACREED.ProvLst1, ACREED.ProvLst2),
                ElementsAre("DE OTRO PUESTO | 0 | 0"));
}

} // namespace
} // namespace backoffice

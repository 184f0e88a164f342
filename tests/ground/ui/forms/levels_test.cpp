/*
 * Drives forms of two and three levels through a scripted operator and compares what the screen
 * shows with what the tables hold. Each fixture stores its rows and declares its levels, fields
 * and grids in its constructor. A test may then add rules, and only after that opens the form, so
 * a hook is in place before the first key is pressed. From there the operator's keys move between
 * the levels, while direct calls on the database play another user who changes or reserves rows
 * beneath the open form. Screen rows carry display formatting, such as "30 | 50,00", whereas
 * stored rows read "1 | 30 | 50".
 */
#include "ground/ui/forms/form_window.hpp"
#include "schema/credit_terms.hpp"
#include "schema/prices.hpp"
#include "tests/support/office/office_test.hpp"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

/// A header over a grid.
class GridLevel : public OfficeTest {
protected:
    // Profile 1 starts with two lines of 50 each, so it already satisfies the sum of 100 that
    // requireWhole demands.
    GridLevel() {
        db.insert(PERFIL, {{PERFIL.PlazCod, 1}, {PERFIL.PlazDesc, "DOS CUOTAS"}});
        put(30, 50);
        put(60, 50);
        profile.field("Perfil", PERFIL.PlazCod);
        profile.field("Nombre", PERFIL.PlazDesc);
        lines.field("Días", PLAZOS.PlazDias);
        // This range is what refuses the 0 typed in the tests. It binds typing only: a stored 0 is
        // still shown after a reload.
        lines.field("Porcentaje", PLAZOS.PlazPorcen).titled("Porcentaje").between(1, 100);
    }
    // Several tests end with the form still open. The destructor body runs before the members are
    // destroyed, so the operator leaves while the form that the callback refers to still exists.
    ~GridLevel() override { clerk.walksAway(); }

    // Writes straight to the table, under profile 1, past the form and its rules. Called while the
    // form is open, it acts as another writer.
    void put(int days, Decimal percent) {
        db.insert(PLAZOS, {{PLAZOS.PlazCod, 1}, {PLAZOS.PlazDias, days}, {PLAZOS.PlazPorcen, percent}});
    }
    ScriptedOperator& start() {
        return clerk.starts([this] { forms::edit(form, "TPrueba"); }).sees("Perfiles");
    }
    QStringList storedLines() { return stored(PLAZOS, PLAZOS.PlazCod, PLAZOS.PlazDias, PLAZOS.PlazPorcen); }

    // Holds the writes back and lets the operator leave the grid only when the percentages add up
    // to 100. Must be called before start. Returning the result of refuse is what keeps the
    // operator in the grid.
    void requireWhole() {
        form.holdWrites();
        lines.onLeave([this] {
            Decimal sum;
            for (const db::Row& line : lines.rows())
                sum += line[PLAZOS.PlazPorcen];
            profile.set(PERFIL.MPagCuot, static_cast<int>(lines.rows().size()));
            return sum == 100 || form.refuse("Deben sumar 100");
        });
    }

    // The references below are taken from the form, so it has to be declared before them.
    forms::Form form{office, "Perfiles", PERFIL};
    forms::Level& profile = form.top();
    forms::Grid& lines = profile.grid(PLAZOS);
};

TEST_F(GridLevel, WritesTheHeaderThenEachRowAndClearsOnTheWayBack) {
    std::vector<forms::Mode> finished;
    form.afterWork([&](forms::Mode mode) { finished.push_back(mode); });
    // No profile 2 is stored, so this is a new header. It is written as soon as its last field is
    // passed, before the grid has any row.
    start().enters("2").enters("tres");
    EXPECT_TRUE(db.find(PERFIL, 2));
    EXPECT_THAT(clerk.rows(), ElementsAre(" | "));

    clerk.enters("90").enters("0").acknowledges("Campo Porcentaje fuera de rango").enters("40");
    // The last row is confirmed without Enter, and alt+C still writes it. The screen keeps the
    // order of typing, 90 then 10, while the table is read in key order.
    clerk.enters("10").types("60").press(alt('C')).reads("Insertar");
    EXPECT_THAT(clerk.rows(), ElementsAre("90 | 40,00", "10 | 60,00", " | "));
    EXPECT_THAT(storedLines(), ElementsAre("1 | 30 | 50", "1 | 60 | 50", "2 | 10 | 60", "2 | 90 | 40"));
    // Writing the rows does not finish the work on the record. The hook runs once, on the way back
    // to the header, and reports Insert because the header was new.
    EXPECT_THAT(finished, IsEmpty());

    clerk.press(Esc).sees("Perfiles");
    EXPECT_EQ(clerk.field("Perfil"), "0");
    EXPECT_THAT(finished, ElementsAre(forms::Mode::Insert));
    clerk.press(Esc).isDone();
}

TEST_F(GridLevel, ATypedKeyGoesToItsRowAndNeverRenamesOne) {
    // The cursor stands on row 30 when 60 is typed: it moves to the stored row 60, whose
    // percentage becomes 70, and row 30 keeps its 50.
    start().press(alt('C')).enters("60").reads("Modificar").enters("70");
    clerk.press(Up).enters("45").reads("Insertar").enters("5");
    // Row 90 is stored after the grid was filled. Typing its key still gives "Modificar", so the
    // key is looked up in the table and not just among the rows on the screen.
    put(90, 9);
    clerk.enters("90").reads("Modificar").enters("10");
    EXPECT_THAT(clerk.rows(), ElementsAre("30 | 50,00", "60 | 70,00", "45 | 5,00", "90 | 10,00", " | "));
    EXPECT_THAT(storedLines(), ElementsAre("1 | 30 | 50", "1 | 45 | 5", "1 | 60 | 70", "1 | 90 | 10"));
}

TEST_F(GridLevel, LeavingARowWritesOnlyAChangedStoredOne) {
    // Moving off the row with Down checks it just as Enter would, so the 0 is refused and the
    // operator stays.
    start().press({alt('C'), Enter}).types("0").press(Down).acknowledges("fuera de rango");
    clerk.types("25").press(Down);
    // Three exits that write nothing follow: a key typed over row 60 but not entered, a new row 99
    // left with Up before it is complete, and a percentage abandoned with Esc. Only the 25 typed
    // above reaches the table.
    clerk.types("61").press(Down);
    clerk.enters("99").types("1").press(Up);
    clerk.press(Enter).types("2").press(Esc);
    EXPECT_THAT(clerk.rows(), ElementsAre("30 | 25,00", "60 | 50,00", " | "));
    EXPECT_THAT(storedLines(), ElementsAre("1 | 30 | 25", "1 | 60 | 50"));
}

TEST_F(GridLevel, ARowThatWentMeanwhileIsNotSavedAndLeavesTheList) {
    start().press({alt('C'), Enter}).types("70");
    // The row goes after its new percentage was typed but before it was written. The write must
    // not bring it back as a new row with 70.
    db.from(PLAZOS).key(1, 30).remove();
    clerk.press(Enter).acknowledges("No se encontró el registro");
    EXPECT_THAT(clerk.rows(), ElementsAre("60 | 50,00", " | "));
    EXPECT_THAT(storedLines(), ElementsAre("1 | 60 | 50"));
}

TEST_F(GridLevel, DeletingARowThatWentMeanwhileSaysNothingAndListsWhatIsStored) {
    start().press({alt('C'), Down});
    // With the row already gone, the command asks no question and shows no message; the grid
    // simply lists the stored rows again.
    db.from(PLAZOS).key(1, 60).remove();
    clerk.clicks("Eliminar");
    EXPECT_THAT(clerk.rows(), ElementsAre("30 | 50,00", " | "));
    EXPECT_THAT(storedLines(), ElementsAre("1 | 30 | 50"));
}

TEST_F(GridLevel, DeletesARowOrEverything) {
    // Makes deletion at the header take the lines as well, and supplies the name that the question
    // shows.
    profile.cascades("Perfil");
    start().press({alt('C'), Down}).clicks("Eliminar").answers("Realmente", Answer::Yes);
    EXPECT_EQ(clerk.currentRow(), "30 | 50,00");
    {
        // The reservation lasts to the end of this block. While it is held, row 30 can be neither
        // edited nor deleted along with its header.
        const auto theirs = db.reserve(PLAZOS, {1, 30});
        clerk.press(Enter).types("7").acknowledges("Registro reservado por otro").press(Esc);
        clerk.clicks("Eliminar").answers("Eliminar toda la información en Perfil ?", Answer::Yes);
        clerk.acknowledges("PLAZOS   reservado por otro");
        EXPECT_THAT(storedLines(), ElementsAre("1 | 30 | 50"));
    }
    // The same command and answer succeed once the reservation is released, and both the remaining
    // line and the header go.
    clerk.clicks("Eliminar").answers("Eliminar toda", Answer::Yes);
    EXPECT_THAT(storedLines(), IsEmpty());
    EXPECT_FALSE(db.find(PERFIL, 1));
}

TEST_F(GridLevel, RowsValidOnlyTogetherAreWrittenTogether) {
    requireWhole();
    // A single line of 40 does not make 100, so Esc is refused. Answering No to the question keeps
    // the typed row, and 60 more completes the sum.
    start().enters("2").enters("nuevo").enters("15").enters("40").press(Esc).acknowledges("Deben sumar 100");
    clerk.answers("¿Descarta modificaciones? (S/N)", Answer::No).press(ctrl(End)).enters("45").enters("60");
    // Not even the new header is written while its rows are held.
    EXPECT_FALSE(db.find(PERFIL, 2));
    clerk.press(Esc);
    EXPECT_EQ(db.find(PERFIL, 2).value()[PERFIL.MPagCuot], 2);

    // Row 30 is deleted, 60 is raised to 80, and 30 is typed again with 20, which makes 100.
    clerk.enters("1").press(Enter).clicks("Eliminar").answers("Realmente", Answer::Yes);
    clerk.enters("60").enters("80").enters("30").enters("20");
    // A deletion is held like any other change: the table still has the old row 30 until the grid
    // is left.
    EXPECT_EQ(storedLines().front(), "1 | 30 | 50");
    clerk.press(Esc);
    EXPECT_THAT(storedLines(), ElementsAre("1 | 30 | 20", "1 | 60 | 80", "2 | 15 | 40", "2 | 45 | 60"));
}

// Going back with a new held row that the grid will not let go, the operator who gives it up has nothing left to go
// back to: one press and one question take him out.
TEST_F(GridLevel, ANewHeldRowGivenUpOnTheWayBackClosesTheForm) {
    requireWhole();
    start().enters("2").enters("nuevo").enters("15").enters("40").press(Esc).acknowledges("Deben sumar 100");
    clerk.answers("¿Descarta modificaciones? (S/N)", Answer::Yes).isDone();
    EXPECT_FALSE(db.find(PERFIL, 2));
    EXPECT_THAT(storedLines(), ElementsAre("1 | 30 | 50", "1 | 60 | 50"));
}

TEST_F(GridLevel, WhenOneHeldRowFailsNoneIsWritten) {
    requireWhole();
    start().press(Enter).enters("otro").press(Enter).enters("40").enters("90").enters("10");
    // Takes the key of the held new row, so its insertion will meet a duplicate.
    put(90, 1);
    clerk.press(Esc).acknowledges("Ya existe el registro");
    // The header's new name and the 40 for row 30 had nothing wrong with them, yet they are not
    // kept either: the held changes are written all together or not at all.
    EXPECT_THAT(storedLines(), ElementsAre("1 | 30 | 50", "1 | 60 | 50", "1 | 90 | 1"));
    EXPECT_EQ(db.find(PERFIL, 1).value()[PERFIL.PlazDesc], "DOS CUOTAS");
    clerk.press(Esc).isDone();
}

TEST_F(GridLevel, AReloadShowsWhatAProcedureWroteBeneathTheForm) {
    clerk
        .starts([this] {
            // The window is built by hand here, since the extra command has to be added before
            // editing starts.
            forms::FormWindow window(form, "TPrueba");
            window.command({"Releer", "Releer", {}, [this] { form.reload(); }});
            window.edit();
        })
        .sees("Perfiles");
    clerk.press(alt('C'));
    put(90, 0);
    clerk.clicks("Releer");
    EXPECT_THAT(clerk.rows(), ElementsAre("30 | 50,00", "60 | 50,00", "90 | 0,00", " | "));

    // A reload drops the typed name without asking and shows the stored one.
    clerk.press(Esc).press(Tab).types("cambiado");
    db.from(PERFIL).update({{PERFIL.PlazDesc, "OTRO NOMBRE"}});
    clerk.clicks("Releer").reads("Modificar");
    EXPECT_EQ(clerk.field("Nombre"), "OTRO NOMBRE");
    // With the header gone as well, the reload leaves a new record over an empty grid.
    db.from(PLAZOS).remove();
    db.from(PERFIL).remove();
    clerk.clicks("Releer").reads("Insertar");
    EXPECT_THAT(clerk.rows(), ElementsAre(" | "));
}

/// A grid whose number is declared with fewer decimals than its column keeps.
class NumberCell : public OfficeTest {
protected:
    NumberCell() {
        db.insert(PERFIL, {{PERFIL.PlazCod, 1}, {PERFIL.PlazDesc, "UNA CUOTA"}});
        profile.field("Perfil", PERFIL.PlazCod);
        lines.field("Días", PLAZOS.PlazDias);
        // No range is declared here, unlike in GridLevel, so negative amounts are accepted.
        lines.field<ui::NumberField>(PLAZOS.PlazPorcen, "Porcentaje", 3, 1);
    }
    ~NumberCell() override { clerk.walksAway(); }

    forms::Form form{office, "Perfiles", PERFIL};
    forms::Level& profile = form.top();
    forms::Grid& lines = profile.grid(PLAZOS);
};

// Key by key, as a keyboard sends them: the minus sign and the decimals that the column shows are typed, and a sign
// with no digit after it is refused as no number, never stored as a zero.
TEST_F(NumberCell, TakesASignAndTheColumnsDecimalsAndNeverABareSignForZero) {
    clerk.starts([this] { forms::edit(form, "TPrueba"); }).sees("Perfiles").press(alt('C')).enters("30");
    EXPECT_EQ(clerk.field("Porcentaje"), "0,00") << "as the column shows it";
    clerk.enters("-").acknowledges("Número inválido");
    EXPECT_THAT(stored(PLAZOS, PLAZOS.PlazDias), IsEmpty());
    // The refused minus sign is still in the field, so these digits complete it to -12,25.
    clerk.types("12,25").press(Enter);
    EXPECT_THAT(stored(PLAZOS, PLAZOS.PlazDias, PLAZOS.PlazPorcen), ElementsAre("30 | -12.25"));
    // A lone comma is no number either. It has to be erased first, after which "-,5" is read as
    // -0,50.
    clerk.enters("60").enters(",").acknowledges("Número inválido").press(Backspace).enters("-,5");
    EXPECT_THAT(clerk.rows(), ElementsAre("30 | -12,25", "60 | -0,50", " | "));
    clerk.press(Esc).press(Esc).isDone();
}

/// A fixed list, its products on two tab pages, and their dated prices.
class ThreeLevels : public OfficeTest {
protected:
    // Product 300 is stored in list 2 only, so under list 1, which the form is fixed to, it counts
    // as new.
    ThreeLevels() {
        db.insert(LISTA, {{LISTA.Cod_lista, 1}, {LISTA.Des_lista, "PESOS"}});
        for (const auto& [listed, code] : {std::pair{1, 100}, {1, 200}, {2, 300}})
            db.insert(PRODPR, {{PRODPR.Cod_lista, listed}, {PRODPR.Cod_prod, code}, {PRODPR.Upre_venta, 1}});
        list.fix({1});
        list.field("Lista", LISTA.Cod_lista);
        list.field("Nombre", LISTA.Des_lista).beside();
        // A page takes in what is declared after it: the note and the first two product fields
        // stand on this one, and Promociones on the next.
        form.page("Producto");
        form.note("Un producto nuevo toma una unidad.");
        product.field("Producto", PRODPR.Cod_prod);
        product.field("Unidad", PRODPR.Upre_venta).titled("Unidad").atLeast(1);
        form.page("Más");
        product.field("Promociones", PRODPR.PromAble);
        // No field shows this column, so a new product gets its value from here alone.
        product.onNew([this] { product.set(PRODPR.Upre_imesi, 1); });
        // The grid is created in the constructor body, after the pages, so it is held by a pointer
        // that is null until now.
        prices = &product.grid(FECHAP);
        prices->field("Vigencia", FECHAP.Fecha_prec).titled("Fecha");
        prices->field("Precio", FECHAP.Precio_lis).prompt([] { return std::optional(9.5_dec); });
    }
    ~ThreeLevels() override { clerk.walksAway(); }

    // Does not wait for the form's title, because one test expects the opening itself to be
    // refused.
    ScriptedOperator& start() {
        return clerk.starts([this] { forms::FormWindow(form, "TPrueba").edit(); });
    }

    forms::Form form{office, "Precios", LISTA};
    forms::Level& list = form.top();
    forms::Level& product = list.level(PRODPR);
    forms::Grid* prices = nullptr;
};

TEST_F(ThreeLevels, EachLevelWorksUnderItsParentsRow) {
    // Runs with the writing of a price and copies it into the product's row, found through the
    // product level's current key.
    prices->withWrite([this](forms::Mode) {
        db.from(PRODPR).key(1, product[PRODPR.Cod_prod]).update({{PRODPR.Precio_vig, (*prices)[FECHAP.Precio_lis]}});
    });
    start().sees("Precios").press(F8).press(Enter);
    // The second F8 stays on 200: the next product, 300, belongs to another list.
    EXPECT_EQ(clerk.press({F8, F8}).field("Producto"), "200");

    clerk.enters("300").reads("Insertar").press(alt('C')).acknowledges("Campo Unidad fuera de rango");
    clerk.enters("12").enters("S");
    // Dates are typed as day, month and year without separators. F4 then fetches the price from
    // the prompt, which always answers 9.5.
    clerk.enters("31121752").acknowledges("Campo Fecha fuera de rango").enters("16032026").press({F4, Enter});
    EXPECT_THAT(clerk.rows(), ElementsAre("16/03/2026 | 9,50000", " | "));
    // Rows come in key order, so those of list 1 come first: 100, 200 and then the new 300 at
    // index 2. Its 1 was set by onNew and its 9.5 by withWrite.
    EXPECT_EQ(stored(PRODPR, PRODPR.Cod_prod, PRODPR.Upre_venta, PRODPR.Upre_imesi, PRODPR.Precio_vig)[2],
              "300 | 12 | 1 | 9.5");
    EXPECT_TRUE(db.find(PRODPR, 1, 300).value()[PRODPR.PromAble]);

    EXPECT_EQ(clerk.press(Esc).focus(), "Producto");
    EXPECT_EQ(clerk.press(Esc).focus(), "Nombre");
    clerk.press(Esc).isDone();
}

TEST_F(ThreeLevels, ANoteStandsOnItsOwnPage) {
    // The note goes once Unidad is passed, since the next field stands on the second page.
    start().sees("Precios").press(Enter).reads("Un producto nuevo toma una unidad.");
    clerk.enters("100").enters("1").doesNotRead("Un producto nuevo toma una unidad.");
}

TEST_F(ThreeLevels, AFixedKeyIsCheckedOnTheWayIn) {
    product.fix({200});
    {
        const auto theirs = db.reserve(LISTA, {1});
        // The top level's fixed row is reserved by someone else, so the form closes without being
        // worked on.
        start().acknowledges("Registro reservado por otro").isDone();
    }
    start().sees("Precios");
    {
        const auto theirs = db.reserve(PRODPR, {1, 200});
        // At a lower level the refusal only bars the way in, and the operator stays on the list's
        // last field.
        clerk.press(Enter).acknowledges("Registro reservado por otro");
        EXPECT_EQ(clerk.focus(), "Nombre");
    }
    // F7 does not leave the fixed product, so the 6 goes to 200 and not to 100.
    clerk.press(Enter).press(F7).types("6").press(alt('C'));
    EXPECT_THAT(stored(PRODPR, PRODPR.Cod_prod, PRODPR.Upre_venta), ElementsAre("100 | 1", "200 | 6", "300 | 1"));
}

/// A middle level whose key is its whole row, over a grid.
class WholeKeyLevel : public OfficeTest {
protected:
    // Only the policy is stored. The fields of the middle level are all key columns, so passing
    // the last of them completes its row.
    WholeKeyLevel() {
        db.insert(POLITI, {{POLITI.PoliCod, 7}});
        policy.field("Política", POLITI.PoliCod);
        scope.field("Moneda", POLMSF.PoliMoneda);
        scope.field("Familia", POLMSF.Cod_famili);
        scope.field("Sub Familia", POLMSF.SFamCod);
        terms.field("Perfil", POLITE.PlazCod);
        terms.field("Recargo", POLITE.PlazRecF);
    }
    ~WholeKeyLevel() override { clerk.walksAway(); }

    QStringList scopes() { return stored(POLMSF, POLMSF.PoliMoneda, POLMSF.Cod_famili, POLMSF.SFamCod); }

    forms::Form form{office, "Políticas", POLITI};
    forms::Level& policy = form.top();
    forms::Level& scope = policy.level(POLMSF);
    forms::Grid& terms = scope.grid(POLITE);
};

TEST_F(WholeKeyLevel, ComingBackToAPartOfTheKeyKeepsThePartsBeforeIt) {
    clerk.starts([this] { forms::edit(form, "TPrueba"); }).sees("Políticas");
    clerk.press(Enter).enters("1").enters("2").enters("3").enters("5").enters("10");
    EXPECT_THAT(scopes(), ElementsAre("1 | 2 | 3"));

    // Going back from the grid clears just the last part of the key. The new 4 therefore makes the
    // row 1, 2, 4, and the stored 1, 2, 3 is left as it was.
    clerk.press(ShiftTab).reads("Insertar");
    EXPECT_EQ(clerk.focus(), "Sub Familia");
    EXPECT_THAT(std::tuple(clerk.field("Moneda"), clerk.field("Familia"), clerk.field("Sub Familia")),
                testing::FieldsAre("1", "2", "0"));
    clerk.enters("4").press(Esc);
    EXPECT_THAT(scopes(), ElementsAre("1 | 2 | 3", "1 | 2 | 4"));
    EXPECT_EQ(clerk.focus(), "Moneda");
    EXPECT_THAT(std::tuple(clerk.field("Moneda"), clerk.field("Familia"), clerk.field("Sub Familia")),
                testing::FieldsAre("0", "0", "0"));
}

TEST_F(WholeKeyLevel, ALevelMayComeToTheRowWhoseKeyIsAtLeastTheOldOneInEachColumn) {
    for (const auto& [currency, family, subfamily] : {std::tuple{1, 10, 5}, {1, 20, 1}, {1, 20, 7}})
        db.insert(POLMSF, {{POLMSF.PoliCod, 7},
                           {POLMSF.PoliMoneda, currency},
                           {POLMSF.Cod_famili, family},
                           {POLMSF.SFamCod, subfamily}});
    scope.positionsEachColumn();
    clerk.starts([this] { forms::edit(form, "TPrueba"); }).sees("Políticas");
    clerk.press(Enter).press(F8);
    EXPECT_EQ(clerk.field("Sub Familia"), "1");
    // Deletes 1, 10, 5. The next row in key order is 1, 20, 1, but its last column is below 5, so
    // it is passed over for 1, 20, 7, which is no smaller in any column.
    clerk.press(F7).clicks("Eliminar").answers("Realmente desea eliminar estos datos?", Answer::Yes);
    EXPECT_THAT(std::tuple(clerk.field("Moneda"), clerk.field("Familia"), clerk.field("Sub Familia")),
                testing::FieldsAre("1", "20", "7"));
    EXPECT_THAT(scopes(), ElementsAre("1 | 20 | 1", "1 | 20 | 7"));
}

/// One product's rows in the lists: the product stands second in the key and is never typed.
class KeptColumn : public OfficeTest {
protected:
    // Product 100 is in lists 1, 5 and 7, with rows of product 200 between and after them. The
    // unit equals the list number, so only list 7 exceeds the 6 that bars deletion.
    KeptColumn() {
        for (const auto& [list, product] : {std::pair{1, 100}, {3, 200}, {5, 100}, {7, 100}, {9, 200}})
            db.insert(PRODPR, {{PRODPR.Cod_lista, list}, {PRODPR.Cod_prod, product}, {PRODPR.Upre_venta, list}});
        // Sets the product for the whole form: it limits browsing and lookup, and fills the column
        // in new rows.
        listed.keep(PRODPR.Cod_prod, qint64{100});
        listed.field("Lista", PRODPR.Cod_lista);
        listed.field("Unidad", PRODPR.Upre_venta);
        listed.refusesDeletion([this] { return listed[PRODPR.Upre_venta] > 6; }, "No se borra");
    }
    ~KeptColumn() override { clerk.walksAway(); }

    forms::Form form{office, "En Listas", PRODPR};
    forms::Level& listed = form.top();
};

TEST_F(KeptColumn, BrowsesLooksUpAndDeletesOnlyTheKeptRows) {
    clerk.starts([this] { forms::edit(form, "TPrueba"); }).sees("En Listas");
    EXPECT_EQ(clerk.field("Lista"), "1");
    // Passes over list 3 and, with ctrl+End, stops at 7 and not 9, because those rows belong to
    // product 200.
    clerk.press(F8);
    EXPECT_EQ(clerk.field("Lista"), "5");
    clerk.press(ctrl(End));
    EXPECT_EQ(clerk.field("Lista"), "7");
    clerk.clicks("Eliminar").acknowledges("No se borra").press(F7);
    EXPECT_EQ(clerk.field("Lista"), "5");
    clerk.press({F7, F7});
    EXPECT_EQ(clerk.field("Lista"), "1");
    // List 3 holds product 200 but not 100, so the key counts as new, and the row is inserted
    // beside the other product's.
    clerk.enters("3").reads("Insertar").enters("4");
    clerk.enters("5")
        .reads("Modificar")
        .clicks("Eliminar")
        .answers("Realmente desea eliminar estos datos?", Answer::Yes);
    EXPECT_THAT(stored(PRODPR, PRODPR.Cod_lista, PRODPR.Cod_prod, PRODPR.Upre_venta),
                ElementsAre("1 | 100 | 1", "3 | 100 | 4", "3 | 200 | 3", "7 | 100 | 7", "9 | 200 | 9"));
}

} // namespace

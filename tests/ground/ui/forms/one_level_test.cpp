/*
 * Exercises a form with a single level, mostly over a table of colours, by letting a scripted
 * operator type while the test checks the screen, the table and the reservations. It covers how
 * passing the key chooses between inserting and modifying, how browsing and deletion move through
 * the rows, and how a write fares when others have changed, removed or locked the row.
 * Interference comes from direct database calls made between keystrokes, from a second connection
 * or from a child process. Hooks and rules are set on the level before the form is opened.
 */
#include "ground/ui/field_view.hpp"
#include "ground/ui/forms/form_window.hpp"
#include "schema/code_tables.hpp"
#include "schema/maps.hpp"
#include "tests/support/child_process.hpp"
#include "tests/support/office/office_test.hpp"

#include <QWidget>

using testing::ElementsAre;

namespace {

// Stores colours 10, 20 and 30 under a form of three fields. The gaps between the codes leave room
// for new keys such as 15 and 25.
class OneLevel : public OfficeTest {
protected:
    OneLevel() {
        for (const int code : {10, 20, 30})
            put(code, "COLOR " + QString::number(code));
        colour.field("Código", COLOR.ColrCod);
        colour.field("Nombre", COLOR.ColrDes);
        // This field has no title of its own, so the message for a refused value names the column,
        // ColrRed, and not the label.
        colour.field("Rojo", COLOR.ColrRed).between(0, 255);
        // Deletion looks in this other table first and is refused while a row there uses the
        // colour. The test of a missing table relies on that query.
        colour.usedBy("Color en Mapa", MAPCOL.ColrCod2);
    }
    ~OneLevel() override { clerk.walksAway(); }

    void put(int code, const QString& name) { db.insert(COLOR, {{COLOR.ColrCod, code}, {COLOR.ColrDes, name}}); }
    ScriptedOperator& start() {
        return clerk.starts([this] { forms::edit(form, "TPrueba"); }).sees("Colores");
    }
    // An empty name leaves the trailing space in place, so a cleared form reads "0 ".
    QString shown() const { return clerk.field("Código") + " " + clerk.field("Nombre"); }
    QStringList colours() { return stored(COLOR, COLOR.ColrCod, COLOR.ColrDes); }
    // The reservation made for the check is a temporary and is released when the expression ends,
    // so asking does not keep the row.
    bool isFree(int code) { return db.reserve(COLOR, {code}).has_value(); }

    forms::Form form{office, "Colores", COLOR};
    forms::Level& colour = form.top();
};

TEST_F(OneLevel, TheModeFollowsTheKey) {
    start().reads("Modificar");
    EXPECT_EQ(shown(), "10 COLOR 10");

    // Passing the last field writes the record and clears the form. Names are stored in capitals.
    clerk.enters("15").reads("Insertar").enters("añil").enters("75");
    EXPECT_EQ(db.find(COLOR, 15).value()[COLOR.ColrDes], "AÑIL");
    EXPECT_EQ(shown(), "0 ");

    // With alt+C the written record stays on display and the cursor returns to the key, whereas
    // passing the last field clears the form.
    clerk.enters("20").reads("Modificar").types("verde").press(alt('C'));
    EXPECT_EQ(shown(), "20 VERDE");
    EXPECT_EQ(clerk.focus(), "Código");

    clerk.press(Enter).types("sin grabar").press(Esc).isDone();
    EXPECT_THAT(colours(), ElementsAre("10 | COLOR 10", "15 | AÑIL", "20 | VERDE", "30 | COLOR 30"));
}

TEST_F(OneLevel, TheClearedFormShowsAStoredRowZero) {
    // A cleared form stands on key 0. Since that row exists here, the form loads it and changes to
    // modifying.
    put(0, "NINGUNO");
    start().enters("5").press(alt('C')).reads("Modificar");
    EXPECT_EQ(shown(), "0 NINGUNO");
}

TEST_F(OneLevel, AFormMayClearToANewRowWhereOneIsStored) {
    put(0, "NINGUNO");
    // With this option the form stays on a new record after an insertion, even though row 0 is
    // stored.
    forms::Form blank(office, "Colores", COLOR, {.newAfterInsert = true});
    blank.top().field("Código", COLOR.ColrCod);
    blank.top().field("Nombre", COLOR.ColrDes);
    clerk.starts([&] { forms::edit(blank, "TPrueba"); }).sees("Colores");
    clerk.enters("5").enters("cinco").reads("Insertar");
    EXPECT_EQ(shown(), "0 ");
    // The key, once passed, still finds the stored row.
    clerk.press(Enter).reads("Modificar");
    EXPECT_EQ(shown(), "0 NINGUNO");
    EXPECT_THAT(colours(), ElementsAre("0 | NINGUNO", "5 | CINCO", "10 | COLOR 10", "20 | COLOR 20", "30 | COLOR 30"));
}

TEST_F(OneLevel, ARuleStopsTheWriteButNotTheWayBack) {
    start().press(Enter).enters("otro").enters("256").acknowledges("Campo ColrRed fuera de rango");
    EXPECT_EQ(clerk.focus(), "Rojo");
    // Going back out of the field is allowed with the bad value still in it, but the write checks
    // the field again.
    clerk.press(ShiftTab).press(alt('C')).acknowledges("fuera de rango");
    EXPECT_EQ(colours().front(), "10 | COLOR 10");
    clerk.enters("255");
    EXPECT_EQ(colours().front(), "10 | OTRO");
}

TEST_F(OneLevel, BrowsesInKeyOrderAndStopsAtTheEnds) {
    // A row with a negative key is never reached by browsing: both F7 and ctrl+Home stop at 10.
    put(-1, "OCULTO");
    start();
    const std::vector<std::pair<ui::Key, QString>> steps{{F7, "10"}, {F8, "20"}, {ctrl(End), "30"},
                                                         {F8, "30"}, {F7, "20"}, {ctrl(Home), "10"}};
    for (const auto& step : steps)
        EXPECT_EQ(clerk.press(step.first).field("Código"), step.second);

    // Code 25 is not stored, yet the previous row is found from its place in key order, which
    // gives 20.
    clerk.enters("25").reads("Insertar").clicks("Anterior").reads("Modificar");
    EXPECT_EQ(shown(), "20 COLOR 20");
}

TEST_F(OneLevel, AsksBeforeDiscardingChanges) {
    start().press(Enter).types("cambio").press(F8).answers("¿Descarta modificaciones? (S/N)", Answer::No);
    // Answering No brings back key 10 with its typed name. Row 10 remains reserved, and 30 is not
    // left reserved by the attempt.
    clerk.enters("30").answers("¿Descarta", Answer::No);
    EXPECT_EQ(shown(), "10 CAMBIO");
    EXPECT_FALSE(isFree(10));
    EXPECT_TRUE(isFree(30));

    // Answering Yes drops the change, shows 30 and releases 10.
    clerk.press(ShiftTab).enters("30").answers("¿Descarta", Answer::Yes);
    EXPECT_EQ(shown(), "30 COLOR 30");
    EXPECT_TRUE(isFree(10));
}

TEST_F(OneLevel, KeepsANewRowWhenItsKeyIsPassedAgain) {
    // Passing the same key again must not load or clear the record, or the typed name would be
    // lost.
    start().enters("5").types("nuevo").press({ShiftTab, Enter});
    EXPECT_EQ(shown(), "5 NUEVO");
}

TEST_F(OneLevel, DeletesBehindItsChecksAndTheQuestion) {
    db.insert(MAPCOL, {{MAPCOL.ColrCod2, 10}});
    start().clicks("Eliminar").acknowledges("Eliminación no válida, hay información en Color en Mapa");

    // The question is closed without a Yes, so the row stays, but the typed change is gone and the
    // stored name is back.
    clerk.press({F8, Enter}).types("cambio").clicks("Eliminar").acknowledges("Realmente desea eliminar estos datos?");
    EXPECT_EQ(shown(), "20 COLOR 20");
    // After a deletion the form moves on to the next row, 20 to 30. After the last row it offers a
    // new record, on which the command does nothing.
    clerk.clicks("Eliminar").answers("Realmente", Answer::Yes);
    EXPECT_EQ(shown(), "30 COLOR 30");
    clerk.clicks("Eliminar").answers("Realmente", Answer::Yes).reads("Insertar").clicks("Eliminar").sees("Colores");
    EXPECT_THAT(colours(), ElementsAre("10 | COLOR 10"));
}

TEST_F(OneLevel, NeverDeletesAnotherRowThanTheOneAskedFor) {
    // The key is typed but not passed, so the record on display is still 10. The command goes by
    // the typed 15 and leaves 10 alone.
    start().types("15").clicks("Eliminar").acknowledges("No se encontró el registro").reads("Insertar");
    EXPECT_EQ(shown(), "15 ");
    clerk.press(ctrl(Home)).press(F8);
    // Removes the row while it is on display. The form must report that and not go on to 30.
    db.from(COLOR).key(20).remove();
    clerk.clicks("Eliminar").acknowledges("No se encontró el registro").reads("Insertar");
    EXPECT_EQ(shown(), "20 ");
    EXPECT_THAT(colours(), ElementsAre("10 | COLOR 10", "30 | COLOR 30"));

    // Gone while the question was open: nothing left to do, and nothing to say.
    clerk.enters("30").clicks("Eliminar").sees("Realmente");
    db.from(COLOR).key(30).remove();
    clerk.answers("Realmente", Answer::Yes).sees("Colores");
    EXPECT_THAT(colours(), ElementsAre("10 | COLOR 10"));
}

TEST_F(OneLevel, AFormMayGoQuietOverADeletionThatFindsNothing) {
    // With this option the missing row brings no message, and the form just changes to a new
    // record.
    forms::Form quiet(office, "Colores", COLOR, {.quietWhenGone = true});
    quiet.top().field("Código", COLOR.ColrCod);
    quiet.top().field("Nombre", COLOR.ColrDes);
    clerk.starts([&] { forms::edit(quiet, "TPrueba"); }).sees("Colores").types("15").clicks("Eliminar");
    clerk.sees("Colores").reads("Insertar").press(Esc).isDone();
}

TEST_F(OneLevel, SaysSoWhenAWriteMeetsWhatOthersDid) {
    start().enters("5").types("mío");
    // Someone else takes the key between typing and writing. The insertion fails, the other row
    // keeps its name and the typed values stay on the screen.
    put(5, "AJENO");
    clerk.press(alt('C')).acknowledges("Ya existe el registro");
    EXPECT_EQ(shown(), "5 MÍO");

    clerk.press({F8, Enter}).types("tarde");
    // Now the row being modified disappears. The write must not insert it again.
    db.from(COLOR).key(10).remove();
    clerk.press(alt('C')).acknowledges("No se encontró el registro");
    EXPECT_EQ(shown(), "10 TARDE");
    EXPECT_EQ(colours().front(), "5 | AJENO");
}

TEST_F(OneLevel, LeavesAloneTheColumnsThatItDidNotChange) {
    start().press(Enter).types("nuevo");
    // Changes two other columns after the form has read the row. Writing back every column would
    // undo both, so only the changed name may be sent.
    db.from(COLOR).key(10).update({{COLOR.ColrRed, 7}, {COLOR.ColrAbrv, "AB"}});
    clerk.press(alt('C'));
    EXPECT_EQ(stored(COLOR, COLOR.ColrDes, COLOR.ColrRed, COLOR.ColrAbrv).front(), "NUEVO | 7 | AB");
}

TEST_F(OneLevel, ARecordBeingEditedIsReservedAgainstOtherProcessesButStopsNoWriter) {
    // The child works over its own connection. Its sends and receives pair up in order with those
    // of the test below, and changing one side alone would leave both waiting.
    ChildProcess other([&](const Channel& test) {
        db::Database theirs(scratch.source());
        std::optional<db::Reservation> held = theirs.reserve(COLOR, {20});
        test.send("held");
        test.receive();
        held.reset();
        const bool refused = !theirs.reserve(COLOR, {10});
        // The update has to reach all three rows, including the one that the form holds: a
        // reservation turns away other reservations, not writes.
        test.send(refused && theirs.from(COLOR).update({{COLOR.ColrBlue, 1}}) == 3 ? "refused, and wrote" : "?");
        test.receive();
        test.send(theirs.reserve(COLOR, {10}) ? "free" : "still held");
    });
    // Waits until the child really holds row 20 before the form tries to open it.
    ASSERT_EQ(other.receive(), "held");
    start().enters("20").acknowledges("Registro reservado por otro");
    EXPECT_EQ(clerk.focus(), "Código");
    clerk.clicks("Eliminar").acknowledges("Registro reservado por otro").enters("10");
    other.send("try");
    EXPECT_EQ(other.receive(), "refused, and wrote");
    // Closing the form releases row 10, which the child then manages to reserve.
    clerk.press(Esc).isDone();
    other.send("again");
    EXPECT_EQ(other.receive(), "free");
}

TEST_F(OneLevel, AWriteThatMeetsALockKeepsTheTypedValues) {
    start().press(Enter).types("nuevo");
    {
        db::Database theirs(scratch.source());
        // The open transaction keeps row 10 locked until the end of the block. It is never
        // committed, so the lock goes there and the second alt+C can write the typed name.
        const db::Transaction unfinished(theirs);
        theirs.from(COLOR).key(10).update({{COLOR.ColrBlue, 1}});
        clerk.press(alt('C')).acknowledges("Registro reservado por otro");
    }
    clerk.press(alt('C'));
    EXPECT_EQ(colours().front(), "10 | NUEVO");
}

TEST_F(OneLevel, AMissingTableStopsTheCommandAndNotTheProgram) {
    // The observer sees the SQL text and throws for statements that name MAPCOL, which makes the
    // check before a deletion fail as if the table were missing.
    db.observe([](std::string_view sql) {
        if (QString::fromUtf8(sql).contains("MAPCOL", Qt::CaseInsensitive))
            throw db::MissingTable("208", "no MAPCOL");
    });
    start().clicks("Eliminar").acknowledges("Error:  208. The text for the message is: \"no MAPCOL\"");
    // Now any statement fails, so not even the key can be looked up, and the cursor stays on it.
    db.observe([](std::string_view) { throw db::MissingTable("208", "no COLOR"); });
    clerk.enters("20").acknowledges("no COLOR");
    EXPECT_EQ(clerk.focus(), "Código");
    // The observer must be removed before the test reads the table itself, or that query would
    // throw too.
    db.observe({});
    EXPECT_EQ(colours().size(), 3);
    EXPECT_THROW(db.execSQL("SELECT * FROM nowhere"), db::MissingTable);
}

TEST_F(OneLevel, WhatIsOnlyShownMayDependOnWhatTheRowBroughtIn) {
    QString brought;
    // This hook has to run before the value of "Eco" is computed; otherwise the field would show
    // the text of the row before.
    colour.onShow([&] { brought = colour[COLOR.ColrDes] + " Y MÁS"; });
    colour.shown("Eco", COLOR.ColrDes, [&] { return brought; });
    start();
    EXPECT_EQ(clerk.field("Eco"), "COLOR 10 Y MÁS");
    EXPECT_EQ(clerk.press(F8).field("Eco"), "COLOR 20 Y MÁS");
}

TEST_F(OneLevel, AMissingTableAfterAWriteIsToldAndTheWriteStands) {
    // Throws once the row is already written, so the message must neither undo the change nor
    // close the form.
    colour.afterWrite([](forms::Mode) { throw db::MissingTable("208", "no STKDEP"); });
    start().press(Enter).types("otro").press(alt('C')).acknowledges("no STKDEP").sees("Colores");
    EXPECT_EQ(colours().front(), "10 | OTRO");
    clerk.enters("20").reads("Modificar");
}

TEST_F(OneLevel, HelpNamesTheKeysAndF2TheProgram) {
    start().doesNotRead("TPrueba").press(F2).reads("TPrueba");
    clerk.press(F1).sees("Ayuda: Colores").reads("Va al Registro Anterior").press(Esc).sees("Colores");
}

} // namespace

TEST_F(OneLevel, ADropDownCheckedOnPickRunsItsRuleAtOnce) {
    db.insert(MAPA, {{MAPA.MapaCod, 1}, {MAPA.MapaTipo, MapKind::Scale}});
    forms::Form maps(office, "Mapa", MAPA);
    forms::Level& map = maps.top();
    map.field("Mapa", MAPA.MapaCod);
    QStringList picked;
    // The rule runs when the value is picked and again when the field is passed, so one choice
    // adds two entries to the list.
    map.choice("Tipo", MAPA.MapaTipo, {{"S", "Simple"}, {"E", "Escala"}}).checkedOnPick().rule([&] {
        picked << map.value(MAPA.MapaTipo).toString();
        return true;
    });
    clerk.starts([&] { forms::edit(maps, "TPrueba"); }).sees("Mapa").press(Enter).types("S");
    EXPECT_THAT(picked, ElementsAre("S"));
    clerk.press(Enter);
    EXPECT_THAT(picked, ElementsAre("S", "S"));
    EXPECT_EQ(db.find(MAPA, 1).value()[MAPA.MapaTipo], MapKind::Simple);
    clerk.press(Esc).isDone();
}

// The window gives a form more room on a wider display than the scale of its type: a long text at the end of its line
// takes it.
TEST_F(OneLevel, ALongTextTakesTheRestOfItsLineAtEverySize) {
    start();
    const ui::Control* name = &colour.entries().at(1).field();
    // Looks the widget up afresh for each display size, matching it by the control it shows. A
    // result of 0 means none was found, and the assertion on the narrow width catches that before
    // it is used as a divisor.
    const auto widthOfName = [&] {
        for (const QWidget* widget : desk.window().findChildren<QWidget*>()) {
            if (const auto* view = dynamic_cast<const ui::FieldView*>(widget); view && view->control() == name)
                return view->width();
        }
        return 0;
    };
    clerk.display({1024, 768});
    const double narrow = widthOfName();
    clerk.display({1920, 1080});
    const double wide = widthOfName();
    ASSERT_GT(narrow, 0);
    // The type grows by 1080 / 768, about 1.41, so the field has to widen by more than about 1.51
    // times to show that it took extra room.
    const double typeScale = 1080.0 / 768;
    EXPECT_GT(wide / narrow, typeScale + 0.1) << narrow << " and " << wide;
    clerk.press(Esc).isDone();
}

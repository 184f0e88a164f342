/*
 * Runs a selection list over a table of units through a scripted operator and checks the value
 * that it hands back. The prompt is built, shown and destroyed inside the callback given to the
 * operator, and its result goes into a member that the test reads once the operator is done.
 * Filters narrow the list, and adding goes through a hook that the test supplies.
 */
#include "ground/ui/forms/prompt.hpp"
#include "schema/code_tables.hpp"
#include "tests/support/office/office_test.hpp"

using testing::ElementsAre;

namespace {

class SelectionPrompt : public OfficeTest {
protected:
    SelectionPrompt() {
        put(1, "KILO");
        put(2, "LITRO");
        put(3, "MEDIO KILO");
    }

    void put(int code, const QString& name) {
        db.insert(MEDIDA, {{MEDIDA.Cod_medida, code}, {MEDIDA.Des_medida, name}});
    }

    ScriptedOperator& start() {
        return clerk
            .starts([this] {
                forms::Prompt prompt(office, "Medidas", "WPrueba", MEDIDA);
                prompt.from("Código >=", MEDIDA.Cod_medida);
                prompt.beginning("Nombre ::", MEDIDA.Des_medida);
                prompt.column("Código", MEDIDA.Cod_medida);
                prompt.detail("Nombre completo", MEDIDA.Des_medida);
                // The comma expression stores the row and then returns true. Code 0 sorts ahead of
                // the others.
                prompt.onAdd([this] { return put(0, "NUEVA"), true; });
                picked = prompt.pick(MEDIDA.Cod_medida);
            })
            .sees("Medidas");
    }

    std::optional<int> picked;
};

TEST_F(SelectionPrompt, ThatAddsNothingOnlyReadsItsListAgainFromTheMenu) {
    clerk.starts([this] {
        forms::Prompt prompt(office, "Medidas", "WPrueba", MEDIDA);
        prompt.column("Código", MEDIDA.Cod_medida);
        prompt.addsNothing();
        picked = prompt.pick(MEDIDA.Cod_medida);
    });
    clerk.sees("Medidas").press(F6);
    EXPECT_THAT(clerk.rows(), ElementsAre("1", "2", "3"));
    put(4, "GRAMO");
    // The row stored meanwhile shows up only now, when the menu command reads the list again.
    clerk.press(alt('A')).sees("Acciones").picks("Agregar");
    EXPECT_THAT(clerk.rows(), ElementsAre("1", "2", "3", "4"));
    clerk.press(Esc).isDone();
}

TEST_F(SelectionPrompt, GivesTheRowConfirmedOrNothing) {
    start().press({F8, Tab, Enter}).isDone();
    EXPECT_EQ(picked, 2);
    // Leaving with Esc gives no value, even though the list stood on a row.
    start().press({ctrl(End), Esc}).isDone();
    EXPECT_EQ(picked, std::nullopt);
}

TEST_F(SelectionPrompt, FiltersApplyTogetherWhenTheListIsEntered) {
    // The leading % lets the text match anywhere before "kilo", so MEDIO KILO is found as well as
    // KILO.
    start().press(ShiftTab).enters("%kilo");
    EXPECT_THAT(clerk.rows(), ElementsAre("1", "3"));
    // Entering the code only moves to the next filter, so the list is unchanged. F5 then applies
    // both conditions: 1 is below 2, LITRO fails on the name, and 3 is left.
    clerk.press({ShiftTab, ShiftTab}).enters("2");
    EXPECT_THAT(clerk.rows(), ElementsAre("1", "3"));
    EXPECT_THAT(clerk.press(F5).rows(), ElementsAre("3"));

    clerk.types("li").press(alt('C')).isDone();
    EXPECT_EQ(picked, 3);
}

TEST_F(SelectionPrompt, ConfirmingAnEmptyListGivesZero) {
    start().press(ShiftTab).enters("kilos");
    EXPECT_EQ(clerk.status(), "No hay registros que cumplan la condición");
    // Confirming with no rows gives 0, which differs from the empty result of Esc.
    clerk.press(Enter).isDone();
    EXPECT_EQ(picked, 0);
}

TEST_F(SelectionPrompt, ADetailFollowsTheRowThatTheListStandsOn) {
    start().reads("KILO").doesNotRead("LITRO").press(Down).reads("LITRO").press(Down).reads("MEDIO KILO");
    clerk.press(Esc).isDone();
}

TEST_F(SelectionPrompt, HelpNamesEveryKey) {
    start().press(F1).sees("Ayuda: Medidas").reads("Mayús+Tab").reads("Va a la fila siguiente");
    clerk.press(Esc).sees("Medidas").press(Esc).isDone();
}

TEST_F(SelectionPrompt, StartsAgainAfterAdding) {
    // The list stood on its second row, but after adding it starts from the top, where the new
    // code 0 is.
    start().press({Down, F6});
    EXPECT_EQ(clerk.currentRow(), "0");
}

} // namespace

/*
 * Checks how entry fields treat keystrokes and how a focus chain decides when their rules run. The
 * Fields tests put fields on a screen, open it through the scripted person, then compare the shown
 * text, the message strip and the stored value. The Rules tests need no desk: they call the chain
 * directly and read the order of checks from a string that the rules append to. Fields are
 * declared before the screen or chain that refers to them, so they outlive it.
 */
#include "tests/ground/ui/desk_test.hpp"

#include <QTemporaryDir>

namespace {

using Fields = DeskTest;

TEST_F(Fields, MasksTakeWhatFitsAndRefuseTheRest) {
    ui::NumberField amount("Importe", 4, 2);
    ui::NumberField code("Código", 3);
    ui::TextField name("Nombre", 5, ui::Letters::Capitals);
    ui::DateField date("Fecha");
    ui::TimeField time("Hora");
    ui::PasswordField password("Clave", 8);
    // The sign takes one of the four places before the comma, so "-12345" keeps three digits and
    // shows "-123,00". In "123456,789" the 5 and 6 are refused, the comma is still taken, and the
    // 9 is one decimal too many. The field without decimals drops the comma and carries on to
    // "123".
    const struct {
        ui::Field& field;
        const char* typed;
        const char* shown;
    } cases[] = {
        {amount, "1234.5", "1.234,50"}, {amount, "123456,789", "1.234,78"},
        {amount, "-12345", "-123,00"},  {amount, ",5", "0,50"},
        {amount, "1x2-", "12,00"},      {code, "12,345", "123"},
        {name, "ñandúes", "ÑANDÚ"},     {date, "010239", "01/02/39"},
        {date, "1/2/2024", "01/02/24"}, {time, "930", "93:0"},
        {time, "0930", "09:30"},        {password, "abc", "***"},
    };
    for (const auto& entry : cases) {
        // Each pass gets a new screen but the fields are reused, so typing has to replace what the
        // previous case left behind.
        ui::Screen screen = dialog("Campo");
        screen.content(entry.field);
        opens(screen).types(entry.typed);
        EXPECT_EQ(person.field(entry.field.label()), entry.shown) << entry.typed;
        person.press(Esc).isDone();
    }
    EXPECT_EQ(password.value(), "abc");
    // Holds the last date case, "1/2/2024": day first, shown with a two-digit year. Cases added
    // after it for this field would change the result.
    EXPECT_EQ(date.value(), QDate(2024, 2, 1));
}

// Numbers are typed as they are shown, 1.250,50, and a lone point is still the decimal sign. Where a point could only
// separate thousands of a number whose comma is missing, the number is refused, never read as another.
TEST_F(Fields, APointBeforeThreeDigitsAndACommaSeparatesThousands) {
    // The number of decimals decides what "1.250" means. With two, three digits after the point
    // can only be thousands, so it is refused; with four, it reads as 1.25.
    ui::NumberField amount("Importe", 9, 2);
    ui::NumberField price("Precio", 8, 4);
    const struct {
        ui::NumberField& field;
        const char* typed;
        const char* shown;
        std::optional<Decimal> read; ///< nothing for a number that holds the focus
    } cases[] = {
        {amount, "1.250,50", "1.250,50", 1250.50_dec},
        {amount, "-1.250,5", "-1.250,50", -1250.50_dec},
        {amount, "12.345.678,9", "12.345.678,90", 12345678.90_dec},
        {amount, "1.250.000", "1.250.000,00", 1250000_dec},
        {amount, "12.5", "12,50", 12.5_dec},
        {amount, "1.", "1,00", 1_dec},
        {amount, "1.250", "1.250", std::nullopt},
        {amount, "1.250.00", "1.250.00", std::nullopt},
        {amount, "1.25,5", "1.255", std::nullopt},       // the comma after two digits is refused
        {amount, "1234.567,8", "1.234,56", 1234.56_dec}, // a point after four digits is the decimal sign
        {price, "1.250", "1,2500", 1.25_dec},
        {price, "1.250,5", "1.250,5000", 1250.5_dec},
        {price, "-49,90", "-49,9000", -49.9_dec},
    };
    for (const auto& entry : cases) {
        ui::Screen screen = dialog("Campo");
        screen.content(entry.field);
        opens(screen).types(entry.typed);
        EXPECT_EQ(person.field(entry.field.label()), entry.shown) << entry.typed;
        // Enter is what has the number judged. A refused one keeps the dialog open, hence the Esc
        // in that branch.
        person.press(Enter);
        if (entry.read) {
            person.isDone();
            EXPECT_EQ(entry.field.value(), *entry.read) << entry.typed;
        } else {
            EXPECT_THAT(person.strip(), HasText("Número inválido")) << entry.typed;
            person.press(Esc).isDone();
        }
    }
}

TEST_F(Fields, TypingReplacesTheTextEvenAfterTheWindowIsActivated) {
    ui::TextField name("Nombre", 10);
    name.set("ROOT");
    ui::Screen screen = dialog("Usuario");
    screen.content(name);
    const QTemporaryDir folder;
    // The snapshot comes between opening and typing on purpose. Ten places would have room for
    // "ROOTANA", so a lost selection would show in the value.
    opens(screen).snapshot(folder.filePath("shown.png")).types("ANA");
    EXPECT_EQ(name.value(), "ANA");
}

TEST_F(Fields, AnImpossibleDateHoldsTheFocus) {
    ui::DateField date("Fecha");
    ui::Screen screen = dialog("Día");
    screen.content(date);
    // 31 February is refused on Enter and the field keeps the focus, so the next entry replaces
    // it. 29 February passes because 2024 is a leap year.
    opens(screen).enters("310224");
    EXPECT_EQ(person.strip(), "Fecha inválida");
    person.enters("290224").isDone();
    EXPECT_EQ(date.value(), QDate(2024, 2, 29));
}

TEST_F(Fields, AMomentIsTypedToTheMinuteAndKeepsWhatTheProgramGaveIt) {
    ui::DateTimeField moment("Fecha");
    const QDateTime given(QDate(1999, 12, 31), QTime(23, 59, 30));
    moment.set(given);
    ui::Screen screen = dialog("Momento");
    screen.content(moment);
    opens(screen);
    EXPECT_EQ(person.field("Fecha"), "31/12/99 23:59");
    // Enter without typing must not rebuild the value from the shown text, which has no seconds:
    // the given 30 would be lost.
    person.press(Enter).isDone();
    EXPECT_EQ(moment.value(), given);

    opens(screen).enters("3102241030");
    EXPECT_EQ(person.strip(), "Fecha inválida");
    person.enters("2902241030").isDone();
    EXPECT_EQ(moment.value(), QDateTime(QDate(2024, 2, 29), QTime(10, 30)));
}

TEST_F(Fields, ChoicesAndChecksWorkFromTheKeyboard) {
    ui::ChoiceField bank("Emisor", {{7, "BROU"}, {9, "ITAU"}, {4, "SCOTIA"}});
    ui::CheckField crossed("Cruzado");
    ui::Screen screen = dialog("Cheque");
    screen.content(ui::Form{bank, crossed});
    opens(screen).press(Down);
    EXPECT_EQ(bank.integer(), 9);
    person.types("s");
    EXPECT_EQ(bank.integer(), 4);
    // Space on the choice opens its list, and on the check ticks it. The first Enter moves from
    // one to the other and the last closes the dialog.
    person.press(Space).sees("Emisor").picks("BROU").press({Enter, Space, Enter}).isDone();
    EXPECT_EQ(bank.integer(), 7);
    EXPECT_TRUE(crossed.value());
}

TEST_F(Fields, AStoredCodeThatNoChoiceHasShowsNoneAndStaysUntilOneIsPicked) {
    ui::ChoiceField bank("Emisor", {{7, "BROU"}, {9, "ITAU"}});
    // A code that matches comes first, so the unknown 5 must clear an existing choice and not
    // merely leave an empty field empty.
    bank.setCell(Value(QString("9")));
    bank.setCell(Value(QString("5")));
    EXPECT_EQ(bank.index(), -1);
    EXPECT_EQ(bank.integer(), 5);
    EXPECT_EQ(bank.shownText({}), "");
    ui::Screen screen = dialog("Cheque");
    screen.content(ui::Form{bank});
    opens(screen).press(Enter).isDone();
    EXPECT_EQ(bank.integer(), 5);
    opens(screen).press({Down, Enter}).isDone();
    EXPECT_EQ(bank.integer(), 7);
}

class Rules : public testing::Test {
protected:
    Rules() {
        for (ui::TextField* field : {&a, &b, &c, &d}) {
            chain.add(*field);
            // Each rule logs its label before answering, so a refusing field appears in the log
            // too.
            field->rule([this, field] {
                ran += field->label();
                return field != refusing;
            });
        }
        chain.restart();
    }

    ui::TextField a{"a", 1}, b{"b", 1}, c{"c", 1}, d{"d", 1};
    ui::FocusChain chain;
    QString ran;
    const ui::Field* refusing = nullptr;
};

TEST_F(Rules, ForwardRunsEveryRulePassedOverAndBackRunsNone) {
    chain.moveTo(d);
    EXPECT_EQ(ran, "abc");
    chain.moveTo(b);
    EXPECT_EQ(ran, "abc");
    // Validation starts at b, the current field, and runs through d. The rule of a passed earlier
    // and is not run again.
    EXPECT_TRUE(chain.validate());
    EXPECT_EQ(ran, "abcbcd");
}

TEST_F(Rules, AVisitChecksNothingAndLeavesWhatItPassedToTheNextMoveForward) {
    chain.visit(d);
    EXPECT_EQ(chain.current(), &d);
    EXPECT_EQ(ran, "");
    chain.visit(b);
    EXPECT_EQ(ran, "");
    // Here a is checked although the focus is on b, because the visits went past it unchecked.
    EXPECT_TRUE(chain.validate());
    EXPECT_EQ(ran, "abcd");
}

TEST_F(Rules, ARefusalTakesTheFocusOrGivesItToTheNearestEnabledFieldBefore) {
    refusing = &c;
    EXPECT_FALSE(chain.moveTo(d));
    EXPECT_EQ(chain.current(), &c);

    c.enable(false);
    // The rule of c still counts while c is disabled, but c cannot take the focus, so the refusal
    // lands on b.
    c.checkWhileDisabled();
    chain.restart();
    EXPECT_FALSE(chain.validate());
    EXPECT_EQ(chain.current(), &b);
}

TEST_F(Rules, ARuleMayDisableWhatFollowsOrMoveTheFocusItself) {
    // These handlers take the place of the fixture's rules for a and c, which is why nothing is
    // logged. The rule of b is skipped once b is disabled, and d is never reached.
    a.onLeave([&] { b.enable(false); });
    c.onLeave([&] { chain.jumpTo(a); });
    chain.next();
    EXPECT_EQ(chain.current(), &c);
    // No rule refuses here; the jump made while leaving c is enough to make validation fail.
    EXPECT_FALSE(chain.validate());
    EXPECT_EQ(chain.current(), &a);
    EXPECT_EQ(ran, "");
}

} // namespace

namespace {

TEST_F(Fields, AMemoInsertsWhereTheCursorStandsAndKeepsItsTextWhole) {
    ui::MemoField memo("Texto", 100);
    memo.setText("uno\ndos  ");
    ui::Screen screen = panel("Memo");
    screen.content(memo);
    screen.key(ui::F4, [&] { memo.insert("[7]"); });
    // Down and Right put the cursor after the "d" of the second line. Each insertion leaves it
    // behind the new text, so "x" falls between the two marks, and the two trailing spaces
    // survive.
    opens(screen).press({Down, Right}).press(F4).types("x").press(F4);
    EXPECT_EQ(memo.text(), "uno\nd[7]x[7]os  ");
    person.press(Esc).isDone();
}

} // namespace

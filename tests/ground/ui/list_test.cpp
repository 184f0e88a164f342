/*
 * Drives a list widget through a scripted operator and compares what the list holds, shows and
 * paints. The fixture's source makes numbered notes from the "Desde" filter up to `last`, so a
 * test shapes the data by changing `last`, before opening or while the screen runs. The source
 * also records the limit of each load, which lets a test count loads or prove that none happened.
 * The last test builds its own desk and list to check a layout with too little room.
 */
#include "tests/ground/ui/desk_test.hpp"

#include "ground/ui/theme.hpp"

#include <QScrollBar>

namespace {

struct Note {
    int number;
    Decimal worth;
    int count = 0;
};

class Lists : public DeskTest {
protected:
    Lists() {
        list.source([this](int limit) {
            limits.push_back(limit);
            std::vector<Note> notes;
            // An empty or zero filter starts at 1, and the limit caps the rows made. Worth cycles
            // with the number: 3 gives 0, 4 gives 1.000 and 5 gives 2.000.
            for (int number = std::max(from.integer(), 1); number <= last && std::ssize(notes) < limit; ++number)
                notes.push_back({number, Decimal(1000) * (number % 3)});
            return notes;
        });
        list.column("Número", &Note::number);
        list.column("Valor", &Note::worth);
        list.filters({&from});
        screen.content(ui::Column{from, list});
    }

    int last = 4;
    // One entry per call of the source, so its size is the number of loads so far.
    std::vector<int> limits;
    ui::NumberField from{"Desde", 5};
    ui::List<Note> list;
    ui::Screen screen = panel("Billetes");
};

TEST_F(Lists, LeavingAChangedFilterReloadsAndAnEmptyLoadSaysSo) {
    opens(screen).types("9");
    EXPECT_EQ(list.count(), 4);
    // Typing 9 alone left the four rows in place; leaving the field reloads, and no number from 9
    // to 4 exists.
    EXPECT_EQ(person.press(Enter).status(), "No hay registros que cumplan la condición");
    person.press(ShiftTab).enters("3");
    EXPECT_THAT(person.rows(), ElementsAre("3 | 0,00", "4 | 1.000,00"));
    EXPECT_EQ(person.status(), "");
    person.press({ShiftTab, Enter});
    // The three loads are the opening, the 9 and the 3. Passing through the filter again without
    // changing it adds none.
    EXPECT_EQ(limits.size(), 3U);
}

TEST_F(Lists, RowsAddedOnTopAndKeysTypedBesideLeaveNoTraceOfTheFormerPicture) {
    last = 30;
    list.keepOrder();
    list.toneBy([](const Note& note) { return note.number % 5 == 0 ? ui::Tone::Struck : ui::Tone::Normal; });
    screen.key(F2, "Agregar", [&] { list.prepend({++last, Decimal(7)}); });
    // Keeps the number of the top row and changes its worth, so the repainted row differs in one
    // cell.
    screen.key(F3, "Cambiar", [&] { list.replace(0, {list.at(0).number, Decimal(8)}); });
    opens(screen);
    person.display({1024, 768});
    const std::vector<std::vector<ui::Key>> steps{{character('1')}, {F2}, {character('2'), F2}, {F3},
                                                  {Down},           {F2}, {Down, Down},         {F3}};
    // The picture is compared after each step, because a stale patch left by one step could be
    // painted over by the next.
    for (size_t step = 0; step < steps.size(); ++step) {
        for (const ui::Key key : steps[step])
            person.press(key);
        person.display({1024, 768});
        EXPECT_TRUE(person.seesWhatAFreshPaintingShows()) << "after step " << step;
    }
    // F2 is pressed three times, taking `last` from 30 to 33, and the final F3 rewrites that top
    // row with 8.
    EXPECT_EQ(person.rows().front(), "33 | 8,00");
}

TEST_F(Lists, AScrollBarLooksAsTheThemeDressesOne) {
    last = 300;
    opens(screen).press(Enter);
    const auto shown = [this] { return desk.window().grab().toImage().convertToFormat(QImage::Format_RGB32); };
    for (const QSize size : {QSize(1024, 768), QSize(1920, 1080)}) {
        for (const ui::Key key : {ctrl(Home), PageDown, ctrl(End)}) {
            person.press(key).display(size);
            QScrollBar* const bar = desk.window().findChild<QScrollBar*>();
            ASSERT_TRUE(bar && bar->isVisible());
            QScrollBar dressed(bar->orientation(), bar->parentWidget());
            ui::Theme(size).dressScrollBars(*bar->parentWidget());
            // The range must come before the value: a new QScrollBar spans 0 to 99 and setValue
            // clamps, so a position of 250 would end up as 99.
            dressed.setRange(bar->minimum(), bar->maximum());
            dressed.setPageStep(bar->pageStep());
            dressed.setValue(bar->value());
            dressed.setGeometry(bar->geometry());
            const QImage painted = shown();
            bar->hide();
            // A child made under a visible parent stays hidden until shown, so the first picture
            // has the list's own bar and the second has this one in the same place.
            dressed.show();
            EXPECT_EQ(painted, shown()) << "at " << size.width() << " after " << ui::keyName(key).toStdString();
            bar->show();
        }
    }
}

TEST_F(Lists, ALargeTableIsReadOnlyWhenTheOperatorGoesThatFarAndStopsAtTheLimit) {
    last = 20'000;
    list.loadOnDemand();
    opens(screen);
    // With loading on demand, opening the screen does not call the source at all.
    EXPECT_TRUE(limits.empty());
    person.press({Enter, PageDown});
    EXPECT_LT(list.count(), 1000);
    person.press(ctrl(End)).acknowledges("Número de lineas excedió el límite de10000").press({F7, F8});
    // The source could give 20'000 rows, but the jump to the end stops on row 10'000 once the
    // message is acknowledged.
    EXPECT_EQ(list.current()->number, 10'000);
    person.sees("Billetes");
}

TEST_F(Lists, ReloadingKeepsTheRowNumberWhileItExists) {
    list.onChoose([&](const Note&) {
        --last;
        list.reloadKeepingRow();
    });
    opens(screen).picks("3 |");
    // Picking also chooses the row, so `last` is already 3 here and index 2 still exists. The
    // Enter below lowers it to 2, index 2 is gone, and the list falls back to the first row.
    EXPECT_EQ(list.currentRow(), 2);
    person.press(Enter);
    EXPECT_EQ(list.currentRow(), 0);
}

TEST_F(Lists, AHeadingSortsBothWaysAndOpensTheMenu) {
    int exported = 0;
    desk.onHeadingMenu([&](ui::ListModel& model) { exported = model.count(); });
    last = 300;
    opens(screen).clicksFirstHeading().clicksFirstHeading();
    // The source delivers 300 last, so finding it current after two clicks shows the order was
    // reversed.
    EXPECT_EQ(list.current()->number, 300);
    person.clicksFirstHeading(Qt::RightButton);
    EXPECT_EQ(exported, 300);
}

TEST_F(Lists, AnEditedCellIsStoredOnEnterOnArrowsAndBeforeACommand) {
    ui::NumberField count("", 4);
    list.editable("Cantidad", &Note::count, count, [&](Note& note) {
        // Returning false refuses the value and keeps the operator on the same cell; the note is
        // left untouched.
        if (count.integer() < 0)
            return false;
        note.count = count.integer();
        return true;
    });
    screen.key(F10, "Continuar", [&] { screen.accept(); });
    screen.focus(list);
    // Enter stores 5 in the first note, -1 is refused in the second and replaced by 7, which Down
    // stores, and F10 stores 12 before the screen accepts. The fourth note keeps its 0.
    opens(screen).enters("5").enters("-1").types("7").press(Down).types("12").press(F10).isDone();
    std::vector<int> counts;
    for (const Note& note : list.records())
        counts.push_back(note.count);
    EXPECT_THAT(counts, ElementsAre(5, 7, 12, 0));
}

/// A crowded screen at the smallest display: the room left beside a fixed block is short of what its form and list
/// would like.
TEST(Crowding, LabelsFoldValuesStayWholeAndColumnsGiveUpWhatTheyDoNotShow) {
    ManualClock clock{QDateTime({2024, 3, 15}, {10, 0})};
    // The comma operator runs ensureApplication() before the desk is built and then passes the
    // clock on, since widgets need an existing application.
    ui::Desk desk{(ensureApplication(), clock), "Noctar", tillNumbers};
    ScriptedOperator person{desk, clock};

    ui::NumberField tax("Impuesto Ventas Predeterminado", 3);
    ui::NumberField section("Elaboración / Sección", 3);
    ui::TextField sectionName("", 30);
    sectionName.set("SIN SECCIÓN");
    sectionName.enable(false);
    ui::List<Note> notes;
    notes.source([] { return std::vector<Note>{{101, Decimal(12), 3}, {143, Decimal(7), 1}}; });
    notes.column("Número", &Note::number).width(12);
    notes.column("Descuento", &Note::worth).width(12);
    notes.column("Pendiente", &Note::count).width(12);
    notes.column("Leyenda", [](const Note& note) { return "TARJETA " + QString::number(note.count); }).width(40);

    ui::Screen screen(desk, "Apretado", ui::Screen::Shape::Panel);
    screen.content(ui::Row{ui::gap().width(560), ui::Column{ui::Form{tax, ui::Row{section, sectionName}}, notes}});
    person.starts([&] { screen.run(); }).sees("Apretado").display({1024, 768});
    EXPECT_THAT(person.sight().cut, testing::IsEmpty());
    // Passes when no scroll bar was made as well as when one exists but is hidden.
    EXPECT_FALSE(desk.window().findChild<QScrollBar*>() && desk.window().findChild<QScrollBar*>()->isVisible());
    person.press(Esc).isDone();
}

} // namespace

#include "tests/ground/ui/desk_test.hpp"

#include "tests/support/display_sizes.hpp"

#include <QWidget>

#include <set>

namespace {

TEST_F(DeskTest, AQuestionTakesLettersArrowsAndEscape) {
    const std::pair<std::vector<ui::Key>, bool> cases[] = {
        {{Enter}, false}, {{Left, Enter}, true}, {{character('S')}, true}, {{Left, Esc}, false}};
    for (const auto& [keys, expected] : cases) {
        bool answer = !expected;
        person.starts([&] { answer = desk.confirm("¿Continúa?", "", Answer::No); }).sees("¿Continúa?");
        for (const ui::Key key : keys)
            person.press(key);
        person.isDone();
        EXPECT_EQ(answer, expected);
    }
}

TEST_F(DeskTest, TheStandardQuestionsProposeNo) {
    bool agreed = true;
    person.starts([&] { agreed = desk.askYesNo("¿Borra?"); })
        .sees("¿Borra?")
        .reads("Confirmación de usuario")
        .press(Enter)
        .isDone();
    EXPECT_FALSE(agreed);
    for (const auto& [key, expected] :
         {std::pair{Enter, Answer::No}, {character('S'), Answer::Yes}, {Esc, Answer::Cancel}}) {
        Answer answer = Answer::Ok;
        person.starts([&] { answer = desk.askYesNoCancel("¿Guarda?"); }).sees("¿Guarda?").press(key).isDone();
        EXPECT_EQ(answer, expected);
    }
}

// Boxes alike that came together from elsewhere, such as the failures of a sale's vouchers, are read as one box that
// says each thing once.
TEST_F(DeskTest, BoxesAlikeThatCameTogetherAreOneBox) {
    ui::Screen screen = panel("Venta");
    screen.key(F10, "Pagar", [&] {
        for (const char* text : {"No se pudo imprimir el comprobante A 1", "No se pudo imprimir el comprobante A 2",
                                 "No se pudo imprimir el comprobante A 1"})
            desk.showWhenIdle({text, {}, Message::Tone::Warning});
    });
    opens(screen).press(F10).sees("No se pudo imprimir el comprobante A 1").reads("el comprobante A 2").press(Enter);
    person.sees("Venta").press(Esc).isDone();
}

/// A box as long as the one that a till which ends with a full print queue shows: one text for each of 21 papers, each
/// named by a word of its own.
QString twentyOnePapers() {
    QStringList papers;
    for (int paper = 1; paper <= 21; ++paper)
        papers << QString(
                      "No se pudo imprimir el comprobante P%1 (se imprimirá cuando el programa se inicie de nuevo): "
                      "la impresora caja no admite más trabajos por ahora")
                      .arg(paper, 2, 10, QChar('0'));
    return papers.join("\n\n");
}

class LongBox : public DeskTest, public testing::WithParamInterface<QSize> {};

// Its first line shows whole at the head of the box, the Aceptar beneath the text, and every paper is read by
// scrolling with the keys, a line or a page at a time.
TEST_P(LongBox, ShowsWholeLinesFromItsFirstAndScrollsByTheKeys) {
    ui::Screen screen = panel("Venta");
    screen.content(ui::label("Sin productos"));
    screen.key(F10, "Salir", [&] { desk.warn(twentyOnePapers()); });
    person.display(GetParam());
    opens(screen).press(F10).sees("P01");
    const auto inView = [&] {
        person.display(GetParam());
        return person.sight().inView;
    };
    const auto shows = [&](const QString& paper) {
        return std::ranges::any_of(inView(), [&](const QString& line) { return line.contains(paper); });
    };
    ASSERT_FALSE(inView().isEmpty());
    EXPECT_TRUE(inView().front().startsWith("No se pudo imprimir el comprobante P01"));
    EXPECT_FALSE(shows("P21")) << "so long a text does not fit";
    EXPECT_THAT(person.sight().cut, testing::IsEmpty());
    EXPECT_TRUE(std::ranges::any_of(person.sight().buttons, [](const auto& button) {
        return button.caption == "Aceptar" && button.widget->visibleRegion().boundingRect() == button.widget->rect();
    }));

    // Page after page to the end, where the last line shows at the foot.
    std::set<QString> read;
    for (int page = 0; page < 30; ++page) {
        for (const QString& line : inView())
            read.insert(line);
        const QString before = inView().front();
        person.press(PageDown);
        EXPECT_THAT(person.sight().cut, testing::IsEmpty());
        if (inView().front() == before)
            break;
    }
    for (int paper = 1; paper <= 21; ++paper) {
        const QString word = QString("P%1").arg(paper, 2, 10, QChar('0'));
        EXPECT_TRUE(std::ranges::any_of(read, [&](const QString& line) { return line.contains(word); })) << word;
    }
    const QStringList atTheEnd = inView();
    EXPECT_TRUE(atTheEnd.back().endsWith("por ahora")) << atTheEnd.join('|').toStdString();
    person.press(Down);
    EXPECT_EQ(inView(), atTheEnd) << "never past the end";
    person.press(Up);
    EXPECT_EQ(inView().mid(1), atTheEnd.mid(0, atTheEnd.size() - 1)) << "a line back";
    person.press(Home);
    EXPECT_TRUE(inView().front().startsWith("No se pudo imprimir el comprobante P01"));
    person.press(End);
    EXPECT_EQ(inView(), atTheEnd);
    person.press(Enter).sees("Venta");
}

INSTANTIATE_TEST_SUITE_P(Displays, LongBox, displaySizes(), displayName);

// A box to be read first takes no key in its first moment, by the clock: neither the Enter typed just before it showed
// nor those typed as it shows. They reach the screen after it, in their order, and only a key typed once it can be read
// answers it.
TEST_F(DeskTest, ABoxToBeReadFirstPassesOnTheKeysOfItsFirstMomentInOrder) {
    QStringList typed;
    ui::Screen screen = panel("Venta");
    screen.content(ui::label("Sin productos"));
    screen.onKey([&](const ui::Keystroke& stroke) {
        typed << (stroke.text.isEmpty() ? ui::keyName(stroke.key) : stroke.text);
        return stroke.key == F10 ? false : !stroke.text.isEmpty();
    });
    screen.key(F10, "Pagar", [&] {
        Message paper{"El comprobante A 1 espera en la cola de la impresora", {}, Message::Tone::Warning};
        paper.readFirst = Message::momentToRead;
        desk.show(paper);
    });
    opens(screen).typesAhead({F10, Enter});
    person.sees("espera en la cola").reads("podrá cerrarlo en un momento").press(Enter).types("12");
    person.waits(1s).press(Enter).sees("espera en la cola");
    person.waits(1s).doesNotRead("podrá cerrarlo").press(Enter).sees("Venta");
    EXPECT_THAT(typed, ElementsAre("F10", "Enter", "Enter", "1", "2", "Enter"));
    person.press(Esc).isDone();
}

// The script closes a box that it always acknowledges once, though it waits for the box to be read first, and knows it
// by its own words: a question over a strip that says them is not such a box, and is answered as the script says.
TEST_F(DeskTest, TheScriptAcknowledgesABoxOnceAndByItsOwnWords) {
    QStringList typed;
    bool agreed = true;
    ui::Screen screen = panel("Venta");
    screen.onKey([&](const ui::Keystroke& stroke) {
        typed << ui::keyName(stroke.key);
        return stroke.key == Enter;
    });
    screen.key(F10, "Pagar", [&] {
        Message paper{"El comprobante A 1 espera en la cola de la impresora", {}, Message::Tone::Warning};
        paper.readFirst = Message::momentToRead;
        desk.keepInSight("papel: A 1", paper.text);
        desk.show(paper);
    });
    screen.key(F9, "Financiar", [&] { agreed = desk.confirm("¿Financia por la casa?", "", Answer::Yes); });
    person.alwaysAcknowledges("espera en la cola");
    opens(screen).press(F10).sees("Venta");
    EXPECT_THAT(typed, ElementsAre("F10")) << "no Enter after the one that closed the box";
    person.press(F9).answers("¿Financia por la casa?", Answer::No).sees("Venta");
    EXPECT_FALSE(agreed);
}

} // namespace

#include "tests/ground/ui/desk_test.hpp"

#include "ground/ui/menus.hpp"
#include "ground/ui/theme.hpp"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QWidget>

#include <future>
#include <set>
#include <thread>

namespace {

TEST_F(DeskTest, TwoHundredKeysSentWhileBusyAndWhileScreensChangeArriveInOrder) {
    // Every code opens a screen of its own, and more keys come in while each is being worked on.
    QStringList sent;
    for (int number = 0; number < 40; ++number)
        sent << QString::number(1000 + number);
    QStringList arrived;
    person.starts([&] {
        for (int round = 0; round < sent.size(); ++round) {
            ui::TextField code("Código", 10);
            ui::Screen screen = round % 2 == 0 ? panel("Entrada") : dialog("Entrada");
            screen.content(code);
            screen.onConfirm([&] {
                if (round + 20 < sent.size())
                    desk.type(sent[round + 20] + "\r\n");
                desk.showStatus("Ocupado");
                return true;
            });
            screen.run();
            arrived << code.value();
        }
    });
    person.sees("Entrada").typesAhead({sent.mid(0, 20).join('\n') + '\n'}).isDone();
    EXPECT_EQ(arrived, sent);
}

TEST_F(DeskTest, ACommandNeverReentersItselfAndADimmedKeyDoesNothing) {
    QString trail;
    ui::Screen screen = panel("Venta");
    screen.key(F3, "Anular", [&] {
        trail += '(';
        desk.tell("Anulada");
        trail += ')';
    });
    screen.key(F10, "Continuar", [&] { screen.accept(); }).when([&] { return !trail.isEmpty(); });
    opens(screen).press(F10);
    EXPECT_FALSE(person.isOffered(F10));
    person.typesAhead({F3, F3, Enter, F3, Enter, F10}).isDone();
    EXPECT_EQ(trail, "()()");
    EXPECT_EQ(accepted, true);
}

TEST_F(DeskTest, AScanDoesNotDismissABoxAndIsNotLost) {
    QStringList codes;
    ui::TextField code("Código", 20);
    ui::Screen screen = panel("Venta");
    screen.content(code);
    code.onLeave([&] {
        codes << code.value();
        if (code.value() == "999")
            desk.tell("No existe el producto");
    });
    opens(screen).scans("999").sees("No existe el producto").scans("7730001").reads("lectura en espera").press(Enter);
    EXPECT_THAT(codes, ElementsAre("999", "7730001"));
}

TEST_F(DeskTest, WhatAScannerReadsAfterACodeWaitsForItsEntryAndNeverReachesWhatTheCodeOpens) {
    QStringList codes;
    QStringList prices;
    person.starts([&] {
        ui::TextField code("Código", 20);
        ui::Screen entry = panel("Venta");
        entry.takesScans();
        entry.content(code);
        entry.onOpen([&] { desk.type("555\r1\r9\r7\r"); }); // one label, read while the entry waits
        entry.onConfirm([&] {
            codes << code.value();
            if (code.value() == "9")
                return true;
            if (code.value() == "555") { // a product of no price, whose dialog asks for one
                ui::TextField price("Precio", 9);
                ui::Screen asked = dialog("Precio");
                asked.content(price);
                asked.run();
                prices << price.value();
            }
            code.clear();
            entry.focus(code);
            return false;
        });
        entry.run();
        ui::TextField paid("Pago", 9); // what comes after the entry gets nothing of the label either
        ui::Screen payment = dialog("Pago");
        payment.content(paid);
        payment.run();
        prices << paid.value();
    });
    person.sees("Precio");
    EXPECT_EQ(person.field("Precio"), "");
    person.types("25").press(Enter).sees("Pago");
    EXPECT_EQ(person.field("Pago"), "");
    EXPECT_THAT(person.sight().strip, HasText("Se descartó lo que leyó el escáner"));
    person.types("30").press(Enter).isDone();
    EXPECT_THAT(codes, ElementsAre("555", "1", "9"));
    EXPECT_THAT(prices, ElementsAre("25", "30"));
}

TEST_F(DeskTest, WorkLeftForAfterThePaintingRunsBeforeTheNextKeyAndBeforeABox) {
    QString trail;
    ui::Screen screen = panel("Venta");
    screen.key(F2, "Pasar", [&] {
        trail += "key ";
        desk.afterPainting([&] { trail += "work "; });
    });
    screen.key(F3, "Avisar", [&] {
        trail += "other ";
        desk.afterPainting([&] { trail += desk.front()->title() + ' '; });
        desk.tell("Aviso");
    });
    opens(screen).typesAhead({F2, F3});
    EXPECT_EQ(trail, "key work other Venta ");
    person.acknowledges("Aviso").press(F2);
    EXPECT_EQ(trail, "key work other Venta key work ");

    // A box that the work shows leaves the wait that it interrupted as patient as it was.
    std::optional<ui::Key> keyWaitedFor = Enter;
    screen.key(F4, "Esperar", [&] {
        desk.afterPainting([&] { desk.tell("Sin papel"); });
        keyWaitedFor = desk.waitForKey(2s);
    });
    person.press(F4).acknowledges("Sin papel").waits(2s);
    EXPECT_EQ(keyWaitedFor, std::nullopt);

    // A program that has closed its screens may take no other key.
    person.press(Esc).isDone().starts([&] {
        desk.afterPainting([&] { trail += "alone "; });
        trail += "end";
    });
    EXPECT_EQ(trail, "key work other Venta key work alone end");
}

TEST_F(DeskTest, TheHeadOfAScreenShowsTheBeginningOfTheBranchName) {
    desk.setBanner({.company = "ALMACEN", .user = "ANA", .workstation = "CAJA1", .branch = "PUNTA DEL ESTE CENTRO"});
    ui::Screen screen = panel("Venta");
    opens(screen).reads("PUNTA DEL ESTE").doesNotRead("CENTRO").reads("CAJA1").press(Esc).isDone();
}

TEST_F(DeskTest, WhatChangesIsPaintedAgainWithoutATraceOfWhatItReplaced) {
    QString product = "YERBA MATE CAÑADA SUAVE 1KG";
    QString price = "$ 1.234,00";
    ui::Screen screen = panel("Venta");
    screen.content(ui::Column{ui::Group{ui::headline([&] { return product; }), ui::heading([&] { return price; })},
                              ui::total("Sub Total", [&] { return price; }),
                              ui::payout("Cambio", [&] { return price; }).large()});
    screen.key(F2, "Siguiente", [&] { product = "TÉ", price = "$ 9,50"; });
    screen.key(F3, "Mostrar", [] {}); // shows the price as the test left it
    opens(screen);
    person.display({1024, 768});

    person.press(F2).reads("TÉ");
    person.display({1024, 768}); // paints only what the key changed
    EXPECT_TRUE(person.seesWhatAFreshPaintingShows());
    // A total's figure widens past its room, loses or changes its symbol, narrows, and goes.
    for (const QString now : {"$ 1.234.567.890.123,45", "9,50", "US$ 9,50", "$ 10,50", ""}) {
        price = now;
        person.press(F3);
        person.display({1024, 768});
        EXPECT_TRUE(person.seesWhatAFreshPaintingShows()) << "after " << now.toStdString();
    }
}

// While the program asks a question after a panel has closed, the panel stays as the window last showed it, so that
// nothing flashes between the two.
TEST_F(DeskTest, APanelThatClosedStaysInSightAsItWasPaintedWhileItsProgramAsksMore) {
    ui::Screen screen = panel("Venta");
    screen.content(ui::Column{ui::headline("YERBA MATE CAÑADA SUAVE 1KG"), ui::total("Sub Total", "$ 1.234,00")});
    screen.key(F10, "Continuar", [&] { screen.accept(); });
    person.starts([&] {
        screen.run();
        desk.confirm("¿Imprime la boleta?", "", Answer::No);
    });
    person.sees("Venta");
    person.display({1024, 768});
    QWidget& window = desk.window();
    const QImage before = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    person.press(F10).sees("¿Imprime la boleta?");
    EXPECT_EQ(person.sight().behind, "Venta");
    person.display({1024, 768});
    const QImage shown = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The box dims what lies under it evenly: above and below the box, each colour of the panel comes out as one.
    std::map<QRgb, QRgb> dimmed;
    for (const int y : {80, 140, 200, 260, 520, 720}) {
        for (int x = 0; x < before.width(); ++x) {
            const QRgb under = before.pixel(x, y);
            ASSERT_EQ(dimmed.try_emplace(under, shown.pixel(x, y)).first->second, shown.pixel(x, y)) << x << ',' << y;
        }
    }
    EXPECT_GT(dimmed.size(), 10); // the texts' edges, besides the card and the ground
    // and they come out as as many shades, but where dimming rounds two alike to one: the panel's picture is there,
    // not a page of one colour.
    std::set<QRgb> shades;
    for (const auto& [under, over] : dimmed)
        shades.insert(over);
    EXPECT_GT(shades.size(), 10);
    person.press(Enter).isDone();
}

TEST_F(DeskTest, AFieldOnACardIsPaintedAgainWithoutATraceOfWhatItShowedOrOfItsFocus) {
    ui::TextField code("Código", 20);
    ui::TextField quantity("Cantidad", 8);
    ui::Screen screen = panel("Venta");
    screen.content(ui::Column{ui::Group{ui::Form{code, quantity}}});
    opens(screen);
    person.display({1920, 1080});
    for (const QString typed : {"7730000001001", "", "12"}) {
        person.enters(typed); // the focus moves on to the other field, and its box narrows
        person.display({1920, 1080});
        EXPECT_TRUE(person.seesWhatAFreshPaintingShows()) << "after " << typed.toStdString();
    }
}

TEST(Theme, MeasuresATextAsTheFontsMetricsDo) {
    const ui::Theme theme({1920, 1080});
    for (const QString text : {"YERBA MATE CAÑADA SUAVE 1KG", " 1,00  ", "W", "$ 1.234,00", "DOS\nLÍNEAS"}) {
        for (const ui::Type type : {ui::Type::Small, ui::Type::Strong, ui::Type::Code, ui::Type::Headline})
            EXPECT_EQ(theme.textWidth(type, text), QFontMetrics(theme.font(type)).horizontalAdvance(text) + 2)
                << text.toStdString() << " in type " << static_cast<int>(type);
    }
}

TEST(Theme, ABoxDrawnInPiecesCoversWhatItsRoundedOutlinesDo) {
    const ui::Theme theme({1920, 1080});
    struct Case {
        QColor fill;
        QColor border;
        double thickness;
    };
    // A see-through fill shows any piece that is filled twice, and a see-through border what lies under it.
    const QColor seeThrough(0, 0, 0x8B, 0x60);
    const Case cases[] = {{Qt::darkBlue, Qt::transparent, 0},  {seeThrough, Qt::transparent, 0},
                          {Qt::white, ui::colour::line, 1},    {ui::colour::focusGround, ui::colour::accent, 2},
                          {seeThrough, ui::colour::accent, 2}, {Qt::transparent, ui::colour::line, 1},
                          {Qt::white, seeThrough, 1}};
    for (const auto& [fill, border, thickness] : cases) {
        for (const QRect& area : {QRect(3, 5, 190, 97), QRect(0, 0, 37, 37), QRect(10, 10, 120, 24)}) {
            QImage pieces(200, 110, QImage::Format_ARGB32_Premultiplied);
            QImage whole = pieces;
            pieces.fill(Qt::white);
            whole.fill(Qt::white);
            QPainter onPieces(&pieces);
            theme.drawBox(onPieces, area, fill, border, thickness, 12);
            onPieces.end();
            QPainter onWhole(&whole);
            onWhole.setRenderHint(QPainter::Antialiasing);
            const double pen = border.alpha() == 0 ? 0 : std::max(1, theme.px(thickness));
            const double radius = theme.px(12);
            const QRectF middle = QRectF(area).adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);
            QPainterPath outline;
            outline.addRoundedRect(middle, radius, radius);
            onWhole.fillPath(outline, fill);
            QPainterPath ring;
            ring.addRoundedRect(QRectF(area), radius + pen / 2, radius + pen / 2);
            ring.addRoundedRect(QRectF(area).adjusted(pen, pen, -pen, -pen), radius - pen / 2, radius - pen / 2);
            if (pen > 0)
                onWhole.fillPath(ring, border);
            onWhole.end();
            int worst = 0;
            for (int y = 0; y < whole.height(); ++y) {
                for (int x = 0; x < whole.width(); ++x) {
                    const QRgb piece = pieces.pixel(x, y);
                    const QRgb outlined = whole.pixel(x, y);
                    worst = std::max({worst, std::abs(qRed(piece) - qRed(outlined)),
                                      std::abs(qGreen(piece) - qGreen(outlined)),
                                      std::abs(qBlue(piece) - qBlue(outlined))});
                }
            }
            EXPECT_LE(worst, 2) << area.width() << "x" << area.height() << " in " << fill.name(QColor::HexArgb)
                                << " within " << border.name(QColor::HexArgb) << " of " << thickness;
        }
    }
}

// What lies under a box's interior is not painted at all, so a pixel of it that the box leaves see-through would show
// whatever was there before.
TEST(Theme, ABoxOfOpaqueColoursPaintsOverEveryPixelOfItsInterior) {
    for (const QSize display : {QSize(1024, 768), QSize(1920, 1080)}) {
        const ui::Theme theme(display);
        for (const double thickness : {0.0, 1.0, 2.5}) {
            for (const QRect& area : {QRect(3, 5, 190, 97), QRect(0, 0, 45, 45), QRect(10, 10, 120, 20)}) {
                QImage image(200, 110, QImage::Format_ARGB32_Premultiplied);
                image.fill(Qt::transparent);
                QPainter painter(&image);
                theme.drawBox(painter, area, ui::colour::card, thickness == 0 ? Qt::transparent : ui::colour::line,
                              thickness, 12);
                painter.end();
                const QRegion interior = theme.boxInterior(area, thickness, 12);
                EXPECT_TRUE(interior.subtracted(area).isEmpty());
                EXPECT_EQ(interior.isEmpty(), area.height() < 40); // too low for its corners: none is claimed
                int seeThrough = 0;
                for (const QRect& part : interior) {
                    for (int y = part.top(); y <= part.bottom(); ++y) {
                        for (int x = part.left(); x <= part.right(); ++x)
                            seeThrough += qAlpha(image.pixel(x, y)) != 255;
                    }
                }
                EXPECT_EQ(seeThrough, 0) << area.width() << "x" << area.height() << " of " << thickness << " at "
                                         << display.width();
            }
        }
    }
}

TEST_F(DeskTest, ATextCopiedFromItsKeptPictureLeavesThePixelsThatDrawingItGives) {
    const ui::Theme theme({1920, 1080});
    enum class Drawn { Line, Figure, Paragraph };
    struct Case {
        QString text;
        ui::Type type;
        Drawn drawn;
        Qt::Alignment alignment;
        QRect area;
    };
    // Fractional indents, an ellipsis, glyphs that reach past their advance, a headline that shrinks, a figure that
    // shrinks, nothing at all, and paragraphs wrapped onto lines, centred, and cut where their area ends.
    const Case cases[] = {
        {"YERBA 1KG", ui::Type::Body, Drawn::Line, Qt::AlignLeft, {23, 7, 300, 46}},
        {"jugo fijo ƒ", ui::Type::Strong, Drawn::Line, Qt::AlignLeft, {20, 0, 301, 46}},
        {"ARROZ BLANCO PARBOIL DE GRANO LARGO", ui::Type::Entry, Drawn::Line, Qt::AlignLeft, {4, 9, 173, 30}},
        {"AZUCAR", ui::Type::Headline, Drawn::Line, Qt::AlignHCenter, {0, 3, 387, 70}},
        {"ACEITE DE GIRASOL ALTO OLEICO 1,5 L", ui::Type::Headline, Drawn::Line, Qt::AlignLeft, {5, 5, 390, 70}},
        {"1.234,57", ui::Type::Body, Drawn::Figure, Qt::AlignRight, {31, 11, 117, 46}},
        {"-98.765.432,10", ui::Type::Strong, Drawn::Figure, Qt::AlignRight, {2, 2, 61, 40}},
        {"", ui::Type::Body, Drawn::Line, Qt::AlignLeft, {10, 10, 100, 40}},
        {"Enter para comenzar una venta, F9 o Esc para salir",
         ui::Type::Small,
         Drawn::Paragraph,
         Qt::AlignHCenter | Qt::AlignVCenter,
         {9, 2, 211, 83}},
        {"La venta quedó pendiente: retómela con F7\nantes de cerrar la caja",
         ui::Type::Body,
         Drawn::Paragraph,
         Qt::AlignLeft | Qt::AlignVCenter,
         {3, 1, 250, 84}},
        {"Una nota más larga que el lugar que le queda, que se corta abajo",
         ui::Type::Entry,
         Drawn::Paragraph,
         Qt::AlignLeft | Qt::AlignVCenter,
         {6, 4, 180, 50}},
    };
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        for (const Case& drawing : cases) {
            // A row's stripe, and the fills of the current row without and with the focus.
            for (const QColor ground : {ui::colour::stripe, ui::colour::accentWash, ui::colour::accent}) {
                const QColor ink = ground == ui::colour::accent ? ui::colour::onNavy : ui::colour::ink;
                // As a widget is painted, on its window's picture; twice, the second time from the kept picture.
                QImage drawn(420, 90, format);
                drawn.fill(ground);
                QImage copied = drawn;
                const auto draw = [&](QImage& onto, QColor known) {
                    QPainter painter(&onto);
                    painter.translate(7, 3);
                    switch (drawing.drawn) {
                    case Drawn::Line:
                        return theme.drawLine(painter, drawing.area, drawing.text, drawing.type, ink, drawing.alignment,
                                              known);
                    case Drawn::Figure:
                        return theme.drawFigure(painter, drawing.area, drawing.text, drawing.type, ink,
                                                drawing.alignment, known);
                    case Drawn::Paragraph:
                        return theme.drawParagraph(painter, drawing.area, drawing.text, drawing.type, ink,
                                                   drawing.alignment, known);
                    }
                };
                draw(drawn, Qt::transparent);
                draw(copied, ground);
                EXPECT_EQ(copied, drawn) << drawing.text.toStdString() << " on " << ground.name().toStdString();
                copied.fill(ground);
                draw(copied, ground);
                EXPECT_EQ(copied, drawn) << drawing.text.toStdString() << " copied on " << ground.name().toStdString();
            }
        }
    }
}

TEST_F(DeskTest, ATextWhoseGroundEndsUnderItIsDrawnAndNotCopied) {
    const ui::Theme theme({1920, 1080});
    const auto paint = [&](bool stripedBelow, QColor ground, const QRect& groundArea) {
        QImage picture(340, 60, QImage::Format_RGB32);
        picture.fill(ui::colour::stripe);
        QPainter painter(&picture);
        if (!stripedBelow) // the stripe ends halfway down the text
            painter.fillRect(0, 24, 340, 36, ui::colour::accent);
        theme.drawLine(painter, {10, 4, 300, 40}, "YERBA 1KG", ui::Type::Body, ui::colour::ink, Qt::AlignLeft, ground,
                       groundArea);
        painter.end();
        return picture;
    };
    paint(true, ui::colour::stripe, {}); // its picture is kept on the stripe
    EXPECT_EQ(paint(false, ui::colour::stripe, {0, 0, 340, 24}), paint(false, Qt::transparent, {}));
}

TEST_F(DeskTest, APopUpMenuRunsTheEntryChosenAmongThoseAvailable) {
    QString ran;
    const auto popUp = [&] {
        ui::popUpMenu(desk, "Fila",
                      {{"Borrar", [&] { ran += "B"; }, [] { return false; }}, {"Copiar", [&] { ran += "C"; }}});
    };
    person.starts(popUp).sees("Fila").doesNotRead("Borrar").press(Enter).isDone();
    person.starts(popUp).sees("Fila").press(Esc).isDone();
    EXPECT_EQ(ran, "C");
}

TEST_F(DeskTest, TheStripKeepsTheMoreImportantMessageAndTimersFollowTheClock) {
    int ticks = 0;
    ui::Screen screen = panel("Espera");
    screen.every(2s, [&] { ++ticks; });
    screen.key(F2, [&] { desk.showOnStrip("Pendiente", 5, 6); });
    screen.key(F3, [&] { desk.notify("Puerto"); });
    opens(screen).press({F2, F3}).waits(4s);
    EXPECT_EQ(person.strip(), "Pendiente");
    person.waits(3s);
    EXPECT_EQ(person.strip(), "");
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(person.press(F3).strip(), "Puerto");
}

// A warning kept on the strip stays there, whole and once, above whatever comes and goes after it.
TEST_F(DeskTest, TheStripKeepsEachWarningAboveWhatComesAndGoes) {
    ui::Screen screen = panel("Espera");
    screen.key(F2, [&] { desk.showOnStrip("Pendiente", 5, 6); });
    screen.key(F3, [&] { desk.clearStrip(); });
    desk.keepOnStrip("Primera advertencia");
    desk.keepOnStrip("Segunda advertencia");
    desk.keepOnStrip("Primera advertencia");
    opens(screen).press(F2);
    EXPECT_EQ(person.strip(), "Primera advertencia\nSegunda advertencia\nPendiente");
    person.waits(6s);
    EXPECT_EQ(person.strip(), "Primera advertencia\nSegunda advertencia");
    EXPECT_EQ(person.press({F2, F3}).strip(), "Primera advertencia\nSegunda advertencia");
}

// Lines kept in sight show one a kind, beneath the warnings: the one kept last of its kind, and how many more it has.
TEST_F(DeskTest, TheStripKeepsOneLineOfEachKindThatTellsHowManyMore) {
    ui::Screen screen = panel("Espera");
    desk.keepOnStrip("Advertencia");
    desk.keepInSight("papel: A 1", "A 1 espera");
    desk.keepInSight("lector: puerto", "El lector no responde");
    desk.keepInSight("papel: A 2", "A 2 espera");
    desk.keepInSight("papel: A 3", "A 3 espera");
    opens(screen);
    EXPECT_EQ(person.strip(), "Advertencia\nA 3 espera (y 2 más)\nEl lector no responde");
    desk.keepInSight("papel: A 1", "A 1 espera todavía");
    EXPECT_EQ(person.strip(), "Advertencia\nA 1 espera todavía (y 2 más)\nEl lector no responde");
    desk.letGo("papel: ");
    EXPECT_EQ(person.strip(), "Advertencia\nEl lector no responde");
}

TEST_F(DeskTest, WaitingForAKeyEndsWithTheKeyOrTheTime) {
    std::vector<std::optional<ui::Key>> got;
    person.starts([&] { got = {desk.waitForKey(10s), desk.waitForKey(10s)}; });
    person.waits(9s).types("6").waits(9s);
    EXPECT_TRUE(person.running());
    person.waits(1s).isDone();
    EXPECT_THAT(got, ElementsAre(character('6'), std::nullopt));
}

// A person who bears waits lets a program that stands by for something outside it, as a till for a slow server, wait
// by the world's time: the step returns once it wants keys again, and a wait that outlasts the end that the program set
// it stops the script, saying for how long it stood by. A program that a busy machine keeps from looking at its wait
// for seconds, and that gives the wait up at its next look, has kept to its end.
TEST_F(DeskTest, APersonWhoBearsWaitsLetsAStandByGoOnByTheWorldsTimeAndNoLongerThanItsEnd) {
    struct Case {
        const char* what;
        std::chrono::milliseconds answersAfter;
        std::chrono::milliseconds end;
        bool givesUpAtItsEnd = false;
        std::chrono::milliseconds lookedAgainAfter{};
    };
    const std::vector<Case> cases{{"answered in time", 300ms, 5s},
                                  {"past its end", 3500ms, 100ms},
                                  {"looked at late, and given up at its end", 4s, 100ms, true, 3500ms}};
    person.bearsWaits();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        std::future<void> answer =
            std::async(std::launch::async, [&test] { std::this_thread::sleep_for(test.answersAfter); });
        ui::Screen next = panel("Listo");
        const Clock::Duration began = clock.elapsed();
        const auto program = [&] {
            for (int look = 0; answer.wait_for(10ms) != std::future_status::ready; ++look) {
                if (test.givesUpAtItsEnd && clock.elapsed() >= began + test.end)
                    break;
                if (look == 1)
                    std::this_thread::sleep_for(test.lookedAgainAfter);
                desk.standBy(began + test.end);
            }
            next.run();
        };
        if (test.givesUpAtItsEnd) {
            person.starts(program).sees("Listo");
            EXPECT_GE(clock.elapsed() - began, test.lookedAgainAfter) << "it saw the time that passed meanwhile";
            person.press(Esc).isDone();
        } else if (test.answersAfter < test.end) {
            person.starts(program).sees("Listo");
            // From its first look at the world's clock to its last.
            EXPECT_GT(clock.elapsed() - began, test.answersAfter / 2);
            EXPECT_LT(clock.elapsed() - began, test.end);
            const std::vector<Clock::Duration> borne = person.standBysBorne();
            ASSERT_EQ(borne.size(), 1U);
            EXPECT_GT(borne.front(), test.answersAfter / 2);
            person.press(Esc).isDone();
        } else {
            EXPECT_THAT([&] { person.starts(program); },
                        testing::ThrowsMessage<ScriptError>(testing::HasSubstr("past the end that it set its wait")));
            person.walksAway();
        }
    }
}

// A question that the program stands by busy for, as a till asks its printer, is waited out by anyone, however long the
// machine takes to answer it, by the clock that the test drives, which stands still meanwhile. Meanwhile the screen
// offers no key and shows no cursor, and what is typed is dropped: it never reaches what the answer brings.
TEST_F(DeskTest, ABusyStandByIsWaitedOutAndWhatIsTypedMeanwhileIsDropped) {
    ui::TextField code("Código", 20);
    ui::Screen asking = panel("Consulta");
    asking.content(code);
    QStringList offeredMeanwhile{"not looked"};
    asking.onConfirm([&] {
        std::future<void> answer = std::async(std::launch::async, [] { std::this_thread::sleep_for(300ms); });
        const Clock::Duration began = clock.elapsed();
        while (answer.wait_for(10ms) != std::future_status::ready) {
            desk.standByBusy(clock.elapsed() + 100ms);
            offeredMeanwhile = person.sight().keys;
        }
        EXPECT_EQ(clock.elapsed(), began);
        desk.tell("Respondió");
        return false;
    });
    int pressed = 0;
    asking.key(F5, "Cajero", [&] { ++pressed; });
    opens(asking).typesDuringTheNextWait({"12", F5, Esc}).press(Enter);
    EXPECT_THAT(offeredMeanwhile, testing::IsEmpty());
    person.sees("Respondió").press(Enter).sees("Consulta");
    EXPECT_EQ(code.value(), "");
    EXPECT_EQ(pressed, 0);
    EXPECT_TRUE(person.isOffered(F5));
    person.press(Esc).isDone();
    EXPECT_EQ(accepted, false);
}

TEST(RealDesk, WakesByItselfWhenNobodyTypes) {
    ensureApplication();
    SystemClock clock;
    ui::Desk desk(clock, "Noctar", tillNumbers);
    EXPECT_EQ(desk.waitForKey(5ms), std::nullopt);
    QTimer::singleShot(0, &desk.window(), [&] { desk.type("6"); });
    EXPECT_EQ(desk.waitForKey(1min), character('6'));
}

// A box that a queued call shows while the desk waits, as a printer's failure is told, leaves the wait its own end:
// once the box is closed, the screen behind goes on when it was to, without a key.
TEST(RealDesk, AWaitEndsInTimeAfterABoxThatCameMeanwhile) {
    ensureApplication();
    SystemClock clock;
    ui::Desk desk(clock, "Tillor", tillNumbers);
    desk.open({1024, 768}, false);
    // Every timer dies with the desk's window: one still pending when the test ends would type into, or crash, whatever
    // test of the program runs once its time comes.
    QTimer::singleShot(50ms, &desk.window(), [&] {
        QTimer::singleShot(20ms, &desk.window(), [&] { desk.pressNext(Enter); });
        desk.warn("No se pudo imprimir");
    });
    QTimer::singleShot(3s, &desk.window(), [&] { desk.type("6"); }); // else the wait would outlast the test
    EXPECT_EQ(desk.waitForKey(200ms), std::nullopt);
}

// A box from elsewhere, as a printer's failure that its thread tells by a queued call, that comes while a command works
// and paints its status, waits for the screen to wait for a key, and stands over what the command left there rather
// than over the screen halfway through. The wait that it interrupted still ends in time.
TEST(RealDesk, ABoxFromElsewhereWaitsForTheScreenToWaitAndStandsOverWhatItShowsThen) {
    ensureApplication();
    SystemClock clock;
    ui::Desk desk(clock, "Tillor", tillNumbers);
    desk.open({1024, 768}, false);
    QString shown = "Pago en caja";
    bool thanksEndedByThemselves = false;
    ui::Screen screen(desk, "Venta", ui::Screen::Shape::Panel);
    screen.content(ui::headline([&] { return shown; }));
    screen.key(F10, "Pagar", [&] {
        QMetaObject::invokeMethod(
            &desk.window(),
            [&] {
                desk.showWhenIdle({"No se pudo imprimir", {}, Message::Tone::Warning});
            },
            Qt::QueuedConnection);
        desk.showStatus("Confirmando"); // painted at once, which runs what came meanwhile
        shown = "Gracias por su compra";
        thanksEndedByThemselves = !desk.waitForKey(200ms);
        shown = "Siguiente cliente";
    });
    // The person closes each box that comes, noting what it stands over, and leaves once the thanks have gone.
    QStringList behindBoxes;
    QTimer person;
    QObject::connect(&person, &QTimer::timeout, [&] {
        if (desk.front()->shape() == ui::Screen::Shape::Box) {
            behindBoxes << shown;
            desk.pressNext(Enter);
        } else if (shown == "Siguiente cliente") {
            desk.pressNext(Esc);
        }
    });
    person.start(5ms);
    desk.pressNext(F10);
    screen.run();
    EXPECT_THAT(behindBoxes, ElementsAre("Gracias por su compra"));
    EXPECT_TRUE(thanksEndedByThemselves);
}

TEST_F(DeskTest, TheScriptStopsAtAScreenThatItDidNotExpect) {
    person.starts([&] { desk.warn("Falla de Numerador"); });
    EXPECT_THAT([&] { person.press(Enter); },
                testing::ThrowsMessage<ScriptError>(testing::HasSubstr("Falla de Numerador")));
    EXPECT_THROW(person.sees("Pago en caja"), ScriptError);
}

TEST_F(DeskTest, TwoDesksWorkInTurns) {
    ui::Desk otherDesk(clock, "Noctar", tillNumbers);
    ScriptedOperator other(otherDesk, clock);
    ui::NumberField here("Importe", 6, 2);
    ui::NumberField there("Importe", 6, 2);
    ui::Screen first = dialog("Caja");
    ui::Screen second(otherDesk, "Oficina", ui::Screen::Shape::Dialog);
    first.content(here);
    second.content(there);
    opens(first).types("12");
    other.starts([&] { second.run(); }).sees("Oficina").types("5678,9");
    person.types("34");
    EXPECT_EQ(person.field("Importe"), "1.234,00");
    EXPECT_EQ(other.field("Importe"), "5.678,90");
}

} // namespace

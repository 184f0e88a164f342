/*
 * Drives the medical and restaurant service dialogs through a scripted cashier and compares the
 * Service that comes out. The fixtures seed the shop's rows as they are built. A test then either
 * opens one dialog alone, whose result lands in the shared `service` member and is read with
 * answered(), or starts at the wait screen and reads the result back from the first stored sale
 * line. The calls on the cashier are ordered: a field has the focus only because of the keys
 * pressed before it.
 */
#include "pos/sale/buyer/screens/service_screens.hpp"

#include "pos/sale/pipeline/screens/wait_screen.hpp"
#include "tests/support/till/counter_test.hpp"

namespace pos {
namespace {

constexpr int account = 1002;
const QString reminder = "Debe presentar constancias médicas para renovar su TRM";

struct ServiceTest : CounterTest {
    ServiceTest() { shop.customer(account, "JUAN").identityCard("2345678-9"); }

    // The lambda given to the cashier assigns `service` only when the dialog returns, so isDone()
    // has to come before the read; otherwise the answer of an earlier run could be compared.
    Service answered() {
        cashier.isDone();
        return service;
    }

    /// From the wait screen to the service screen of a mode.
    ScriptedOperator& beginOrder(TillMode mode) {
        shop.product(100, "YERBA").price(100);
        logInAs(staff::vendor, mode);
        cashier.starts([&] { runWaitScreen(till); }).sees("Espera por nuevo cliente").press(Enter);
        return cashier.sees("El Cliente").enters(QString::number(account)).press(F10);
    }

    // Needs beginOrder() first, which prices product 100 and logs in, and a service dialog already
    // accepted.
    Service recordedOnALine() {
        cashier.sees("Pasar los productos 2015").scans("100").scans("100"); // a line is stored when the next is read
        return saleLineFrom(db.from(KVENTA1).first().value()).service;
    }

    // Starts at -1 so that a dialog which never handed over its answer is not taken for one that
    // returned an empty Service.
    Service service{.slipNumber = -1};
};

struct MedicalScreen : ServiceTest {
    MedicalScreen() {
        // Daughters 1 and 2, with status 2 and -2, are accepted as patients; daughter 3, with
        // status 1, is refused when typed and left out of the picker.
        for (const auto& [number, status] : {std::pair{1, 2}, {2, -2}, {3, 1}}) {
            shop.customer(account).authorises(number, "HIJA " + QString::number(number), 5000000 + number);
            shop.put(SUBCLI, {{SUBCLI.Nro_deudor, account}, {SUBCLI.SCliNro, number}, {SUBCLI.SCliStatus, status}});
        }
        shop.put(MEDICO, {{MEDICO.MediCod, 7}, {MEDICO.MediNom, "Viera"}});
        // A doctor with a leaving date is left out of the picker, yet the code 8 is still accepted
        // when typed.
        shop.put(MEDICO, {{MEDICO.MediCod, 8}, {MEDICO.MediNom, "RETIRADO"}, {MEDICO.MediFecBaj, today}});
        shop.put(MEDICO, {{MEDICO.MediCod, 9}, {MEDICO.MediNom, "OLIVERA"}});
        prescribe(2345678, 111, 200);
    }

    // A `daysLeft` of 0 makes today the card's last day and a negative one makes a card already
    // expired; `daysOld` sets how long ago it was authorised.
    void prescribe(int patient, int card, int daysLeft, int daysOld = 10) const {
        shop.put(CREPMED, {{CREPMED.RepMedPaci, patient},
                           {CREPMED.RepMedFcAu, today.addDays(-daysOld)},
                           {CREPMED.RepMedFcVi, today.addDays(daysLeft)},
                           {CREPMED.RepMedNroC, card}});
    }

    ScriptedOperator& open() {
        return cashier.starts([&] { service = askMedicalService(till, account, " JUAN"); }).sees(title);
    }

    const QString title = "Médico y Paciente";
};

TEST_F(MedicalScreen, TheLinesOfTheOrderNameDoctorPatientAndLatestCard) {
    // Card 99 expires later than card 111 but was authorised 400 days ago, not 10. Getting 111
    // back shows that the latest authorisation decides, not the latest expiry: 200 days from
    // 16/03/2026 is the 02/10/2026 read below.
    prescribe(2345678, 99, 900, 400);
    beginOrder(TillMode::MedicalService).sees(title).enters("2345678").enters("8").reads("RETIRADO");
    EXPECT_EQ(cashier.field("Vigencia"), "02/10/2026");
    cashier.press(F10);
    EXPECT_EQ(recordedOnALine(), (Service{.doctor = 8, .patient = 2345678, .slipNumber = 111}));
}

TEST_F(MedicalScreen, RefusesStrangersAndUnknownDoctors) {
    open().press(F10).acknowledges("Verificar paciente").sees(title);
    cashier.enters("5000003").acknowledges("Verificar paciente").sees(title).enters("5000002").reads("HIJA 2");
    cashier.enters("6").acknowledges("Verificar médico").sees(title).enters("7");
    // This patient has no card, so 55 is refused, while 0 goes through and leaves the Service
    // without a slip number.
    cashier.enters("55").acknowledges("La TRM no esta Vigente").sees(title).enters("0").press(F10);
    EXPECT_EQ(answered(), (Service{.doctor = 7, .patient = 5000002}));

    // With this flag off the daughter is refused, but the customer's own identity number still
    // passes. Esc then returns an empty Service although patient and doctor were filled in.
    shop.customer(account).set(DEUDOR.DeudAbre, false);
    open().enters("5000002").acknowledges("Verificar paciente").sees(title).enters("2345678").enters("7").press(Esc);
    EXPECT_EQ(answered(), Service{});
}

TEST_F(MedicalScreen, ACardIsGoodThroughItsLastDayAndRemindsForSixty) {
    const auto continueWith = [&](int daysLeft) -> ScriptedOperator& {
        prescribe(2345678, 111, daysLeft);
        return open().enters("2345678").types("7").press(F10);
    };
    // The calls stand on both sides of the two limits. From 16/03/2026, a card good to 16/05
    // passes silently, one to 15/05 brings the reminder, one ending today still passes with it,
    // and one that ended yesterday sends the focus back to the card field.
    continueWith(61).isDone();
    continueWith(60).acknowledges(reminder).isDone();
    continueWith(0).acknowledges(reminder).isDone();
    continueWith(-1).acknowledges("La TRM no esta Vigente").sees(title);
    EXPECT_EQ(cashier.focus(), "T.R.M :");
}

TEST_F(MedicalScreen, APatientChangedAfterTheCheckIsCheckedAgain) {
    prescribe(5000001, 222, 200);
    open().enters("2345678").enters("7").press(F8).sees("Seleccionar Paciente");
    EXPECT_EQ(cashier.rows(), (QStringList{"2345678 | JUAN", "5000001 | HIJA 1", "5000002 | HIJA 2"}));
    // Card 111 belonged to the first patient; changing the patient must replace it with 222, or
    // the sale would carry another person's card.
    cashier.press({Down, Enter, Enter}).sees(title).press(F10);
    EXPECT_EQ(answered(), (Service{.doctor = 7, .patient = 5000001, .slipNumber = 222}));

    open().enters("2345678").enters("7").press(F8).sees("Seleccionar Paciente").enters("42").press(Enter).sees(title);
    cashier.press(F10).acknowledges("Verificar paciente").sees(title);
    // 333 is on no seeded card and is kept for a patient who has one in force.
    cashier.enters("2345678").enters("7").types("333").press(F10);
    EXPECT_EQ(answered().slipNumber, 333);
}

TEST_F(MedicalScreen, ACancelEndsOnlyOneLoadOfThePatients) {
    shop.customer(account).rut("219990020014");
    // Esc is already waiting when F8 starts the load, so it interrupts the load instead of closing
    // the list. The customer's own row is there, under 0 now that a RUT is set, and F5 loads again
    // in full.
    open().typesAhead({F8, Esc}).answers("¿Cancela el programa?", Answer::Yes).sees("Seleccionar Paciente");
    EXPECT_EQ(cashier.rows(), QStringList{"0 | JUAN"});
    EXPECT_EQ(cashier.press(F5).rows().size(), 3);
}

TEST_F(MedicalScreen, PicksAmongTheDoctorsWhoPractise) {
    open().enters("2345678").enters("7").press(F9).sees("Seleccionar Médico");
    EXPECT_EQ(cashier.rows(), (QStringList{"7 | VIERA", "9 | OLIVERA"}));
    EXPECT_EQ(cashier.press(ShiftTab).enters("vi").rows(), QStringList{"7 | VIERA"});
    cashier.press(Esc).sees(title).press(F10).acknowledges("Verificar médico").sees(title);

    // No row has the code 8, as that doctor has left; confirming takes the next one up, 9.
    cashier.press(F9).sees("Seleccionar Médico").press({ShiftTab, ShiftTab}).enters("8");
    cashier.press(alt('A')).sees("Acciones").picks("Confirmar").sees(title).reads("OLIVERA").press(F10);
    EXPECT_EQ(answered().doctor, 9);
}

struct RestaurantScreen : ServiceTest {
    RestaurantScreen() {
        shop.put(MOZO, {{MOZO.MozoCod, 4}, {MOZO.MozoNom, "NICOLÁS"}});
        shop.put(MOZO, {{MOZO.MozoCod, 5}, {MOZO.MozoNom, "SE FUE"}, {MOZO.MozoFecBaj, today}});
        table(11, "2A", "Ventana");
        // Tables 11 and 12 share a code on purpose: typing it gives 12, while the picker can tell
        // them apart and gives 11.
        table(12, "2A", "Terraza");
        table(13, "10", "Barra");
        // An inactive table is not offered by the picker, but its typed code is accepted.
        table(14, "30", "Rota").set(MESAS.MesaAct, "N");
    }

    seed::RowBuilder table(int number, const QString& code, const QString& description) const {
        return shop.put(MESAS, {{MESAS.MesaCod, number}, {MESAS.MesaObj, code}, {MESAS.MesaDes, description}});
    }

    ScriptedOperator& open() {
        return cashier.starts([&] { service = askRestaurantService(till, account, " JUAN"); }).sees("Minuta");
    }
};

TEST_F(RestaurantScreen, TheLinesOfTheOrderNameWaiterTableAndMinuta) {
    beginOrder(TillMode::FoodCourt)
        .sees("Minuta")
        .enters("6")
        .acknowledges("Verificar mozo")
        .sees("Minuta")
        .enters("5");
    cashier.press(Enter).acknowledges("Verificar mesa").sees("Minuta").enters("2a").reads("Terraza");
    cashier.press(F10).acknowledges("Verificar minuta").sees("Minuta").enters("77").press(F10);
    EXPECT_EQ(recordedOnALine(), (Service{.waiter = 5, .table = 12, .slipNumber = 77}));
}

TEST_F(RestaurantScreen, PicksAmongTheWaitersAndTablesInService) {
    open().press(F8).sees("Seleccionar Mozo");
    EXPECT_EQ(cashier.rows(), QStringList{"4 | NICOLÁS"});
    cashier.press(Enter).sees("Minuta").press(F9).sees("Seleccionar Mesa");
    // Codes sort as text, so 10 comes before 2A.
    EXPECT_EQ(cashier.rows(), (QStringList{"10 | Barra", "2A | Ventana", "2A | Terraza"}));
    cashier.press({ShiftTab, ShiftTab}).enters("2").press({Enter, Enter}).sees("Minuta");
    cashier.press({Enter, Enter}).types("1").press(F10);
    EXPECT_EQ(answered(), (Service{.waiter = 4, .table = 11, .slipNumber = 1}));
}

TEST_F(RestaurantScreen, ContinuingChecksWhatHasChangedSinceItWasAccepted) {
    // Leaving a picker with Esc drops the value accepted before, so F10 has to refuse. The minuta
    // typed here survives both refusals and is still 1 at the end.
    open().enters("4").enters("10").types("1").press(F8).sees("Seleccionar Mozo").press(Esc).sees("Minuta");
    cashier.press(F10).acknowledges("Verificar mozo").sees("Minuta").enters("4");
    cashier.press(F9).sees("Seleccionar Mesa").press(Esc).sees("Minuta");
    cashier.press(F10).acknowledges("Verificar mesa").sees("Minuta").enters("10").press(Up).types("30").press(F10);
    EXPECT_EQ(answered(), (Service{.waiter = 4, .table = 14, .slipNumber = 1}));
}

} // namespace
} // namespace pos

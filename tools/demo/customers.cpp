/*
 * Seeds how customers pay and who they are: payment media, profiles and policies, then the account
 * holders, then waiters, tables, doctors and prescriptions. The parts are joined by numbers alone.
 * Accounts name the policy and credit qualification that addTerms() writes, and prescriptions name
 * patients by the identity cards given in addAccounts(), so a number changed in one place must be
 * changed in the others.
 */
#include "schema/receivables.hpp"
#include "schema/sales.hpp"
#include "tools/demo/demo.hpp"

namespace demo {
namespace {

// Unscoped, as are the enums below, so that the values pass as plain numbers: CreditCard is 2 and
// HouseCredit 3.
enum Medium { DebitCard = 1, CreditCard, HouseCredit };

/// Profiles 101 and 141 are those on which a fiscal document notes the VAT refund for electronic payment.
enum Profile {
    Debit = 101,
    CardInOne = 141,
    CardInThree = 143,
    HouseInOne = 201,
    HouseInThree = 203,
    HouseInSix = 206,
    HouseInTwelve = 212,
};

enum Policy { AccountHolders = 2, BySupervisor = 999 }; ///< 999 is the default policy

constexpr int monthlyStatement = 1; ///< both the credit qualification and its closing calendar

// Goes from media to profiles to policies, because a profile names its medium and a policy names
// the profiles it offers.
void addTerms(const seed::Shop& shop) {
    shop.medium(DebitCard, "TARJETA DE DÉBITO", MediumType::ThirdParty, paper::card);
    shop.medium(CreditCard, "TARJETA DE CRÉDITO", MediumType::ThirdParty, paper::card).set(KMPAG.MPagVenc, "S");
    shop.medium(HouseCredit, "CRÉDITO DE LA CASA", MediumType::HouseCredit);

    shop.profile(Debit, "DÉBITO").medium(DebitCard).due(0, 100);
    shop.profile(CardInOne, "TARJETA 1 PAGO").medium(CreditCard).due(0, 100);
    // The three instalments are only a number in MPagCuot, with a single due() entry, whereas the
    // plans on house credit spread theirs with monthly().
    shop.profile(CardInThree, "TARJETA 3 PAGOS").medium(CreditCard).due(0, 100).set(PERFIL.MPagCuot, 3);
    shop.profile(HouseInOne, "CUENTA A 30 DÍAS").medium(HouseCredit).monthly(1);
    // The only plan here with settings for late payment. The text in PlazObs puts the 5 of
    // PlazGracia into words, so change both together.
    shop.profile(HouseInThree, "CASA 3 CUOTAS")
        .medium(HouseCredit)
        .monthly(3)
        .set({{PERFIL.PlazMoraPc, 3},
              {PERFIL.PlazMoraDo, 1.5_dec},
              {PERFIL.PlazGracia, 5},
              {PERFIL.PlazObs, "Mora desde el quinto día de cada vencimiento"}});
    shop.profile(HouseInSix, "CASA 6 CUOTAS").medium(HouseCredit).monthly(6);
    shop.profile(HouseInTwelve, "CASA 12 CUOTAS").medium(HouseCredit).monthly(12);

    shop.policy(seed::cashPolicy)
        .offers(cashProfile, {.suggested = true})
        .offers(Debit)
        .offers(CardInOne)
        .offers(CardInThree);
    // Twelve instalments are left out here and offered only under BySupervisor, with a surcharge
    // of 20. Six instalments are in both policies: with a surcharge of 12 here, and with none
    // stated there.
    shop.policy(AccountHolders, "CLIENTES CON CUENTA")
        .offers(cashProfile)
        .offers(Debit)
        .offers(CardInOne)
        .offers(HouseInOne, {.suggested = true})
        .offers(HouseInThree, {.surcharge = 5})
        .offers(HouseInSix, {.surcharge = 12});
    // The default policy: besides the plans that a supervisor may authorise, the profile that it suggests is the one
    // that a collection takes in a sale paid at once, and the close report heads it with that profile's method.
    shop.policy(BySupervisor, "PLANES ESPECIALES")
        .offers(cashProfile, {.suggested = true})
        .offers(HouseInSix)
        .offers(HouseInTwelve, {.surcharge = 20});

    shop.put(CIERRES, {{CIERRES.CierCod, monthlyStatement}, {CIERRES.CierDay, 25}});
    shop.put(
        CIEPAU,
        {{CIEPAU.CierCod, monthlyStatement}, {CIEPAU.CiePCod, 1}, {CIEPAU.CiePTipo, "@"}, {CIEPAU.CiePVTip, "???"}});
    // Links qualification 1 to closing calendar 1. Accounts store only the qualification, in
    // HabiCod, and reach the calendar through this row.
    shop.put(HABILI, {{HABILI.HabiCod, monthlyStatement}, {HABILI.CierCod, monthlyStatement}});
}

void addAccounts(const seed::Shop& shop) {
    // Returns the builder, so that each call below can go on with what is particular to that
    // customer. The first figure given to credit() is five times the window: 12000 gives 60000.
    // Customer 1001 gets 71001 in DeudCobNro and a telephone ending in 1001.
    const auto account = [&](int number, const QString& name, const QString& address, int window) {
        constexpr int monthsOfCredit = 5;
        return shop.customer(number, name)
            .address(address)
            .policy(AccountHolders)
            .credit(window * monthsOfCredit, window)
            .set({{DEUDOR.HabiCod, monthlyStatement},
                  {DEUDOR.DeudCobNro, 70000 + number},
                  {DEUDOR.Tel_fax_de, "2700 " + QString::number(number)}}); // which the credit acknowledgment prints
    };
    account(1001, "MARÍA RODRÍGUEZ", "COLONIA 1820 AP. 402", 12000).identityCard("1234567");
    account(1002, "JUAN PEREIRA", "RIVERA 2914", 8000)
        .identityCard("2345678")
        .authorises(1, "LUCÍA PEREIRA", 5123456)
        .authorises(2, "MATEO PEREIRA", 5234567);
    // SCliNro 1 and 2 are the numbers given to authorises() just above, so these rows concern the
    // same two people.
    shop.put(SUBCLI, {{SUBCLI.Nro_deudor, 1002}, {SUBCLI.SCliNro, 1}, {SUBCLI.SCliStatus, patientStatus}});
    shop.put(SUBCLI, {{SUBCLI.Nro_deudor, 1002}, {SUBCLI.SCliNro, 2}, {SUBCLI.SCliSConta, "C"}});
    account(1003, "SOFÍA FERNÁNDEZ", "BV. ESPAÑA 2310", 20000).identityCard("3456789");
    account(1004, "WASHINGTON SILVA", "AV. MILLÁN 3655", 1500).identityCard("1987654");
    // This account and the next have the same window and differ in DeudSusp, so that both values,
    // S and B, occur in the data.
    account(1005, "GRACIELA NÚÑEZ", "JUSTICIA 2075", 6000).identityCard("2876543").set(DEUDOR.DeudSusp, "S");
    account(1006, "RUBEN ACOSTA", "AV. ITALIA 4410", 6000).identityCard("3765432").set(DEUDOR.DeudSusp, "B");
    // Shares its identity card with customer 1003, and replaces the 71007 that the lambda gives
    // with 71003, the number that 1003 has. The person authorised here, with card 5123456, is also
    // authorised on account 1002.
    account(1007, "SOFÍA FERNÁNDEZ (CONSULTORIO)", "AV. BRASIL 2740", 9000)
        .identityCard("3456789")
        .set(DEUDOR.DeudCobNro, 71003)
        .authorises(1, "LUCÍA PEREIRA", 5123456);
    account(2001, "PARRILLADA EL QUINCHO S.R.L.", "MERCEDES 1105", 60000).rut("219990020014");
    account(2002, "HOTEL LAS GAVIOTAS S.A.", "RAMBLA REP. DEL PERÚ 1100", 150000).rut("219990040015");
    // Made without the lambda, so it gets no policy, credit window or qualification here: a
    // customer with a tax number but no account.
    shop.customer(2003, "ESTUDIO LÓPEZ Y ASOCIADOS").address("SARANDÍ 520 OF. 3").rut("219990050010");
}

/// For the food court and the pharmacy counter.
void addCounters(const seed::Shop& shop) {
    int waiter = 0;
    for (const char* name : {"NICOLÁS SOSA", "VALENTINA CABRERA", "PABLO TECHERA"})
        shop.put(MOZO, {{MOZO.MozoCod, ++waiter}, {MOZO.MozoNom, name}});
    constexpr int tables = 8;
    for (int table = 1; table <= tables; ++table)
        shop.put(MESAS, {{MESAS.MesaCod, table},
                         {MESAS.MesaObj, QString::number(table)},
                         {MESAS.MesaDes, "MESA " + QString::number(table)},
                         {MESAS.MesaAct, "S"}});
    // Counts up from 1 and is still 2 after the loop. The lambda below captures it by reference,
    // so all three prescriptions name the second doctor.
    int doctor = 0;
    for (const char* name : {"DRA. ELENA VIERA", "DR. ANDRÉS OLIVERA"})
        shop.put(MEDICO, {{MEDICO.MediCod, ++doctor}, {MEDICO.MediNom, name}});

    // daysLeft counts from today to the last valid day, and the authorisation is set one year
    // before that day. A negative value makes a prescription that has already run out.
    const auto prescribe = [&](int patient, int card, int daysLeft) {
        const QDate validThrough = shop.today().addDays(daysLeft);
        shop.put(CREPMED, {{CREPMED.RepMedPaci, patient},
                           {CREPMED.RepMedFcAu, validThrough.addYears(-1)},
                           {CREPMED.RepMedFcVi, validThrough},
                           {CREPMED.RepMedNroC, card},
                           {CREPMED.MediCod, doctor}});
    };
    // The patients are an account holder (1002), a person authorised on that account, and the
    // holder of 1001, whose prescription expired ten days ago.
    prescribe(2345678, 40211, 300);
    prescribe(5123456, 38977, 30);
    prescribe(1234567, 31504, -10);
}

} // namespace

void addCustomers(const seed::Shop& shop) {
    addTerms(shop);
    addAccounts(shop);
    addCounters(shop);
}

} // namespace demo

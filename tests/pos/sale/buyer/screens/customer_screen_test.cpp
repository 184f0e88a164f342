/*
 * Drives the screen that identifies the buyer of a sale, by account number, document, name,
 * collection number or authorised person, or as the general public. A test opens the screen with
 * open(), works it through the scripted cashier and reads the result with buyer() or continued().
 * The result lands in `answer` only when askBuyer() returns, so the screen must have closed before
 * it is read. The last tests cover the invoice data, both as part of this screen and in its own
 * dialog.
 */
#include "pos/sale/buyer/screens/customer_screen.hpp"

#include "pos/sale/buyer/screens/invoice_dialog.hpp"
#include "tests/support/till/counter_test.hpp"

namespace pos {
namespace {

const QString searching = "Seleccionar cliente :";
const QString identified = "Cliente seleccionado";
const QString invoiceDialog = "Datos para facturación";

struct CustomerScreen : CounterTest {
    // Accounts 1001 and 1002 share a collection number too large for 32 bits, so searching by it
    // finds two rows. Persons 1 and 3 of account 1002 share a document, but 3 has status 0 and
    // must not turn up in any list.
    CustomerScreen() {
        shop.priceList(5, "SOCIOS");
        shop.policy(2);
        shop.customer(1001, "MARÍA RODRÍGUEZ DE LOS SANTOS")
            .identityCard("1234567")
            .address("COLONIA 1820")
            .policy(2)
            .priceList(5)
            .credit(50000, "8000.50")
            .set({{DEUDOR.DeudCobNro, 9'000'000'001}, {DEUDOR.HabiCod, 4}});
        shop.customer(1002, "Juan Pereira")
            .identityCard("2345678")
            .credit(9000, 3000)
            .set(DEUDOR.DeudCobNro, 9'000'000'001)
            .authorises(1, "Lucía", 5123456)
            .authorises(2, "MATEO", 12345678)
            .authorises(3, "DE BAJA", 5123456);
        authorised(2).set(SUBCLI.SCliSConta, "C");
        authorised(3).set(SUBCLI.SCliStatus, 0);
        shop.customer(2001, "EL QUINCHO").rut("219990020014").address("MERCEDES 1105");
    }

    // Reaches a person of account 1002 by key, so the constructor can alter one that it has just
    // added.
    seed::RowBuilder authorised(int number) const {
        return shop.put(SUBCLI, {{SUBCLI.Nro_deudor, 1002}, {SUBCLI.SCliNro, number}});
    }

    ScriptedOperator& open() {
        return cashier.starts([&] { answer = askBuyer(till); }).sees(searching);
    }

    // Tabs until the focused field's label begins with `label`, so "Nombre" is enough for "Nombre
    // / Empresa :". It gives up after five Tabs and then types into whatever field has the focus.
    ScriptedOperator& searchBy(const QString& label, const QString& text) {
        for (int field = 0; field < 5 && !cashier.focus().startsWith(label); ++field)
            cashier.press(Tab);
        return cashier.enters(text);
    }

    // Waits for the screen to close before reading the answer. value() throws if the screen ended
    // without a buyer, so a test that expects none reads `answer` itself.
    Buyer buyer() {
        cashier.isDone();
        return answer.value();
    }

    Buyer continued() {
        cashier.sees(identified).press(F10);
        return buyer();
    }

    std::optional<Buyer> answer;
};

TEST_F(CustomerScreen, AnAccountBringsItsTermsAndCredit) {
    // F9 and F10 do nothing before an account is identified, and F7 and F8 do nothing after, which
    // is why the buyer is neither general public nor a quick sale.
    open().press({F9, F10}).enters("1001").sees(identified).press({F7, F8});
    EXPECT_EQ(cashier.field("C.I. / RUT"), "1234567");
    EXPECT_EQ(cashier.field("Nro. de Cobro"), "9000000001");
    EXPECT_EQ(cashier.field("Créd. autorizado"), "8.000,50");

    const Buyer found = continued();
    EXPECT_EQ(std::tuple(found.customer, found.policy, found.priceList, found.qualification),
              std::tuple(1001, 2, 5, 4));
    EXPECT_EQ(std::tuple(found.globalCredit, found.creditWindow, found.windowCeiling),
              std::tuple(Decimal(50000), 8000.50_dec, 8000.50_dec));
    EXPECT_FALSE(found.generalPublic || found.quickSale || found.wantsInvoice);
    // The text has fixed columns, 60 characters in all: a blank, 24 for the name, 23 for the
    // address and 12 for the RUT. The name is cut to 23 characters, and the 23 blanks at the end
    // are 11 to fill up the address and 12 for the missing RUT.
    EXPECT_EQ(found.info, " MARÍA RODRÍGUEZ DE LOS  COLONIA 1820" + QString(23, u' '));
}

TEST_F(CustomerScreen, OnlyTheCommonPublicKeepsAnAlternatedList) {
    shop.priceList(seed::pesoList).set(LISTA.CodListAso, 5);
    open().press({F11, F8});
    EXPECT_EQ(std::tuple(buyer().customer, buyer().priceList, buyer().policy), std::tuple(100001, 5, seed::cashPolicy));
    EXPECT_TRUE(buyer().generalPublic && !buyer().quickSale);

    // A new screen starts from the peso list again: the list alternated in the previous one is not
    // carried over.
    open().press(F8);
    EXPECT_EQ(buyer().priceList, seed::pesoList);

    // The second F11 does not go back to the peso list, as the field still shows list 5. F7 then
    // drops that list, so the quick sale gets the peso list.
    open().press({F11, F11});
    EXPECT_EQ(cashier.field("Lista"), "5");
    cashier.press(F7);
    EXPECT_EQ(std::tuple(buyer().customer, buyer().priceList), std::tuple(498002, seed::pesoList));
    EXPECT_TRUE(buyer().generalPublic && buyer().quickSale);
    EXPECT_EQ(buyer().invoiceData, InvoiceData{"PUBLICO EN GENERAL"});
}

TEST_F(CustomerScreen, APublicAccountTypedByNumberHasNoAllowance) {
    // The public accounts run from 100000 to 109999, both included, so the pairs test each end and
    // its neighbour outside. The same credit of 100 becomes a ceiling of 0 inside the range.
    for (const auto& [customer, isPublic] :
         {std::pair{99999, false}, {100000, true}, {109999, true}, {110000, false}}) {
        shop.customer(customer).credit(500, 100);
        open().enters(QString::number(customer));
        EXPECT_EQ(continued().generalPublic, isPublic) << customer;
        EXPECT_EQ(buyer().windowCeiling, isPublic ? 0 : 100) << customer;
    }
}

TEST_F(CustomerScreen, TheOnlyWayOutWithoutABuyerIsASupervisorsVoid) {
    open().press(Esc).acknowledges("Se debe identificar al cliente").sees(searching).press(F3);
    // After a refusal the search goes on. Once an account is identified, Esc no longer complains
    // but accepts it.
    supervisorRefuses(Permission::VoidSale).sees(searching).enters("1001").press(Esc);
    EXPECT_EQ(buyer().customer, 1001);

    open().enters("1001").press(F3);
    supervisorGrants(Permission::VoidSale).isDone();
    EXPECT_FALSE(answer);
    // Only the void that was granted is audited; the refused one leaves no entry.
    EXPECT_EQ(auditTrail(db), std::vector<QString>{"Anulación de venta"});
}

TEST_F(CustomerScreen, FindsADocumentAndAsksWhenAccountsShareIt) {
    open();
    searchBy("C.I. / RUT", "999").acknowledges("No existe deudor con esa C.I./ RUT").sees(searching);
    EXPECT_EQ(cashier.focus(), "Nombre / Empresa :");
    cashier.press(Up).enters("219990020014");
    EXPECT_EQ(continued().invoiceData, (InvoiceData{"EL QUINCHO", "MERCEDES 1105", "219990020014"}));

    // Gives this account the identity card of account 1001, so the search can no longer settle on
    // one and has to ask.
    shop.customer(12345, "otra cuenta").identityCard("1234567").credit(0, "1234.5").set(DEUDOR.DeudSusp, "S");
    open();
    searchBy("C.I. / RUT", "1234567").sees("Seleccionar Cliente por Cédula");
    EXPECT_EQ(cashier.rows().value(1), "12.345 | OTRA CUENTA | 1234,50 | S");
    cashier.press(Esc).sees(searching).press({Up, Enter}).sees("Seleccionar Cliente por Cédula").picks("OTRA");
    EXPECT_EQ(continued().customer, 12345);
    // An account marked "S" may still buy, but its window of 1234.50 counts as 0. Those marked "B"
    // or "I" are turned away in later tests.
    EXPECT_EQ(buyer().creditWindow, 0);
}

TEST_F(CustomerScreen, FindsANameFromWhereverItSorts) {
    open();
    searchBy("Nombre", "jua").sees("Seleccionar socio");
    // A name search opens with an empty list and reads it only on Enter. The list then starts
    // where the name would sort and runs on past it, so "jua" also brings MARÍA.
    EXPECT_TRUE(cashier.rows().isEmpty());
    cashier.press(Enter);
    EXPECT_EQ(cashier.rows().value(0), "1.002 | JUAN PEREIRA | 2345678 | 9000000001");
    EXPECT_THAT(cashier.rows().value(1), HasText("MARÍA"));

    cashier.press(F2).enters("ZZ");
    EXPECT_EQ(cashier.status(), "No hay registros que cumplan la condición");
    cashier.press(Enter).acknowledges("No existe el cliente indicado").sees(searching);
    EXPECT_EQ(cashier.focus(), "Nombre / Empresa :");
    cashier.enters("m").sees("Seleccionar socio").press({Enter, Enter});
    EXPECT_EQ(continued().customer, 1001);
}

TEST_F(CustomerScreen, NarrowsACollectionNumberByNameAndKeepsItForTheNextSearch) {
    open();
    searchBy("Nro. de Cobro", "9000000001").sees("Seleccionar socio");
    EXPECT_EQ(cashier.rows().size(), 2);
    // Quotes in the name are matched as plain text and find nobody, whereas "%" and "_" below work
    // as wildcards: "%p_re" finds the PERE of JUAN PEREIRA.
    cashier.press(F2).enters("' OR ''='");
    EXPECT_TRUE(cashier.rows().isEmpty());
    cashier.press(F2).enters("%p_re").press(Enter).sees(identified).reads("JUAN PEREIRA").press(F5).sees(searching);
    EXPECT_EQ(cashier.field("Nro. de Cliente") + cashier.field("Nombre / Empresa"), "");
    EXPECT_EQ(cashier.field("Crédito global"), "0,00");

    // F5 emptied the account but kept the collection number, so Enter repeats that search. The
    // name condition is gone: the first row is 1001 again, which "%p_re" had excluded.
    cashier.press(Enter).sees("Seleccionar socio").press(Enter);
    EXPECT_EQ(continued().customer, 1001);
}

TEST_F(CustomerScreen, FindsAnAuthorisedPersonAndForgetsHerWhenHerAccountIsRefused) {
    shop.customer(1003, "CERRADA").authorises(7, "LUCÍA", 5123456).set(DEUDOR.DeudSusp, "B");
    // The closed account 1004 is not even listed, while 1003, marked "B", is listed and refused
    // only when picked.
    shop.customer(1004, "SIN AUTORIZADOS").authorises(1, "LUCÍA", 5123456).set(DEUDOR.DeudAbre, false);
    open();
    searchBy("C.I. Autorizado", "5123456").sees("Seleccionar socio");
    EXPECT_EQ(cashier.rows(), (QStringList{"1.002 | JUAN PEREIRA | LUCÍA", "1.003 | CERRADA | LUCÍA"}));
    cashier.press(Enter);
    EXPECT_EQ(continued().customer, 1002);
    EXPECT_EQ(buyer().subCustomer, 1);

    open();
    searchBy("C.I. Autorizado", "5123456").sees("Seleccionar socio").picks("CERRADA");
    cashier.acknowledges("No puede operar en esta cuenta").sees(searching);
    EXPECT_EQ(cashier.focus(), "C.I. Autorizado :");
    cashier.press({Up, Up, Up, Up}).enters("1002");
    // Person 7 came with the refused account 1003, so 1002 typed by number must come back with
    // nobody attached.
    EXPECT_EQ(continued().subCustomer, 0);
}

TEST_F(CustomerScreen, ChoosingAnAuthorisedPersonRecognisesTheAccountAgain) {
    open().enters("1001").press(F9).acknowledges("El cliente seleccionado no tiene autorizados").sees(identified);
    cashier.press(F5).enters("1002").press(F9).sees("Seleccionar autorizado");
    EXPECT_EQ(cashier.rows(), (QStringList{"1 | LUCÍA | 5123456", "2 | MATEO | 12345678"}));
    cashier.picks("MATEO").sees(identified);
    EXPECT_EQ(cashier.field("C.I. Autorizado"), "12345678");
    EXPECT_EQ(cashier.field("Créd. autorizado"), "0,00");
    // Leaving the list with Esc drops MATEO and goes back to the account itself, so its own
    // 3.000,00 replaces his 0,00.
    cashier.press(F9).sees("Seleccionar autorizado").press(Esc).sees(identified);
    EXPECT_EQ(cashier.field("Créd. autorizado"), "3.000,00");

    // The account changes while the screen is open. Choosing a person reads it again, so the new
    // mark takes effect at once and the search starts over.
    shop.customer(1002).set(DEUDOR.DeudSusp, "I");
    cashier.press(F9).sees("Seleccionar autorizado").press(Enter).acknowledges("Pasar por Atención al Cliente");
    cashier.sees(searching).press(F10).enters("2001");
    EXPECT_EQ(continued().customer, 2001);
}

TEST_F(CustomerScreen, AnInvoicedBuyerWhoGivesARutBuysFromTheRutList) {
    shop.setting("facturas", "S");
    shop.setting("listaParaRUC", "9");
    open().press(F7).sees(invoiceDialog).press(Esc).acknowledges("Se debe identificar al cliente").sees(searching);
    cashier.press(F7).sees(invoiceDialog).enters("Taller Sur").enters("Yi 1234").enters("210000000018");
    EXPECT_EQ(buyer().info, " Taller Sur              Yi 1234                210000000018");
    EXPECT_TRUE(buyer().wantsInvoice);
    EXPECT_EQ(buyer().priceList, 9);

    const auto listOf = [&](const QString& customer, const QString& rut) {
        open().enters(customer).press(F10).sees(invoiceDialog).press({Enter, Enter}).enters(rut);
        return buyer().priceList;
    };
    // With a RUT, list 9 takes the place of the account's list 5; "SIN RUT" is no RUT and leaves
    // it. Account 2001, which has a RUT of its own, stays on the peso list even when invoiced to
    // another.
    EXPECT_EQ(listOf("1001", "210000000018"), 9);
    EXPECT_EQ(listOf("1001", "SIN RUT"), 5);
    EXPECT_EQ(listOf("2001", "210000000018"), seed::pesoList);

    // In vendor mode the buyer comes back wanting an invoice without the dialog having been filled
    // in.
    logInAs(staff::vendor, TillMode::Vendor);
    open().press(F8);
    EXPECT_TRUE(buyer().wantsInvoice);
}

TEST_F(CustomerScreen, InvoiceDataThatIsNotEditedComesBackWhole) {
    // The address and tax number are longer than their columns in the buyer's text, 80 characters
    // against 23 and 14 against 12, so any cut made by the dialog would show.
    const InvoiceData proposed{"ANA", QString(80, u'x'), "12345678901234"};
    std::optional<InvoiceData> confirmed;
    cashier.starts([&] { confirmed = confirmInvoiceData(till, proposed); })
        .sees(invoiceDialog)
        .press({Enter, Tab, Enter});
    EXPECT_EQ(confirmed, proposed);

    // "EVA" is typed without Enter and confirmed from the menu, so the field still being edited
    // has to count, and typing replaces "ANA" instead of adding to it.
    cashier.starts([&] { confirmed = confirmInvoiceData(till, proposed); }).sees(invoiceDialog).types("EVA");
    cashier.press(ui::alt('A')).sees("Acciones").picks("Confirmar").isDone();
    EXPECT_EQ(confirmed, (InvoiceData{"EVA", proposed.address, proposed.taxId}));
}

} // namespace
} // namespace pos

/*
 * Checks who may buy on an account, how much credit he gets, and how much of the credit window is
 * left after sales that are not yet posted. Each test changes the one account, stores sales in
 * chosen statuses and asks two functions: the recognition at the till and the window printed on a
 * ticket. They mostly agree, and the tests pin down where they differ, as in messages to the
 * cashier and in which documents count. The amounts rest on a profile that puts 40 % of a sale
 * inside the window.
 */
#include "pos/sale/customer/recognition.hpp"

#include "pos/sale/customer/credit_window.hpp"
#include "tests/support/shop/till_test.hpp"
#include "tools/sales/stored_sale.hpp"

namespace pos {
namespace {

constexpr int ana = 1001;
constexpr int inThree = 203; ///< 20 % today, 40 % within the window and 40 % after it

struct Recognition : TillTest {
    Recognition() {
        shop.medium(3, "CASA", MediumType::HouseCredit);
        // Shares of 20, 40 and 40 % at 0, 31 and 32 days. The last two lie on either side of the
        // window's end, so an error of one day would change the result.
        shop.profile(inThree).medium(3).due(0, 20).due(31, 40).due(32, 40);
        shop.product(100, "YERBA");
        // The account was last brought up to date one second ago, so sales confirmed from now on
        // count as not yet included in its figures.
        account().credit(50000, 10000).set(DEUDOR.DeudTimeSt, clock.now().addSecs(-1));
    }

    // Used again within a test to change the same customer's row.
    seed::CustomerBuilder account() const { return shop.customer(ana, "ANA"); }
    StoredSale sale(int customer = ana) { return StoredSale(till, till.session).to(customer); }

    /// 1,220.00 with VAT, of which 488.00 fall due within the window.
    StoredSale financed(int customer = ana) { return sale(customer).finances(100, 1, 1000, inThree); }

    // Carries 22 % VAT and the profile in three parts, so a price of 500 takes 500 x 1.22 x 40 % =
    // 244 off the window.
    static SaleLine line(Decimal price, int currency, LineKind kind = LineKind::Sale) {
        return {.kind = kind, .product = 100, .currency = currency, .price = price, .vatRate = 22, .profile = inThree};
    }

    Credit credit(int subCustomer = 0) { return recogniseAccount(till, ana, subCustomer).value().credit; }
    // An empty key means that no ticket is in hand, so only stored sales come off.
    Decimal printedWindow() { return printableCreditWindow(till, ana, {}, SaleStatus::Confirmed); }
};

TEST_F(Recognition, TheFlagDecidesWhoBuysAndWhoGetsCredit) {
    for (const QString flag : {"", "R", "S", "L", "X", "U"}) {
        account().set(DEUDOR.DeudSusp, flag);
        // Without a flag or with R the account has its full credit. The other four flags still let
        // the customer buy, but with no credit at all.
        const Credit expected = flag.isEmpty() || flag == "R" ? Credit{50000, 10000, 10000} : Credit{};
        EXPECT_EQ(credit(), expected) << flag.toStdString();
        EXPECT_EQ(printedWindow(), expected.window) << flag.toStdString();
    }
    EXPECT_TRUE(person.shown.isEmpty());

    const std::pair<QString, QString> refusals[] = {{"EFDB", "No puede operar en esta cuenta"},
                                                    {"I", "Pasar por Atención al Cliente(CI) "},
                                                    {"srZ", "Bandera de la cuenta no reconocida"}};
    // Flags are told apart by case: R and S are known, while r and s are refused as unknown.
    for (const auto& [flags, message] : refusals) {
        for (const QChar flag : flags) {
            account().set(DEUDOR.DeudSusp, flag);
            EXPECT_FALSE(recogniseAccount(till, ana));
            EXPECT_EQ(printedWindow(), 0);
            // Taking the messages out leaves the list empty for the next flag. One message for two
            // calls also shows that the printed window stays silent when it refuses.
            EXPECT_EQ(std::exchange(person.shown, {}), QStringList{message});
        }
    }
    EXPECT_FALSE(recogniseAccount(till, 77));
    EXPECT_EQ(printableCreditWindow(till, 77, {}, SaleStatus::Confirmed), 0);
    EXPECT_EQ(person.shown, QStringList{"No existe el cliente indicado"});
}

TEST_F(Recognition, TheCategoryTellsWhatTheDocumentIs) {
    const auto documents = [&] {
        const Account found = recogniseAccount(till, ana).value();
        // Both fields side by side, so each check also proves that the other one is empty.
        return found.identityCard + u'|' + found.rut;
    };
    account().identityCard("1234567");
    EXPECT_EQ(documents(), "1234567|");
    account().rut("219990020014");
    EXPECT_EQ(documents(), "|219990020014");
    // The number is still on the account, but under this category it is neither an identity card
    // nor a RUT.
    account().set(DEUDOR.CateTip, CustomerCategory::Foreign);
    EXPECT_EQ(documents(), "|");
}

TEST_F(Recognition, UnpostedSalesInBothCurrenciesComeOffTheWindow) {
    SaleLine discounted = line(333.33_dec, nationalCurrency);
    discounted.quantity = 3;
    discounted.bonus = 10;
    discounted.surcharge = 5;
    // 333.33 less 10 % and with 5 % more is 314.99685, 384.2962 with VAT: 3 of them are 1152.89, and 40 % of that is
    // 461.156. 100.50 x 1.22 x 41 x 40 % = 2010.804.
    sale().line(discounted).line(line(100.50_dec, dollarCurrency)).sells(100, 1, 500).confirmed();
    financed().confirmed();
    // 10,000 - 461.156 - 2010.804 - 488 = 7040.04. The plain sale of 500 has no part falling due
    // in the window and takes nothing off.
    EXPECT_EQ(credit(), (Credit{50000, 7040.04_dec, 10000}));
    EXPECT_EQ(printedWindow(), 7040.04_dec);

    account().set(DEUDOR.DeudWindow, 900);
    // Today's rate becomes 0 while yesterday's is 41. The dollar line then counts nothing: 900 -
    // 461.156 - 488 = -49.156. The window may go below zero and is not cut off there.
    shop.dollar().selling(0);
    shop.dollar(today.addDays(-1)).selling(41);
    EXPECT_EQ(credit().window, -49.156_dec) << "dollars count only at the day's own rate";
}

// Five sales are stored and one may count. The others belong to another customer, are pending or
// recorded, or have been posted already.
TEST_F(Recognition, OnlyLiveLinesOfTicketsThatTheDaemonHasNotCountedComeOff) {
    shop.customer(1002, "OTRO");
    financed(1002).confirmed();
    financed().pending();
    financed().recorded();
    const DocumentKey posted = financed().confirmed();
    db.from(KVENTA).key(posted.type, posted.number).update({{KVENTA.kvenstatus, SaleStatus::Posted}});
    // Of its four lines only the financed one counts, 488, which leaves 9512; voided, gift and
    // omitted lines take nothing off.
    const DocumentKey unposted = financed()
                                     .line(line(50, nationalCurrency, LineKind::Voided))
                                     .line(line(60, nationalCurrency, LineKind::Gift))
                                     .line(line(70, nationalCurrency, LineKind::Omitted))
                                     .confirmed();

    const QDateTime confirmedAt = storedHeader(till, unposted).stamp;
    account().set(DEUDOR.DeudTimeSt, confirmedAt.addSecs(-1));
    EXPECT_EQ(credit().window, 9512);
    // A sale stamped at the very moment of the account's update is taken as included in it; it has
    // to be later to come off.
    account().set(DEUDOR.DeudTimeSt, confirmedAt);
    EXPECT_EQ(credit().window, 10000);
}

TEST_F(Recognition, AnAuthorisedPersonSharesTheWindowUnlessHePaysCashOnly) {
    account().authorises(1, "HIJA").authorises(2, "HIJO");
    // The C marks the second person as paying cash only; the first has no such mark and shares
    // what the account's sales have left.
    shop.put(SUBCLI, {{SUBCLI.Nro_deudor, ana}, {SUBCLI.SCliNro, 2}, {SUBCLI.SCliSConta, "C"}});
    financed().confirmed();
    EXPECT_EQ(credit(1), (Credit{50000, 9512, 10000}));
    EXPECT_EQ(credit(2), Credit{});
}

TEST_F(Recognition, QuickSaleAccountsNeverHaveCredit) {
    // The accounts from 498000 to 498999 get no window; the numbers just outside keep theirs.
    for (const auto& [customer, window] : {std::pair{497999, 100}, {498000, 0}, {498999, 0}, {499000, 100}}) {
        shop.customer(customer).credit(500, 100);
        EXPECT_EQ(recogniseAccount(till, customer).value().credit.window, window) << customer;
        EXPECT_EQ(printableCreditWindow(till, customer, {}, SaleStatus::Confirmed), window) << customer;
    }
}

TEST_F(Recognition, ThePrintedWindowCountsTheTicketInHandOnce) {
    const DocumentKey waiting = financed().pending();
    // A pending or recorded ticket is not among the confirmed sales, so its 488 is added for the
    // printing.
    EXPECT_EQ(printableCreditWindow(till, ana, waiting, SaleStatus::Pending), 9512);
    EXPECT_EQ(printableCreditWindow(till, ana, waiting, SaleStatus::Recorded), 9512);
    // This one is confirmed and already in the sum, so adding it again would print 9024. The
    // waiting ticket is not in hand now and does not count.
    EXPECT_EQ(printableCreditWindow(till, ana, financed().confirmed(), SaleStatus::Confirmed), 9512);

    const DocumentKey foreign{"FACT A", 1};
    storeHeader(till, {.key = foreign, .status = SaleStatus::Confirmed, .customer = ana});
    OpenDocument lines{foreign, seed::mainBranch};
    ASSERT_TRUE(appendLine(till, lines, line(500, nationalCurrency)));
    // The 244 of this other document type comes off the printed window, 9512 - 244 = 9268, but not
    // off the credit given at the till.
    EXPECT_EQ(printedWindow(), 9268);
    EXPECT_EQ(credit().window, 9512);
}

} // namespace
} // namespace pos

#include "pos/till/card_terminal.hpp"

#include "tests/support/printers.hpp"

namespace {

struct Terminal final : pos::CardTerminal {
    Terminal(bool approval, bool confirmation) : approves(approval), confirms(confirmation) {}

    pos::CardPayment charge(int currency, Decimal amount) override {
        asked = currency;
        return {approves, currency, amount, "ORO", "77"};
    }
    bool confirm(const QString& given) override {
        reference = given;
        return confirms;
    }
    void printVoucher() override { printed = true; }

    bool approves;
    bool confirms;
    QString reference;
    bool printed = false;
    int asked = -1;
};

} // namespace

TEST(CardPayment, CountsOnlyWhenApprovedAndConfirmed) {
    for (Terminal terminal : {Terminal(true, true), Terminal(true, false), Terminal(false, true)}) {
        const bool paid = pos::payByCard(terminal, 1, 100, {"TICKA1", 507}).approved;

        EXPECT_EQ(paid, terminal.approves && terminal.confirms);
        EXPECT_EQ(terminal.printed, paid);
        EXPECT_EQ(terminal.reference, terminal.approves ? "A1 507" : "");
    }
}

TEST(CardPayment, AsksTheTerminalForItsOwnCodeOfTheCurrency) {
    for (const int currency : {1, 2}) {
        Terminal terminal(true, true);
        EXPECT_EQ(pos::payByCard(terminal, currency, 100, {"TICKA1", 507}).currency, currency);
        EXPECT_EQ(terminal.asked, currency - 1);
    }
}

#include "daemon/settlement/case_analysis.hpp"

#include <QStringList>
#include <gtest/gtest.h>

namespace noctar {
namespace {

constexpr DollarRates rates{.buying = 40, .selling = 41};

/// One currency of a ticket. `due` is absent when the ticket has no document in it.
struct Side {
    std::optional<Decimal> due;
    Decimal lines;
    Decimal in;
    Decimal out;
    Decimal cash; ///< of `in`

    operator CurrencySums() const { return {due.has_value(), due.value_or(0), lines, in, out, cash}; }
};

/// "C$ 100" collects pesos and "RU 10" refunds dollars; "*" marks both currencies, "L" collection lines.
std::string requestsOf(const SettlementPlan& plan) {
    QStringList requests;
    const auto add = [&requests](const char* kind, const std::optional<DocumentRequest>& request) {
        if (request) {
            requests << kind + (' ' + request->amount.rounded(2).toString()) + (request->bothCurrencies ? "*" : "") +
                            (request->withLines ? "L" : "");
        }
    };
    add("C$", plan.national.collection);
    add("CU", plan.dollar.collection);
    add("R$", plan.national.refund);
    add("RU", plan.dollar.refund);
    return requests.join(", ").toStdString();
}

struct Case {
    const char* story;
    Side pesos;
    Side dollars;
    std::string trace;
    std::string requests;
};

const Case cases[] = {
    {"cash sale", {.due = 100, .in = 100}, {}, "abfi", "C$ 100"},
    {"credit sale", {.due = 0}, {}, "a", ""},
    {"less than a peso is no payment", {.due = 0, .in = 0.8_dec}, {}, "a", ""},
    {"money for nothing", {.in = 100}, {}, "", ""},
    {"return", {.due = -100, .out = 100}, {}, "av", "R$ 100"},
    {"cash change for a cheque", {.due = 800, .in = 1000, .out = 200}, {}, "abfi", "C$ 1000, R$ 200"},
    {"collection line", {.lines = 500, .in = 500}, {}, "abFh", "C$ 500L"},
    {"line paid out of a return", {.due = -800, .lines = 500, .out = 300}, {}, "aGhv", "C$ 500L, R$ 800"},

    {"pesos invoice in dollars", {.due = 400}, {.in = 10}, "aj", "C$ 400*"},
    {"... with change", {.due = 500, .out = 300}, {.in = 20}, "ajv", "C$ 800*, R$ 300"},
    // 12.34 dollars are 493.60 pesos: 193.60 of change, given as 194, or as 193 of 12.33 dollars.
    {"... with change rounded up", {.due = 300, .out = 194}, {.in = 12.34_dec}, "ajv", "C$ 494*, R$ 194"},
    {"... with change rounded down", {.due = 300, .out = 193}, {.in = 12.33_dec}, "ajv", "C$ 493*, R$ 193"},
    {"... and pesos", {.due = 500, .in = 100}, {.in = 10}, "abF+fi", "C$ 500*"},
    {"line in dollars", {.lines = 400}, {.in = 10}, "agh", "C$ 400*L"},
    {"... with change", {.lines = 300, .out = 100}, {.in = 10}, "aG+hv", "C$ 400*L, R$ 100"},
    {"... and pesos", {.lines = 500, .in = 100}, {.in = 10}, "abFh", "C$ 500*L"},
    {"... and pesos, with change rounded",
     {.lines = 500, .in = 100, .out = 94},
     {.in = 12.34_dec},
     "abFh",
     "C$ 594*L, R$ 94"},
    {"... and an invoice", {.due = 200, .lines = 500, .out = 100}, {.in = 20}, "aGhv", "C$ 800*L, R$ 100"},

    {"dollar invoice", {}, {.due = 10, .in = 10}, "no", "CU 10"},
    {"... in pesos", {.in = 410}, {.due = 10}, "nt", "CU 10*"},
    {"... in both", {.in = 200}, {.due = 10, .in = 5}, "noR", "CU 10*"},
    {"... with change", {.out = 400}, {.due = 10, .in = 20}, "aknoqv", "C$ 400, CU 10, R$ 400"},
    {"... less a larger note", {.out = 400}, {.due = -1, .in = 20}, "aknoqv", "C$ 400, CU 10, R$ 400"},
    {"... and a line", {}, {.due = 10, .lines = 5, .in = 15}, "n:s", "CU 15L"},
    {"dollar line in pesos", {.in = 410}, {.lines = 10}, "npr", "CU 10*L"},
    {"dollar return", {}, {.due = -10, .out = 10}, "nw", "RU 10"},
    {"... in pesos", {.out = 410}, {.due = -10}, "anV;w", "RU 10*"},
    // 10.50 dollars at 41 are 430.50 pesos, given as 431: the refund is what the note owes, not the 10.51 they are
    // worth.
    {"... in pesos rounded to the peso", {.out = 431}, {.due = -10.5_dec}, "anV;w", "RU 10.5*"},

    {"both invoices in pesos", {.due = 500, .in = 910}, {.due = 10}, "abeinu", "C$ 500, CU 10"},
    {"... in dollars", {.due = 400}, {.due = 10, .in = 20}, "amno", "C$ 400, CU 10"},
    {"... in both", {.due = 500, .in = 705}, {.due = 10, .in = 5}, "abEino", "C$ 500, CU 10"},
    {"... with change", {.due = 300, .out = 100}, {.due = 10, .in = 20}, "aklnov", "C$ 400, CU 10, R$ 100"},
    {"pesos with change beside a larger dollar note",
     {.due = 622, .out = 199},
     {.due = -1, .in = 20},
     "aklnvw",
     "C$ 821*, R$ 199, RU 1"},
    {"invoice and dollar line in pesos", {.due = 500, .in = 910}, {.lines = 10}, "abcinps", "C$ 500, CU 10L"},
    {"... the invoice on credit", {.due = 0, .in = 410}, {.lines = 10}, "abdinpr", "CU 10*L"},
    {"... each in its money", {.due = 500, .in = 500}, {.lines = 10, .in = 10}, "abfinOs", "C$ 500, CU 10L"},

    {"invoice less dollar note", {.due = 500, .in = 90}, {.due = -10}, "abeinV;w", "C$ 500, RU 10*"},
    {"... the net paid out", {.due = 100, .out = 310}, {.due = -10}, "anV;w", "C$ 100, RU 10*"},
    {"both notes in pesos", {.due = -100, .out = 510}, {.due = -10}, "anVw", "R$ 100, RU 10"},
    {"... rounded to the peso", {.due = -38, .out = 469}, {.due = -10.5_dec}, "anVw", "R$ 38, RU 10.5"},
    {"dollar invoice less note", {.due = -200}, {.due = 10, .in = 5}, "amno", "CU 10, R$ 200"},
    // The till sells the 38 pesos' 0.93 dollars at 41 and asks 9.10; at 40 they would be 0.95, a whole tenth more.
    {"... of a few pesos", {.due = -38}, {.due = 10, .in = 9.1_dec}, "amno", "CU 10, R$ 38"},
    {"... in pesos", {.due = -100, .in = 310}, {.due = 10}, "abeinu", "CU 10*, R$ 100"},
    {"dollar invoice paid in part", {.in = 205}, {.due = 10}, "nt", "CU 5*"},

    // Here the letters would lead to other amounts than those that were asked and paid.
    {"line paid in part by a return", {.due = -200, .lines = 320, .in = 120}, {}, "abfh", "C$ 320L, R$ 200"},
    {"the rest in cents of a dollar", {.in = 373}, {.due = 10, .in = 0.9_dec}, "nt", "CU 10*"},
    {"... of an invoice in pesos", {.due = 100, .in = 96}, {.in = 0.1_dec}, "abfi", "C$ 100*"},
    {"... and nothing else", {.due = 36}, {.in = 0.9_dec}, "a", "C$ 36*"},
    {"dollars sold for pesos", {.in = 24600}, {.due = 900, .in = 300}, "noR", "CU 900*"},
    {"dollars bought for pesos", {.due = 5000, .in = 1000}, {.due = 25, .in = 125}, "abEino", "C$ 5000, CU 25"},
    {"dollar note credited in pesos", {.due = 4300}, {.due = -100, .in = 5}, "amnw", "C$ 4300*, RU 100"},
    {"dollar line in dollars with change", {.out = 400}, {.lines = 10, .in = 20}, "anOQsv", "C$ 400, CU 10L, R$ 400"},
    {"dollar line in both", {.in = 82}, {.lines = 5, .in = 3}, "nOr", "CU 5*L"},
    {"... with 100 pesos too many", {.in = 182}, {.lines = 5, .in = 3}, "nOr", "C$ 100, CU 5L"},
    {"... and an invoice, in pesos", {.in = 615}, {.due = 10, .lines = 5}, "npr", "CU 15*L"},
    {"... with change", {.out = 1400}, {.due = 10, .lines = 5, .in = 50}, "akn:qs?v", "C$ 1400, CU 15L, R$ 1400"},
    {"dollar line beside a sale on credit", {.due = 0}, {.lines = 5, .in = 5}, "ajnps", "CU 5L"},
    {"dollar line out of a return", {.due = -2000, .out = 1795}, {.lines = 5}, "anpsv", "CU 5L, R$ 2000"},
    {"dollar invoice out of a return", {.due = -2000, .out = 1590}, {.due = 10}, "anv", "CU 10, R$ 2000"},
    {"dollars that also pay pesos", {.due = 500, .in = 300}, {.lines = 5, .in = 10}, "abfinOs", "C$ 500, CU 5L"},
    // A cheque of 1,000 buys 21.95 of the 30 dollars at 41, and a note of 20 for the 8.05 left is changed at 40: 11.95
    // dollars are 478 pesos. The customer lost the spread on them, 11.95 pesos or 0.29 dollars, and keeps no credit.
    {"dollar invoice in pesos, then a dollar note",
     {.due = 100, .in = 1000, .out = 478},
     {.due = 30, .in = 20, .cash = 20},
     "abEino",
     "C$ 578, CU 30, R$ 478"},
    // The same in pesos in cash, 443 and then 295: the note's 5.56 dollars over, 222 pesos, are taken off them.
    {"... the pesos in cash",
     {.due = 100, .in = 516, .cash = 516},
     {.due = 30, .in = 20, .cash = 20},
     "abEino",
     "C$ 100, CU 30"},
    // Dollars paid by card are not changed: pesos beyond what they owe stay the customer's.
    {"... the dollars by card",
     {.due = 100, .in = 516, .cash = 516},
     {.due = 30, .in = 20},
     "abEino",
     "C$ 100, CU 30.15"},
    // The till asks 11.68 dollars for 467 pesos, which are 0.20 pesos more; 3.07 dollars for 122.90 of an order, 0.10
    // less.
    {"pesos invoice in dollars, rounded up", {.due = 467}, {.in = 11.68_dec}, "aj", "C$ 467*"},
    {"line in dollars, rounded down", {.lines = 122.9_dec}, {.in = 3.07_dec}, "agh", "C$ 122.9*L"},
    // 15.12 dollars at 41 buy 619.92 pesos of the dollar invoice: the peso invoice's collection is not 0.08 short.
    {"both invoices in pesos, rounded", {.due = 100, .in = 720}, {.due = 15.12_dec}, "abeinu", "C$ 100, CU 15.12"},
};

TEST(CaseAnalysis, TurnsSumsIntoRequestsAndTraceLetters) {
    for (const Case& each : cases) {
        SCOPED_TRACE(each.story);
        const std::optional<SettlementPlan> plan = planSettlement({each.pesos, each.dollars}, rates);
        ASSERT_TRUE(plan);
        EXPECT_EQ(plan->trace.toStdString(), " /" + each.trace);
        EXPECT_EQ(requestsOf(*plan), each.requests);
    }
}

/// A ticket as the till leaves it: pesos beyond what it asks are not taken in cash, and dollars in cash beyond it are
/// changed at the buying rate, to the peso, and taken off the pesos in cash, which may go below 0. Only cash gives
/// change: a card, a cheque or a voucher beyond what is asked leaves the rest as the customer's credit.
struct PaidTicket {
    const char* story;
    DollarRates rates;
    Side pesos;
    Side dollars;
    std::string requests;
};

const PaidTicket paidTickets[] = {
    // 1,605 pesos are asked for 38.59 dollars at 41.60. A third of them, 535, in cash, buy 12.86 of them, and a note of
    // 40 is 14.27 over the 25.73 left: 562.24 pesos at 39.40, 562 of change taken off the 535.
    {"dollar invoice, pesos in cash and a larger note",
     {.buying = 39.4_dec, .selling = 41.6_dec},
     {.out = 27},
     {.due = 38.59_dec, .in = 40, .cash = 40},
     "C$ 27, CU 38.59, R$ 27"},
    // 2,434 pesos are asked for 58.64 dollars at 41.50: 811 come by card, and 541 in cash of the 1,623 then asked. The
    // 26.06 dollars left are paid with a note of 40, whose 13.94 over are 547.84 pesos at 39.30: 548 off the 541.
    {"... pesos by card and in cash",
     {.buying = 39.3_dec, .selling = 41.5_dec},
     {.in = 811, .out = 7},
     {.due = 58.64_dec, .in = 40, .cash = 40},
     "C$ 7, CU 58.64*, R$ 7"},
    // A note of 140 for 139.99 dollars: the cent over is 0.39 pesos at 39.30, and no peso is given back.
    {"dollar invoice, a note a cent over",
     {.buying = 39.3_dec, .selling = 41.5_dec},
     {},
     {.due = 139.99_dec, .in = 140, .cash = 140},
     "CU 139.99"},
    // 3.56 pesos and 25.38 dollars at 41.70 are 1,062 pesos asked: 354 by card, 236 in cash of the 708 then asked, and
    // the 11.32 dollars left with a note of 20, whose 8.68 over are 342.86 pesos at 39.50: 343 off the 236.
    {"peso and dollar invoices, pesos by card and in cash, a larger note",
     {.buying = 39.5_dec, .selling = 41.7_dec},
     {.due = 3.56_dec, .in = 354, .out = 107},
     {.due = 25.38_dec, .in = 20, .cash = 20},
     "C$ 110.56, CU 25.38, R$ 107"},
    // A return of 71.71 pesos, 1.75 dollars at 41, leaves 23.28 of a dollar invoice of 25.03 to pay, 954 pesos: 318 by
    // card, 212 in cash of the 636 then asked, and the 10.35 dollars left with a note of 20, whose 9.65 over are 374.42
    // pesos at 38.80: 374 off the 212.
    {"... a peso return, a larger note",
     {.buying = 38.8_dec, .selling = 41},
     {.due = -71.71_dec, .in = 318, .out = 162},
     {.due = 25.03_dec, .in = 20, .cash = 20},
     "CU 25.03*, R$ 71.71"},
    // Of an invoice of 1,000, 700 go on house credit and 300 are due today: 100 in cash, and the 200 left, 5.08
    // dollars at 39.40, with a note of 10, whose 4.92 over are 193.85 pesos: 194 off the 100.
    {"house credit, pesos in cash and a larger note",
     {.buying = 39.4_dec, .selling = 41.6_dec},
     {.due = 300, .out = 94},
     {.in = 10, .cash = 10},
     "C$ 394*, R$ 94"},
    // 205 pesos in cash buy 5 dollars at 41 of an invoice of 10, and a note of 5 pays the rest: nothing to give back.
    {"dollar invoice, pesos in cash and a note as asked",
     {.buying = 40, .selling = 41},
     {.in = 205, .cash = 205},
     {.due = 10, .in = 5, .cash = 5},
     "CU 10*"},
    // A voucher of 300 of an invoice of 500 leaves 200 pesos, 5 dollars at 40: a note of 10 is 5 over, 200 pesos.
    {"peso invoice, a voucher and a larger note",
     {.buying = 40, .selling = 41},
     {.due = 500, .in = 300, .out = 200},
     {.in = 10, .cash = 10},
     "C$ 700*, R$ 200"},
    {"a card beyond what is asked", {.buying = 40, .selling = 41}, {.due = 100, .in = 150}, {}, "C$ 150"},
    {"a cheque beyond it, in dollars", {.buying = 40, .selling = 41}, {}, {.due = 10, .in = 12}, "CU 12"},
};

// Money that went back as change is no credit of the customer's: a collection takes what the debts ask and what its
// refunds give back, and what else the money was worth at one rate or the other is the shop's exchange difference.
TEST(CaseAnalysis, KeepsNoCreditOfWhatATicketGaveBack) {
    for (const PaidTicket& each : paidTickets) {
        SCOPED_TRACE(each.story);
        const std::optional<SettlementPlan> plan = planSettlement({each.pesos, each.dollars}, each.rates);
        ASSERT_TRUE(plan);
        EXPECT_EQ(requestsOf(*plan), each.requests);
    }
}

TEST(CaseAnalysis, ARequestCarriesTheTraceReachedByThen) {
    const auto plan = planSettlement({Side{.due = 500, .out = 300}, Side{.in = 20}}, rates);
    EXPECT_EQ(plan->national.collection->trace, " /aj");
    EXPECT_EQ(plan->national.refund->trace, " /ajv");
}

TEST(CaseAnalysis, NeedsARateOnlyToConvertMoney) {
    EXPECT_FALSE(planSettlement({Side{.due = 400}, Side{.in = 10}}, {}));
    EXPECT_TRUE(planSettlement({Side{.due = 400, .in = 400}, Side{.due = 0}}, {}));
    EXPECT_TRUE(planSettlement({Side{}, Side{.due = 10, .in = 10}}, {}));
}

} // namespace
} // namespace noctar

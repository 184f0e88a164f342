#include "daemon/settlement/case_analysis.hpp"

#include <algorithm>
#include <utility>

namespace noctar {
namespace {

constexpr Decimal roundingInDollars = 0.1_dec;

/// Totals below one unit are noise of the till's rounding.
Decimal significant(Decimal amount) {
    return amount.abs() < 1 ? Decimal() : amount;
}

Decimal netPaid(const CurrencySums& sums) {
    return significant(sums.paidIn - sums.paidOut);
}

/// The working figures of one currency. `paid` is what no request has accounted for yet.
struct Purse {
    explicit Purse(const CurrencySums& sums)
        : hasDocuments(sums.hasDocuments), due(sums.due), lines(significant(sums.lines)), paid(netPaid(sums)) {}

    bool hasDocuments;
    Decimal due;
    Decimal lines;
    Decimal paid;
};

Decimal amountOf(const std::optional<DocumentRequest>& request) {
    return request ? request->amount : Decimal();
}

Decimal netAsked(const CurrencySums& sums) {
    return sums.due + significant(sums.lines);
}

Decimal netRequested(const CurrencyRequests& requests) {
    return amountOf(requests.collection) - amountOf(requests.refund);
}

/// What a collection has to pay: the lines, and the invoices as far as the credit notes do not.
Decimal debtsOf(const CurrencySums& sums) {
    return significant(sums.lines) + std::max(sums.due, Decimal());
}

using RequestSlot = std::optional<DocumentRequest> CurrencyRequests::*;

RequestSlot slotFor(Decimal paid) {
    return paid >= 0 ? &CurrencyRequests::collection : &CurrencyRequests::refund;
}

class CaseAnalysis {
public:
    CaseAnalysis(const TicketSums& sums, const DollarRates& rates)
        : sums_(sums), rates_(rates), pesos_(sums.national), dollars_(sums.dollar) {}

    std::optional<SettlementPlan> run() {
        note(" /");
        if (pesos_.hasDocuments || pesos_.lines > 0 || pesos_.paid < 0)
            collectPesos();
        if (hasDollarDebts())
            collectDollars();
        if (pesos_.paid < 0)
            refundPesos();
        if (dollars_.paid < 0)
            refundDollars();
        if (missesTheTicket())
            requestWhatIsAsked();
        // Money that pays for nothing has no customer's debt to be recorded against.
        if (plan_.trace != " /") {
            coverPayments(sums_.national, netPaid(sums_.national), plan_.national, plan_.dollar);
            coverPayments(sums_.dollar, dollarsTaken(), plan_.dollar, plan_.national);
        }
        if (mixesCurrencies()) {
            settleRounding(plan_.national, sums_.national, 1);
            settleRounding(plan_.dollar, sums_.dollar, roundingInDollars);
        }
        if (givesChange()) {
            keepNoCredit(plan_.national, sums_.national);
            keepNoCredit(plan_.dollar, sums_.dollar);
        }
        return rateMissing_ ? std::nullopt : std::optional(plan_);
    }

private:
    bool hasDollarDebts() const { return dollars_.hasDocuments || dollars_.lines > 0; }

    void collectPesos() {
        note("a");
        if ((pesos_.hasDocuments && pesos_.paid > 0) || pesos_.lines > 0) {
            DocumentRequest request = pesos_.paid > 0 ? shareOutPesosPaid() : collectLinesWithoutPesos();
            request.withLines = pesos_.lines > 0;
            note(request.withLines ? "h" : "i");
            requestPesos(request);
        } else if (pesos_.hasDocuments && dollars_.paid > 0 && !dollars_.hasDocuments) {
            note("j");
            requestPesos(allMoneyPaidIn());
        } else if (pesos_.paid < 0 && dollars_.paid > 0 && dollars_.hasDocuments) {
            collectChangeOfDollars();
        } else if (pesos_.hasDocuments && dollars_.paid > 0) {
            note("m");
            dollars_.paid -= inDollars(pesos_.due, rates_.buying).rounded(1);
            pesosDueCounted_ = true;
            add(pesos_.due < 0 ? plan_.national.refund : plan_.national.collection, {.amount = pesos_.due.abs()});
        }
    }

    /// Splits the pesos paid between the national collection and the debts in dollars.
    DocumentRequest shareOutPesosPaid() {
        note("b");
        DocumentRequest request{.amount = pesos_.paid};
        Decimal leftForDollars;
        if (dollars_.paid == 0 && dollars_.lines > 0) {
            request.amount = std::max(pesos_.paid - inPesos(dollars_.lines, rates_.selling), Decimal());
            note(request.amount > 0 ? "c" : "d");
            if (request.amount == 0)
                leftForDollars = pesos_.paid;
        } else if (dollars_.hasDocuments && dollars_.paid == 0) {
            note("e");
            leftForDollars = inPesos(dollars_.due, rates_.selling);
            request.amount -= leftForDollars;
            pesosDueCounted_ = true;
        } else if (dollars_.hasDocuments && dollars_.paid > 0) {
            note("E");
            dollars_.paid += inDollars(pesos_.paid - pesos_.due, rates_.selling);
            request.amount = pesos_.due;
            pesosDueCounted_ = true;
        } else if (pesos_.lines > 0 && !pesos_.hasDocuments) {
            note("F");
            request = dollarsPayOnlyPesos() ? allMoneyPaidIn() : DocumentRequest{.amount = pesos_.lines};
        } else {
            if (dollarsPayOnlyPesos()) {
                note("F+");
                request = allMoneyPaidIn();
            }
            note("f");
        }
        pesos_.paid = leftForDollars;
        return request;
    }

    DocumentRequest collectLinesWithoutPesos() {
        if (pesos_.paid < 0 && !pesos_.hasDocuments) {
            note("G+");
            return {.amount = pesos_.lines - pesos_.paid, .bothCurrencies = true};
        }
        note(pesos_.paid < 0 ? "G" : "g");
        if (dollarsPayOnlyPesos())
            return allMoneyPaidIn();
        if (pesos_.paid < 0)
            pesos_.paid -= pesos_.lines;
        return {.amount = pesos_.lines};
    }

    /// Change in pesos for dollars is collected too, so that its refund has something to be set against.
    void collectChangeOfDollars() {
        note("k");
        changeCollected_ = true;
        if (!pesos_.hasDocuments) {
            requestPesos({.amount = -pesos_.paid});
            return;
        }
        note("l");
        dollars_.paid = dollars_.due;
        pesosDueCounted_ = true;
        requestPesos({.amount = pesos_.due - pesos_.paid});
    }

    bool dollarsPayOnlyPesos() const { return dollars_.paid > 0 && !hasDollarDebts(); }

    /// A national collection of everything that came in; change given stays for the refund.
    DocumentRequest allMoneyPaidIn() {
        const Decimal amount = std::max(pesos_.paid, Decimal()) + inPesos(dollars_.paid, rates_.buying);
        dollars_.paid = 0;
        return {.amount = amount, .bothCurrencies = true};
    }

    /// A negative amount is a national credit note spent on debts in dollars: it is refunded, to be used up.
    void requestPesos(DocumentRequest request) {
        if (request.amount > 0)
            add(plan_.national.collection, request);
        else if (request.amount < 0 && pesos_.due < 0)
            add(plan_.national.refund, {.amount = -request.amount});
    }

    void collectDollars() {
        note("n");
        if ((dollars_.hasDocuments && dollars_.paid > 0) || dollars_.lines > 0) {
            collectDollarsPaidAndLines();
        } else if (pesos_.paid > 0 && !pesos_.hasDocuments) {
            note("t");
            requestDollars({.amount = inDollars(pesos_.paid, rates_.selling), .bothCurrencies = true});
        } else if (pesos_.paid > 0) {
            note("u");
            requestDollars({.amount = dollars_.due});
        }
    }

    void collectDollarsPaidAndLines() {
        DocumentRequest request{.amount = takeDollarsPaid(), .withLines = dollars_.lines > 0};
        if (pesos_.paid < 0 && pesos_.due == 0) {
            note(dollars_.due != 0 ? "q" : "Q");
            if (dollars_.due != 0)
                request.amount += inDollars(pesos_.paid, rates_.buying);
        }
        if (request.withLines) {
            request.bothCurrencies = pesos_.paid > 0;
            note(request.bothCurrencies ? "r" : "s");
        } else if (pesos_.paid > 0 && !plan_.national.collection) {
            note("R");
            request.amount = settledWithPesos(request.amount);
            request.bothCurrencies = true;
        }
        requestDollars(request);
    }

    /// The till sells the customer the dollars that his pesos pay for at the selling rate, and rounds the pesos to
    /// the unit: so the collection is what the dollar documents were settled for, whatever a peso's rounding left.
    Decimal settledWithPesos(Decimal dollars) {
        const Decimal settled = dollars + inDollars(pesos_.paid, rates_.selling);
        const Decimal onePeso = inDollars(1, rates_.selling);
        return dollars_.due > 0 && (settled - dollars_.due).abs() < onePeso ? dollars_.due : settled;
    }

    Decimal takeDollarsPaid() {
        if (dollars_.paid <= 0) {
            note("p");
            return dollars_.lines;
        }
        const Decimal paid = std::exchange(dollars_.paid, 0);
        if (dollars_.hasDocuments && dollars_.lines > 0 && dollars_.due > 0) {
            note(":");
            return dollars_.due + dollars_.lines;
        }
        note(dollars_.hasDocuments ? "o" : "O");
        return paid;
    }

    void requestDollars(DocumentRequest request) {
        if (request.amount < 0)
            note("?");
        request.amount = request.amount.abs();
        add(plan_.dollar.collection, request);
    }

    void refundPesos() {
        Decimal amount = pesos_.paid;
        // Change that the national collection already holds is refunded in pesos, against that collection: moved
        // into the dollars as well, it would be counted twice.
        if (!changeCollected_ && (dollars_.paid < 0 || dollars_.due < 0)) {
            note("V");
            amount = pesosDueCounted_ ? Decimal() : pesos_.due;
            dollars_.paid += inDollars(pesos_.paid - amount, rates_.selling);
            if (amount > 0 && !plan_.national.collection)
                requestPesos({.amount = amount});
            if (amount >= -1) {
                note(";");
                pesosRefundedAsDollars_ = true;
                return;
            }
        } else {
            note("v");
        }
        add(plan_.national.refund, {.amount = -amount});
    }

    void refundDollars() {
        note("w");
        add(plan_.dollar.refund, {.amount = -dollars_.paid, .bothCurrencies = pesosRefundedAsDollars_});
    }

    /// The cases above go astray on some mixes, nearly all with collection lines: their requests leave debts unpaid,
    /// or are not worth the money taken.
    bool missesTheTicket() {
        if (leavesUnpaid(sums_.national, plan_.national) || leavesUnpaid(sums_.dollar, plan_.dollar))
            return true;
        const Decimal pesos = netRequested(plan_.national);
        const Decimal dollars = netRequested(plan_.dollar);
        const bool asAsked = pesos == netAsked(sums_.national) && dollars == netAsked(sums_.dollar);
        const bool overlooksCents = dollarsTaken() != netPaid(sums_.dollar);
        return !asAsked && (overlooksCents || paidBeyond(pesos, dollars) != 0 || chargesTheSpread(pesos, dollars));
    }

    /// Some cases convert at one rate what the till converted at the other, or leave change given in pesos for
    /// dollars beside a dollar collection of all the dollars. The spread is the shop's exchange difference, and must
    /// not make a document larger or smaller than the debt that it settles: the customer would keep as credit what
    /// he was given as change.
    bool chargesTheSpread(Decimal pesos, Decimal dollars) {
        // Apart by as much as settleRounding() leaves alone: a whole peso, or a whole tenth of a dollar.
        const bool pesosApart = significant(pesos - netAsked(sums_.national)) != 0;
        const bool dollarsApart = (dollars - netAsked(sums_.dollar)).abs() >= roundingInDollars;
        return (pesosApart || dollarsApart) && paidBeyond(netAsked(sums_.national), netAsked(sums_.dollar)) == 0;
    }

    /// The cases above take less than a dollar for nothing, but it is worth many pesos, and the till has it.
    Decimal dollarsTaken() const { return sums_.dollar.paidIn - sums_.dollar.paidOut; }

    /// Without lines, a collection that falls short is what the money was worth: its invoice goes on owing the rest.
    bool leavesUnpaid(const CurrencySums& sums, const CurrencyRequests& requests) const {
        const bool hasLines = pesos_.lines > 0 || dollars_.lines > 0;
        return (hasLines || !requests.collection) && debtsOf(sums) - amountOf(requests.collection) >= 1;
    }

    /// If the ticket was paid in full, each currency collects its own debts and refunds its own credit notes instead.
    void requestWhatIsAsked() {
        const Decimal surplus = paidBeyond(netAsked(sums_.national), netAsked(sums_.dollar));
        if (surplus < 0)
            return;
        plan_.national = requestsFor(sums_.national, surplus);
        plan_.dollar = requestsFor(sums_.dollar, 0);
        const auto lacksDocument = [this](Decimal paid) {
            const RequestSlot slot = slotFor(paid);
            return paid != 0 && !(plan_.national.*slot) && !(plan_.dollar.*slot);
        };
        if (const Decimal paid = netPaid(sums_.national); lacksDocument(paid))
            passThrough(plan_.national, paid.abs());
        if (const Decimal paid = dollarsTaken(); lacksDocument(paid))
            passThrough(plan_.dollar, paid.abs());
    }

    /// A surplus stays with the customer: on the credit notes as far as they go, and then on the collection.
    CurrencyRequests requestsFor(const CurrencySums& sums, Decimal surplus) const {
        const Decimal creditsSpent = std::max(-sums.due, Decimal()) - surplus;
        const Decimal collected = debtsOf(sums) + std::max(-creditsSpent, Decimal());
        CurrencyRequests requests;
        if (collected > 0)
            add(requests.collection, {.amount = collected, .withLines = significant(sums.lines) > 0});
        if (creditsSpent > 0)
            add(requests.refund, {.amount = creditsSpent});
        return requests;
    }

    /// The pesos by which the money taken exceeds two amounts, or falls short of them, at whatever rate from buying to
    /// selling brings them closest; 0 when only rounding is left.
    Decimal paidBeyond(Decimal pesos, Decimal dollars) {
        const Decimal pesosOver = netPaid(sums_.national) - pesos;
        const Decimal dollarsOver = dollarsTaken() - dollars;
        const auto [least, most] = std::minmax(
            {pesosOver + inPesos(dollarsOver, rates_.buying), pesosOver + inPesos(dollarsOver, rates_.selling)});
        const Decimal closest = std::clamp(Decimal(), least, most);
        const Decimal rounding = dollarsOver == 0 ? 1 : 1 + inPesos(roundingInDollars, rates_.selling);
        if (closest.abs() < rounding)
            return 0;
        return closest;
    }

    /// The cases above look at net sums. This sees to it that each payment also has a document to be recorded under.
    void coverPayments(const CurrencySums& sums, Decimal net, CurrencyRequests& own, CurrencyRequests& other) {
        const auto isCovered = [&](RequestSlot slot) {
            return own.*slot || (other.*slot && (other.*slot)->bothCurrencies);
        };
        const RequestSlot larger = slotFor(net);
        const RequestSlot smaller = net >= 0 ? &CurrencyRequests::refund : &CurrencyRequests::collection;
        if (net != 0 && !isCovered(larger)) {
            if (other.*larger)
                (other.*larger)->bothCurrencies = true;
            else
                add(own.*larger, {.amount = net.abs()});
        }
        const Decimal bothWays = significant(std::min(sums.paidIn, sums.paidOut));
        if (bothWays > 0 && !(isCovered(larger) && isCovered(smaller)))
            passThrough(own, bothWays);
    }

    bool mixesCurrencies() const {
        const auto touches = [](const CurrencySums& sums) {
            return sums.hasDocuments || sums.lines != 0 || sums.paidIn != 0 || sums.paidOut != 0;
        };
        return touches(sums_.national) && touches(sums_.dollar);
    }

    /// Money of one currency that pays debts of the other is converted, and the till rounds what it asks to the unit
    /// of the currency asked, and the change that it gives to the peso: so a collection of what the money was worth
    /// parts from what the customer settled by that rounding. The collection is what the debts ask: the customer owes
    /// nothing for the rounding, nor is it his credit, and the shop's books find it where the instruments part from
    /// the collection, as a difference of exchange. So is a refund, where there is no collection, what the credit
    /// notes owe: a credit note in dollars paid out in pesos rounded to the peso.
    void settleRounding(CurrencyRequests& requests, const CurrencySums& sums, Decimal unit) const {
        const Decimal rounding = netAsked(sums) - netRequested(requests);
        if (rounding == 0 || rounding.abs() >= unit)
            return;
        if (std::optional<DocumentRequest>& collection = requests.collection) {
            if (collection->amount + rounding > 0)
                collection->amount += rounding;
        } else if (std::optional<DocumentRequest>& refund = requests.refund; refund && refund->amount - rounding > 0) {
            refund->amount -= rounding;
        }
    }

    /// The till gives back all that is paid beyond what it asks as far as cash covers it: pesos in cash beyond it are
    /// not taken, and dollars in cash beyond it are changed at the buying rate, to the peso, and taken off the pesos in
    /// cash, so that no row need show it. A ticket that paid money out or took dollars in cash was therefore paid
    /// nothing beyond what it asks.
    bool givesChange() const {
        return sums_.national.paidOut > 0 || sums_.dollar.paidOut > 0 || sums_.dollar.cashIn > 0;
    }

    /// On such a ticket, what a currency's collection takes beyond its debts and the refunds set against it is no
    /// credit of the customer's but the spread or the rounding of the exchange, which the shop's books find where the
    /// instruments part from the collection. An order still leaves a credit by asking more than its documents owe by
    /// the time it is collected, which its collection finds.
    static void keepNoCredit(CurrencyRequests& requests, const CurrencySums& sums) {
        const Decimal credit = netRequested(requests) - netAsked(sums);
        if (std::optional<DocumentRequest>& collection = requests.collection;
            collection && credit > 0 && collection->amount - credit > 0)
            collection->amount -= credit;
    }

    /// Money that came in and went out again, such as change, cancels out in the customer's account.
    void passThrough(CurrencyRequests& requests, Decimal amount) const {
        add(requests.collection, {.amount = amount});
        add(requests.refund, {.amount = amount});
    }

    /// A ticket has at most one document of each kind and currency, so a second request enlarges the first.
    void add(std::optional<DocumentRequest>& slot, DocumentRequest request) const {
        request.trace = plan_.trace;
        if (slot)
            slot->amount += request.amount;
        else
            slot = request;
    }

    Decimal inPesos(Decimal dollars, Decimal rate) { return canConvert(dollars, rate) ? dollars * rate : Decimal(); }
    Decimal inDollars(Decimal pesos, Decimal rate) { return canConvert(pesos, rate) ? pesos / rate : Decimal(); }

    bool canConvert(Decimal amount, Decimal rate) {
        rateMissing_ |= amount != 0 && rate == 0;
        return rate != 0;
    }

    void note(const char* letters) { plan_.trace += letters; }

    const TicketSums& sums_;
    const DollarRates& rates_;
    Purse pesos_;
    Purse dollars_;
    SettlementPlan plan_;
    bool pesosDueCounted_ = false; ///< a request already stands for what the national documents ask
    bool changeCollected_ = false; ///< the national collection holds the change in pesos for dollars
    bool pesosRefundedAsDollars_ = false;
    bool rateMissing_ = false;
};

} // namespace

bool TicketSums::returnsCollections() const {
    return significant(national.lines) < 0 || significant(dollar.lines) < 0;
}

std::optional<SettlementPlan> planSettlement(const TicketSums& sums, const DollarRates& rates) {
    return CaseAnalysis(sums, rates).run();
}

} // namespace noctar

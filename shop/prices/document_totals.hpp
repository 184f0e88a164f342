#pragma once
#include "schema/sales.hpp"
#include "shop/prices/line_value.hpp"
#include "shop/prices/vat.hpp"

#include <vector>

namespace prices {

/// How the tax authority bills an amount of a fiscal document: its `IndFact`.
enum class Billing {
    Exempt = 1,
    MinimumRate = 2,
    BasicRate = 3,
    OtherRate = 4,
    NotBilled = 6,
    NotBilledNegative = 7,
    Export = 10,
};

/// A line as a fiscal document bills it.
struct BilledLine {
    LineKind kind = LineKind::Sale;
    qint64 product = 0;
    LineValue value;
};

/// The kinds of line that a fiscal document lists and counts in its totals, and that the daemon posts: a sale, a
/// rounding, a collection on behalf of another entity, a product sold with a reference and a container.
extern const std::vector<LineKind> billedKinds;

/// Whether a fiscal document lists a line and counts it in its totals: of a kind that it bills, with a product, a price
/// and a quantity.
bool isBilled(const BilledLine& line);

/// How a fiscal document bills its rounding line, and a back-office document keeps it: not billed, in the customer's
/// favour or against him, as the rounding's sign is.
Billing roundingBilling(const LineValue& value);

/// The money of one fiscal document, reckoned once. The customer is charged what its lines add up to, each its
/// quantity times its price as shown, to the cent, and a rounding line rounds that to the currency's unit. The CFE
/// states it as the authority reckons it: the nets summed by rate and each rounded to the cent, the VAT of each
/// standard rate worked out on its rounded net. That rounding of each rate may part the CFE's `MntTotal` from the lines
/// by a cent or two. The cent is paid and not billed, so it travels as a rounding that is not billed, in `MontoNF`, and
/// the amount to pay is what was charged: one figure for the CFE, the voucher, its QR code, the payment and the books.
/// No item of goods takes a cent that is not its own: every item is its quantity times its unit price.
///
/// A rounding line is not billed: it travels in `notBilled`.
class DocumentTotals {
public:
    /// `exported` bills every line but the rounding as an export, without VAT.
    explicit DocumentTotals(const VatClasses& rates, bool exported = false);

    /// Adds a line that `isBilled`, and says how it is billed.
    Billing add(const BilledLine& line);
    Billing billingOf(const BilledLine& line) const;

    Decimal exempt() const { return exempt_.rounded(2); }
    Decimal minimumNet() const { return minimum_.rounded(2); }
    Decimal basicNet() const { return basic_.rounded(2); }
    Decimal otherNet() const { return other_.rounded(2); }
    Decimal exportNet() const { return exported_.rounded(2); }
    Decimal minimumVat() const;
    Decimal basicVat() const;
    /// Lines at a rate that is neither standard nor exempt keep the VAT of each line.
    Decimal otherVat() const { return otherVat_.rounded(2); }
    Decimal vat() const { return minimumVat() + basicVat() + otherVat(); }

    /// `MntTotal`: what the goods cost with their VAT.
    Decimal total() const;
    /// What the lines that are not billed add up to, with their sign: roundings and amounts on another's account.
    Decimal notBilledLines() const { return notBilled_.rounded(2); }
    /// What the customer pays for the document: its lines' amounts, its rounding line's included.
    Decimal charged() const { return lineAmounts_.rounded(2); }
    /// The cent by which the rounding of each rate parts the total from what the lines charge. What the CFE's rules
    /// state otherwise than it was charged is no rounding and stays out of it: the VAT that an export's lines were
    /// charged, which the export does not bill, and a line marked as an amount to take off, which the lines charge as
    /// they store it. The amount to pay of such a document is what its rules make of it, not what was charged.
    Decimal ratesRounding() const;
    /// `MontoNF`: what is paid and not billed, the lines that are not billed and the rates' rounding.
    Decimal notBilled() const { return notBilledLines() + ratesRounding(); }
    /// Whether the amount to pay is what was charged: unless the rules state some of it otherwise.
    bool statesWhatWasCharged() const { return statedOtherwise_.isZero(); }
    /// `MntPagar`: the total and what is not billed, which is what was charged but for the VAT of an export.
    Decimal payable() const { return total() + notBilled(); }

    /// Of every line, unrounded and without VAT.
    Decimal lineNets() const { return lineNets_; }
    /// Of every line, unrounded and with VAT, as the lines show them and a sale's plan adds them up.
    Decimal lineAmounts() const { return lineAmounts_; }

    const VatClasses& rates() const { return rates_; }

private:
    VatClasses rates_;
    bool exportOnly_;
    Decimal exempt_;
    Decimal minimum_;
    Decimal basic_;
    Decimal other_;
    Decimal otherVat_;
    Decimal exported_;
    Decimal statedOtherwise_; ///< what the lines charge and the CFE's rules state otherwise
    Decimal notBilled_;
    Decimal lineNets_;
    Decimal lineAmounts_;
};

} // namespace prices

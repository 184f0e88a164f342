#pragma once
#include "schema/sales.hpp"
#include "shop/prices/line_value.hpp"
#include "shop/prices/vat.hpp"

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

/// Whether a fiscal document lists a line and counts it in its totals: a sale, a rounding, a collection on behalf of
/// another entity or a container, that has a product, a price and a quantity.
bool isBilled(const BilledLine& line);

/// The money of one fiscal document, reckoned once. The customer is charged what its lines add up to, each its
/// quantity times its price as shown, to the cent, and a rounding line rounds that to the currency's unit. The CFE
/// states it as the authority reckons it: the nets summed by rate and each rounded to the cent, the VAT of each
/// standard rate worked out on its rounded net. That rounding of each rate may part the CFE's totals from the lines by
/// a cent; the cent stays there, in the totals, and never moves onto an item: every item is its quantity times its
/// unit price. The voucher and its QR code print the lines and what was charged, and the daemon posts that, with the
/// cent in the books' rounding.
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
    /// `MontoNF`: roundings and amounts that are not billed, with their sign.
    Decimal notBilled() const { return notBilled_.rounded(2); }
    /// `MntPagar`: the total and what is not billed.
    Decimal payable() const { return total() + notBilled(); }
    /// What the customer pays for the document: its lines' amounts, its rounding line's included.
    Decimal charged() const { return lineAmounts_.rounded(2); }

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
    Decimal notBilled_;
    Decimal lineNets_;
    Decimal lineAmounts_;
};

} // namespace prices

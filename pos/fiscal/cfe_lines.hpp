#pragma once

#include "ground/cfe/element.hpp"
#include "pos/fiscal/cfe_kind.hpp"
#include "pos/fiscal/fiscal_document.hpp"

namespace pos {

/// The lines of a document that its CFE lists, and what they add up to.
class CfeLines {
public:
    CfeLines(const FiscalDocument& document, CfeKind kind);

    /// Why the authority's schema cannot hold these lines, in words for the cashier; empty when it can.
    QString objection() const;
    /// Of every line, without VAT and unrounded.
    Decimal netTotal() const { return totals_.lineNets(); }
    const prices::DocumentTotals& totals() const { return totals_; }

    void fillTotals(cfe::Element& totals) const;
    void fillDetail(cfe::Element& detail) const;

    /// How many items the CFE lists: a line's each, and one more for the rates' rounding when they part from the lines.
    int itemCount() const;
    /// What its items' `MontoItem` add up to, each as it is stated.
    Decimal itemAmounts() const;

    /// What one line's item states: its unit price and its amount, with the sign of the amount. On an e-Ticket, whose
    /// prices include VAT, they are the price that the customer was shown and its quantity times that price; on an
    /// e-Factura, the unit net at the decimals at which its price was kept (as many as the schema holds) and its
    /// quantity times that net, to the cent. Bonus, discount and surcharge are inside the price, each item is what it
    /// states, and no item takes a cent that is not its own.
    struct ItemFigures {
        Decimal unitPrice;
        Decimal amount;
    };
    ItemFigures figuresOf(const DescribedLine& line) const;

private:
    void fillItem(cfe::Element& item, const DescribedLine& line) const;
    void fillRatesRounding(cfe::Element& item) const;
    int lastItemNumber() const;

    CfeKind kind_;
    std::vector<DescribedLine> lines_;
    prices::DocumentTotals totals_;
};

} // namespace pos

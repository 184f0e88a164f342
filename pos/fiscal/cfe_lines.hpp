#pragma once

#include "pos/fiscal/cfe_kind.hpp"
#include "pos/fiscal/fiscal_document.hpp"
#include "shared/cfe/element.hpp"

namespace pos {

/// The lines of a document that its CFE lists, and what they add up to.
class CfeLines {
public:
    CfeLines(const FiscalDocument& document, CfeKind kind);

    /// Why the authority's schema cannot hold these lines, in words for the cashier; empty when it can.
    QString objection() const;
    /// Of every line, without VAT and unrounded.
    Decimal netTotal() const { return netTotal_; }

    void fillTotals(cfe::Element& totals) const;
    void fillDetail(cfe::Element& detail) const;

private:
    /// The authority's billing indicator, `IndFact`.
    enum class Billing {
        Exempt = 1,
        MinimumRate = 2,
        BasicRate = 3,
        OtherRate = 4,
        NotBilled = 6,
        NotBilledNegative = 7,
        Export = 10,
    };

    Billing billingOf(const SaleLine& line) const;
    void addUp(const SaleLine& line);
    void fillItem(cfe::Element& item, const DescribedLine& line) const;

    CfeKind kind_;
    VatClasses vat_;
    std::vector<DescribedLine> lines_;
    Decimal netTotal_;
    Decimal exempt_;
    Decimal minimum_;
    Decimal basic_;
    Decimal other_;
    Decimal otherVat_;
    Decimal exported_;
    Decimal notBilled_;
};

} // namespace pos

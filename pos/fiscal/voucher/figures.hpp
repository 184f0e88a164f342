#pragma once

#include "pos/fiscal/fiscal_document.hpp"

namespace pos {

/// What a voucher's lines add up to, with VAT and unrounded; and what the document's CFE states as its taxes and
/// its total, which is what was paid.
struct VoucherFigures {
    struct Financing {
        int profile = 0;
        Decimal amount;
    };

    explicit VoucherFigures(const FiscalDocument& document);

    std::vector<DescribedLine> lines; ///< those that are printed, by description
    std::vector<Financing> financing; ///< one for each due-date profile, in the order of sale
    Decimal gross;
    Decimal discounts;
    Decimal surcharges;
    Decimal total; ///< the payable
    Decimal minimumVat;
    Decimal basicVat;
};

} // namespace pos

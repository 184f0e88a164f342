#pragma once

#include "pos/fiscal/fiscal_document.hpp"

namespace pos {

/// What a voucher prints, read from the one reckoning that its CFE states: the total is what was charged, and the
/// lines, the SubTotal less Descuentos plus Recargos and the financing table each add up to it to the cent. The VAT
/// of each rate is the CFE's, worked out on the rounded net of the rate.
struct VoucherFigures {
    struct Item {
        DescribedLine line;
        Decimal amount; ///< with VAT, to the cent, as the customer was shown it and an e-Ticket's item states it
    };
    struct Financing {
        int profile = 0;
        Decimal amount;
    };

    explicit VoucherFigures(const FiscalDocument& document);

    std::vector<Item> items;          ///< those that are printed, by description
    std::vector<Financing> financing; ///< one for each due-date profile, in the order of sale
    Decimal gross;
    Decimal discounts;
    Decimal surcharges;
    Decimal total; ///< what was charged
    Decimal minimumVat;
    Decimal basicVat;
};

} // namespace pos

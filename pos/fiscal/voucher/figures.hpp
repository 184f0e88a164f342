#pragma once

#include "pos/fiscal/fiscal_document.hpp"

namespace pos {

/// What a voucher prints, read from the one reckoning that its CFE states: the total is what was paid, and the lines,
/// the SubTotal less Descuentos plus Recargos and the financing table each add up to it to the cent.
struct VoucherFigures {
    struct Item {
        DescribedLine line;
        Decimal amount; ///< with VAT, to the cent, as its CFE item states it on an e-Ticket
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
    Decimal total; ///< the payable
    Decimal minimumVat;
    Decimal basicVat;
};

} // namespace pos

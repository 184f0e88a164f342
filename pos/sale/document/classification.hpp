#pragma once
#include "pos/sale/document/sale_line.hpp"

namespace pos {

/// Whether every line has been voided, or there is none.
bool isWhollyVoided(const SaleLines& lines);

/// Whether the sale holds nothing but collections.
bool isOnlyCollections(const SaleLines& lines);

/// Whether the sale is a return: it has goods, and all of them are taken back.
bool isWholeReturn(const SaleLines& lines);

/// Whether paying the sale prints the collection receipt.
bool printsCollectionReceipt(const SaleLines& lines);

/// The observation of an order: the description of its first product that was not voided.
QString orderObservation(Context& context, const SaleLines& lines);

} // namespace pos

#pragma once
#include "pos/sale/document/sale_line.hpp"

namespace pos {

/// Whether every line has been voided, or there is none.
bool pesnula(const SaleLines& lines);

/// Whether the sale holds nothing but collections.
bool pescobranza(const SaleLines& lines);

/// Whether the sale is a return: it has goods, and all of them are taken back.
bool pesdevo2015(const SaleLines& lines);

/// Whether paying the sale prints the collection receipt.
bool pinterv2015(const SaleLines& lines);

/// The observation of an order: the description of its first product that was not voided.
QString pkobsbld(Context& context, const SaleLines& lines);

} // namespace pos

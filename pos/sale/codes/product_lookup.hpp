#pragma once
#include "ground/core/context.hpp"
#include "pos/sale/pricing/sale_price.hpp"

#include <optional>

namespace pos {

struct Product {
    qint64 code = 0;
    QString description;
    std::optional<ReadWithProduct> listed; ///< its row of the list asked for, when it was read with it
};

std::optional<Product> productByInternalCode(Context& context, Decimal code);

/// The product that has an alternative code or, where the setting CodigoAlternativo allows, a batch with that code.
/// Of several, the one with the lowest internal code. Given a price list other than 0, the product found by its
/// alternative code comes with its row of that list, read in the same statement.
std::optional<Product> productByAlternativeCode(Context& context, const QString& code, int list = 0);

} // namespace pos

#pragma once
#include "shared/core/context.hpp"

#include <optional>

namespace pos {

struct Product {
    qint64 code = 0;
    QString description;
};

std::optional<Product> productByInternalCode(Context& context, Decimal code);

/// The product that has an alternative code or, where the setting CodigoAlternativo allows, a batch with that code.
/// Of several, the one with the lowest internal code.
std::optional<Product> pgetproducto(Context& context, const QString& code);

} // namespace pos

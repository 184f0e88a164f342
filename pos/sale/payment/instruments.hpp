#pragma once
#include "ground/core/context.hpp"
#include "ground/core/decimal.hpp"

#include <optional>
#include <vector>

namespace pos {

struct PaperType {
    QString code;
    QString description;
};

/// Every kind of instrument but cash, in order of code.
std::vector<PaperType> paperTypes(Context& context);

/// What the barcode of a meal voucher says. Its amount is in national currency.
struct MealVoucher {
    QString number;
    Decimal amount;
};

/// Empty when the text is too short to be one.
std::optional<MealVoucher> readMealVoucher(const QString& code);

} // namespace pos

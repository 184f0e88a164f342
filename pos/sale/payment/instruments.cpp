#include "pos/sale/payment/instruments.hpp"

#include "ground/db/database.hpp"
#include "schema/payments.hpp"

namespace pos {

std::vector<PaperType> paperTypes(Context& context) {
    std::vector<PaperType> types;
    for (const db::Row& row : context.db.from(OFTIP).where(OFTIP.OpFiTipo != paper::cash).orderByKey().all())
        types.push_back({row[OFTIP.OpFiTipo], row[OFTIP.OpFiDesc].trimmed()});
    return types;
}

std::optional<MealVoucher> readMealVoucher(const QString& code) {
    constexpr int prefixWidth = 4;
    constexpr int numberWidth = 9;
    constexpr int centsWidth = 5;
    if (code.trimmed().size() < prefixWidth + numberWidth + centsWidth)
        return std::nullopt;
    return MealVoucher{code.mid(prefixWidth, numberWidth),
                       Decimal::leading(code.mid(prefixWidth + numberWidth, centsWidth)) / 100};
}

} // namespace pos

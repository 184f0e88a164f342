/*
 * Maps stored criterion letters to a CostCriterion by their beginning, so whatever follows the
 * four letters is ignored.
 */
#include "shop/costs/criterion.hpp"

namespace costs {

std::optional<CostCriterion> costCriterion(QStringView letters) {
    using enum CostCriterion;
    static constexpr std::pair<QStringView, CostCriterion> codes[] = {
        {u"UCOM", LastPurchase}, {u"URUT", LastImport}, {u"POND", Average},    {u"HIST", Average},
        {u"FIFO", Fifo},         {u"PREC", ListPrice},  {u"PROD", Production}, {u"VREP", Replacement},
    };
    const QStringView stored = letters.trimmed();
    // Blank gives no value, leaving the choice to the caller, whereas unrecognised letters give
    // Unknown.
    if (stored.isEmpty())
        return {};
    for (const auto& [code, criterion] : codes)
        if (stored.startsWith(code))
            return criterion;
    return Unknown;
}

} // namespace costs

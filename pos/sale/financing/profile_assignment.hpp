#pragma once
#include "ground/core/context.hpp"
#include "ground/core/decimal.hpp"
#include "ground/db/row.hpp"
#include "schema/document_key.hpp"
#include "schema/payments.hpp"

#include <functional>
#include <vector>

namespace pos {

/// The payment medium of a sale's plan. What is once known is not asked again during that sale.
struct PlanMedium {
    int code = 0; ///< 0 until one is chosen
    MediumType type = MediumType::None;
};

enum class MediaOffered { HouseCredit, AllOthers };

/// The rows of KMPAG from which a cashier may choose, by code.
std::vector<db::Row> paymentMedia(Context& context, MediaOffered offered);

/// What planning may have to ask the cashier.
struct MediumQuestions {
    std::function<bool()> wantsHouseCredit;
    std::function<std::optional<int>(MediaOffered)> chooseMedium; ///< empty when there is none to choose
};

enum class Criterion { Suggested, FewestInstalments, MostInstalments };
enum class PlannedLines { WithoutProfile, All };

struct PlanRequest {
    int policy = 0;
    Decimal headroom; ///< what may fall due in the first month, in national currency; 0 is a limit like any other
    Criterion criterion = Criterion::Suggested;
    PlannedLines lines = PlannedLines::All;
};

/// Gives the lines of a sale their due-date profiles from the customer's policy; 0 to a line that no term suits.
/// Earlier lines have first call on the headroom. When a medium is needed and none can be had, no line changes.
void assignDueDateProfiles(Context& context, const DocumentKey& sale, const PlanRequest& request, PlanMedium& medium,
                           const MediumQuestions& ask);

} // namespace pos

#include "ground/cfe/stated_day.hpp"

#include "tests/support/fiscal/documents.hpp"

#include <gtest/gtest.h>

namespace cfe {
namespace {

TEST(CfeStatedDay, IsTheSignedDateOfIssueElseTheLastChange) {
    const QDate pastMidnight(2026, 3, 17);
    // Signed on the 16th, confirmed after midnight: the CFE's date of issue holds, not its expiry nor its stamp.
    EXPECT_EQ(statedDay(documents::ticket(1).toXml(), pastMidnight), QDate(2026, 3, 16));

    Element blankDate = documents::ticket(1);
    blankDate["eTck"]["Encabezado"]["IdDoc"].set("FchEmis", "");
    for (const QString& unsignedCfe : {QString(), blankDate.toXml()})
        EXPECT_EQ(statedDay(unsignedCfe, pastMidnight), pastMidnight) << unsignedCfe.left(60).toStdString();
}

} // namespace
} // namespace cfe

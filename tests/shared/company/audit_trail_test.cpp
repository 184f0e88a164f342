/*
 * Writes three audit entries while the clock stands still, then reads them back in key order to
 * see which time and user each one was given.
 */
#include "shared/company/audit_trail.hpp"
#include "tests/support/shop/shop_test.hpp"

namespace company {
namespace {

using BackOfficeAudit = ShopTest;

TEST_F(BackOfficeAudit, EventsOfOneMillisecondTakeTheNextOnesAndUserZeroIsTheCurrentOne) {
    shop.workstation().boundTo(daemonUser);
    // Two milliseconds short of the next minute, so the third entry has to carry: 998, 999, then
    // 09:06:00:000.
    clock.set({today, QTime(9, 5, 59, 998)});
    for (const int user : {3, currentUser, 4})
        paudit(context, user, "Confirma");

    const db::Query trail = db.from(AUDITO).orderByKey();
    EXPECT_THAT(trail.values(AUDITO.AudiHora), testing::ElementsAre("09:05:59:998", "09:05:59:999", "09:06:00:000"));
    EXPECT_THAT(trail.values(AUDITO.UsuaCod), testing::ElementsAre(3, daemonUser, 4));
}

} // namespace
} // namespace company
